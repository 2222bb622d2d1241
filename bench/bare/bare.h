/* The least a program must do to show this game's kind of frame: SDL, the
   software renderer on the window's own surface (no OpenGL), and the game's
   font found through fontconfig. The bare programs in this folder share it. */
#ifndef BARE_H
#define BARE_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#define BARE_WIDTH 640
#define BARE_HEIGHT 1136

struct bare {
    SDL_Window* window;
    SDL_Renderer* renderer;
    TTF_Font* font;
};

/* Offscreen video when headless, the system's otherwise; a 640x1136 window,
   its software renderer and the "W04" face at 24 px. Exits on failure. */
void bare_open(struct bare* b, int headless);
/* A dark frame with one line of Chinese text, presented. */
void bare_frame(struct bare* b);
void bare_close(struct bare* b);

#endif
