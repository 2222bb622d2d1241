#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <SDL2/SDL_ttf.h>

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
// fontconfig's answers are kept between runs in the user's cache folder
// (fonts.json; see font_answers.h). A program that must not share them (a
// test) names its own file, or nullopt to keep none; answers already given
// in this process stay.
void setFontAnswersFile(std::optional<std::filesystem::path> file);

// The colour emoji face, for the icon runs of a text; nullopt when no colour
// emoji font is installed (those runs then fall back to the text face).
std::optional<FontFace> resolveEmojiFont();

// fontconfig's first match costs milliseconds (it reads its configuration and
// caches), and so does opening the face it names and shaping a first text
// with it (FreeType reads the face's tables, HarfBuzz its shaping tables). A
// program can therefore ask, while it sets up, for the lookups of its text
// face and of the emoji face and for the text face opened at `pixelSize` and
// warmed, all on a worker thread, and the first text finds them ready.
// resolveFont, resolveEmojiFont and takePrefetchedFont wait for that worker
// before they answer, so the worker ends by the first text at the latest. A
// failed lookup is not remembered: resolveFont asked again throws the same
// error where the text needs it.
//
// SDL_ttf is started (a TtfHold taken) on the calling thread before the
// worker begins, so the worker's face is opened on a library no other thread
// starts or ends; the program's own holds then touch nothing of SDL_ttf's, and
// every font the program opens goes through a FontCache, which waits for the
// worker first. finishFontPrefetch() waits for the worker too, closes the face
// when nobody took it and lets go of the hold: call it before the program is
// done with fonts (it may run after the program's own last hold ends, since
// the prefetch's hold keeps SDL_ttf up until then). A call while an earlier
// prefetch is not finished does nothing.
void prefetchFonts(std::string family, int pixelSize);
void finishFontPrefetch();

// A face the prefetch opened: the font and the pixel size it is set to.
struct PrefetchedFont {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
};
// Waits for the prefetch worker, then hands over (once; the caller closes it)
// the face it opened when that is `face`; nullopt otherwise.
std::optional<PrefetchedFont> takePrefetchedFont(const FontFace& face);

}  // namespace tv::sdl
