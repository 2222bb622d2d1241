#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tv::sdl {

// A face inside a font file: a .ttc holds several, and the Simplified Chinese
// face is not always the first.
struct FontFace {
    std::string file;
    int index = 0;
};

// Finds the installed face for a font name through fontconfig, asking for
// Simplified Chinese coverage: the design names fonts ("W04") that no system
// has, and the match must still draw Chinese. The environment variable
// TOLVANE_FONT ("file" or "file:index") or setFontOverride() replaces the
// match for every name. Throws std::runtime_error when nothing matches.
FontFace resolveFont(std::string_view family);
void setFontOverride(std::optional<FontFace> face);

// The colour emoji face, for the icon runs of a text; nullopt when no colour
// emoji font is installed (those runs then fall back to the text face).
std::optional<FontFace> resolveEmojiFont();

}  // namespace tv::sdl
