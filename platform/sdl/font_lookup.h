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

// fontconfig's first match costs milliseconds (it reads its configuration and
// caches), so a program can ask for the lookups of its text face and of the
// emoji face on a worker thread while it sets up, and the first text finds
// the answers ready. resolveFont and resolveEmojiFont wait for that worker
// before they answer, so the worker ends by the first text at the latest;
// finishFontPrefetch() waits for it too, for a run that ends before drawing
// any text. A failed lookup is not remembered: resolveFont asked again throws
// the same error where the text needs it. A call while an earlier prefetch
// has not been waited for does nothing.
void prefetchFonts(std::string family);
void finishFontPrefetch();

}  // namespace tv::sdl
