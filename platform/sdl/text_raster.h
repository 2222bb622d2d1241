#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/sdl/font_cache.h"

namespace tv::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// One piece of a text in one colour (the toolkit's colour markup already
// resolved into runs).
struct ColourRun {
    std::string text;  // UTF-8
    SDL_Color colour{255, 255, 255, 255};
};

enum class TextAlign { Left, Centre, Right };

struct TextStyle {
    std::string font = "W04";  // a font name, resolved through fontconfig
    int pixelSize = 24;        // physical pixels: the design size times the scale
    int wrapWidth = 0;         // physical pixels; 0 keeps each line whole
    TextAlign align = TextAlign::Left;
    int lineGap = 0;  // extra physical pixels between lines
    bool bold = false;
};

// Rasterises a text into one ARGB surface, lines laid out and aligned against
// each other (the widest line sets the width). SDL2_ttf does no font fallback,
// so the text is cut into runs per font: colour emoji go to the emoji font,
// scaled from its fixed bitmap to the line height; everything else to the
// text font. "\n" breaks a line; with a wrap width, lines also break where
// the Unicode line-breaking rules allow (see line_breaking.h), each line no
// wider than the wrap width. Returns null for a text with nothing to draw.
SurfacePtr rasteriseText(const std::vector<ColourRun>& runs, const TextStyle& style, FontCache& fonts);

// The size rasteriseText would produce, without drawing.
SDL_Point measureText(const std::vector<ColourRun>& runs, const TextStyle& style, FontCache& fonts);

// Whether a code point is drawn from the colour emoji font.
bool isEmojiCodePoint(char32_t cp);

}  // namespace tv::sdl
