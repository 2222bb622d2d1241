/*
 * Opens an SDL window with a software renderer and a font, draws a fixed frame on request and
 * tears it all down again. The caller owns the struct that carries the three handles: bare_open
 * fills it, bare_frame draws with it as often as wanted, and bare_close releases it once at the
 * end. A failed check prints its reason and ends the process, so bare_open returns only with every
 * handle set.
 */
#include "bare.h"

#include <fontconfig/fontconfig.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void fail(const char* what, const char* why) {
    fprintf(stderr, "%s: %s\n", what, why);
    exit(1);
}

/* The game's lookup: the family it names, with Simplified Chinese coverage. */
static TTF_Font* open_font(int size) {
    if (!FcInit()) fail("FcInit", "fontconfig could not be initialised");
    FcPattern* pat = FcNameParse((const FcChar8*)"W04");
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, (const FcChar8*)"zh-cn");
    FcPatternAddLangSet(pat, FC_LANG, langs);
    FcLangSetDestroy(langs);
    /* FcFontMatch expects both substitutions to have been applied to the pattern first. */
    FcConfigSubstitute(NULL, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    /* The match is the closest font installed, so it may belong to another family. */
    FcPattern* found = FcFontMatch(NULL, pat, &result);
    FcPatternDestroy(pat);
    FcChar8* file = NULL;
    int index = 0;
    if (!found || FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch) fail("fontconfig", "no font");
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    TTF_Font* font = TTF_OpenFontIndex((const char*)file, size, index);
    if (!font) fail("TTF_OpenFontIndex", TTF_GetError());
    /* The path string belongs to this pattern, so the pattern has to outlive the opening of the
       font. */
    FcPatternDestroy(found);
    return font;
}

void bare_open(struct bare* b, int headless) {
    /* SDL_Init picks the video driver, so the variable has to be set before it. */
    if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    /* The window's own surface, not an OpenGL texture behind it. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) fail("SDL_Init", SDL_GetError());
    if (TTF_Init() != 0) fail("TTF_Init", TTF_GetError());
    b->window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, BARE_WIDTH, BARE_HEIGHT,
                                 headless ? SDL_WINDOW_HIDDEN : 0);
    if (!b->window) fail("SDL_CreateWindow", SDL_GetError());
    b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer) fail("SDL_CreateRenderer", SDL_GetError());
    b->font = open_font(24);
}

void bare_frame(struct bare* b) {
    SDL_SetRenderDrawColor(b->renderer, 30, 30, 40, 255);
    SDL_RenderClear(b->renderer);
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(b->font, "篝火生存", white);
    if (!text) fail("TTF_RenderUTF8_Blended", TTF_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(b->renderer, text);
    /* Centred across only: text 96 wide starts at x = (640 - 96) / 2 = 272, with its top edge at y
       = 568. */
    SDL_Rect at = {(BARE_WIDTH - text->w) / 2, BARE_HEIGHT / 2, text->w, text->h};
    SDL_RenderCopy(b->renderer, texture, NULL, &at);
    SDL_RenderPresent(b->renderer);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(text);
}

void bare_close(struct bare* b) {
    /* The font goes before TTF_Quit, and the renderer before its window. */
    TTF_CloseFont(b->font);
    SDL_DestroyRenderer(b->renderer);
    SDL_DestroyWindow(b->window);
    TTF_Quit();
    SDL_Quit();
}
