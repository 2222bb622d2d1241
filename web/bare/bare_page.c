/* The floor of the web game: a page that sets SDL up in the browser as the
   game does (the same emscripten build, SDL and SDL_ttf from the same cache,
   the software renderer into the canvas, the font from a preloaded data
   file) and draws a dark frame with one line of Chinese text. What it does
   next is its one argument (?arg=MODE):

     wait    nothing: the browser owns the page, no frame is asked for again
     rect    the whole frame again with one moving rectangle, 30 times a second
     pulse   one button-sized square changes shade 10 times a second and only
             its rectangle is presented, as the camp's pulsing buttons are

   Module.bareReady is set once the first frame is on the canvas and
   Module.framesRun counts the frames drawn, as the game's page does. */
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <emscripten.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define DESIGN_WIDTH 640
#define DESIGN_HEIGHT 1136

static SDL_Window* window;
static SDL_Renderer* renderer;
static TTF_Font* font;
static int width, height;
static unsigned frames;

static void fail(const char* what, const char* why) {
    fprintf(stderr, "%s: %s\n", what, why);
    EM_ASM({ Module.bareFailed = UTF8ToString($0); }, what);
    exit(1);
}

static int scaled(double design) { return (int)(design * height / DESIGN_HEIGHT + 0.5); }

static void counted(void) {
    ++frames;
    EM_ASM({ Module.framesRun = $0; }, frames);
}

static void frame(void) {
    SDL_SetRenderDrawColor(renderer, 30, 30, 40, 255);
    SDL_RenderClear(renderer);
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "篝火生存", white);
    if (!text) fail("TTF_RenderUTF8_Blended", TTF_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
    SDL_Rect at = {(width - text->w) / 2, height / 2, text->w, text->h};
    SDL_RenderCopy(renderer, texture, NULL, &at);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(text);
    counted();
}

static void rect_step(void) {
    SDL_SetRenderDrawColor(renderer, 30, 30, 40, 255);
    SDL_RenderClear(renderer);
    int side = scaled(100);
    SDL_Rect r = {(int)(frames * scaled(4) % (unsigned)(width - side)), height / 2 - side / 2, side, side};
    SDL_SetRenderDrawColor(renderer, 200, 80, 40, 255);
    SDL_RenderFillRect(renderer, &r);
    SDL_RenderPresent(renderer);
    counted();
}

/* A 1.2-second loop of 12 steps, like the city button's glow. */
static void pulse_step(void) {
    int side = scaled(200);
    SDL_Rect r = {(width - side) / 2, scaled(300), side, side};
    double phase = 0.5 - 0.5 * cos(2 * M_PI * (frames % 12) / 12.0);
    SDL_SetRenderDrawColor(renderer, (Uint8)(120 + 120 * phase), (Uint8)(60 + 60 * phase), 30, 255);
    SDL_RenderFillRect(renderer, &r);
    SDL_RenderFlush(renderer);
    SDL_UpdateWindowSurfaceRects(window, &r, 1);
    counted();
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "wait";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) fail("SDL_Init", SDL_GetError());
    if (TTF_Init() != 0) fail("TTF_Init", TTF_GetError());
    /* As many pixels as the page lays the canvas out at (its ratio capped
       at 2, as the game's page caps it), in the design's shape. */
    double css = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().height; });
    double ratio = EM_ASM_DOUBLE({ return Math.min(2, Math.max(1, window.devicePixelRatio || 1)); });
    height = css > 0 ? (int)(css * ratio + 0.5) : DESIGN_HEIGHT;
    width = (int)(height * (double)DESIGN_WIDTH / DESIGN_HEIGHT + 0.5);
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!window) fail("SDL_CreateWindow", SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) fail("SDL_CreateRenderer", SDL_GetError());
    font = TTF_OpenFont("/fonts/text.ttf", scaled(24));
    if (!font) fail("TTF_OpenFont", TTF_GetError());
    frame();
    EM_ASM({ Module.bareReady = true; });
    if (strcmp(mode, "rect") == 0)
        emscripten_set_main_loop(rect_step, 30, 0);
    else if (strcmp(mode, "pulse") == 0)
        emscripten_set_main_loop(pulse_step, 10, 0);
    else
        emscripten_exit_with_live_runtime();
    return 0;
}
