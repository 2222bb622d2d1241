#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL2/SDL_ttf.h>

#include "platform/sdl/font_lookup.h"

namespace tv::sdl {

// A hold on SDL_ttf (and the one FreeType library under it), taken by whoever
// opens or draws fonts. SDL_ttf counts TTF_Init and TTF_Quit but is not safe
// to call from two threads, and a face being opened reads that count: holds
// are counted here under a lock instead, so only the first hold calls TTF_Init
// and only the last release TTF_Quit, and a hold taken while another is held
// touches nothing of SDL_ttf's, even while a worker opens a face on it.
class TtfHold {
public:
    // Throws std::runtime_error when SDL_ttf cannot start.
    TtfHold();
    ~TtfHold();
    TtfHold(const TtfHold&) = delete;
    TtfHold& operator=(const TtfHold&) = delete;
};

// Opens face `face` of a font file at `pixelSize` with the game's hinting,
// reading the file through a page cache as FontCache does; null (SDL_ttf's
// error set) when it cannot. The caller closes it.
TTF_Font* openFontFace(const FontFace& face, int pixelSize);

// Open TTF fonts by face. Opening a face parses the file and keeps its tables
// (a Chinese face holds a few hundred kilobytes of them), so each face is
// opened once and kept for the life of the cache, and a request for another
// pixel size or style sets that on the same face. The font returned is
// therefore good until the next get() for the same face.
//
// A face's file is read through a small cache of its pages rather than
// SDL's file stream: FreeType and HarfBuzz fetch tables and glyphs in
// thousands of small pieces (the first shaped text of the Chinese face makes
// some 4,800 seek and read calls), which the cache turns into a few hundred
// reads. It holds 128 KiB a face; mapping the file instead would keep every
// page it touched (about 3 MiB of the Chinese face) in the game's memory.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Throws std::runtime_error naming the file when it cannot be opened.
    TTF_Font* get(const FontFace& face, int pixelSize, int style = TTF_STYLE_NORMAL);
    // The colour emoji face (a fixed-size bitmap font: size does not matter),
    // or null when none is installed. Looked up and opened on the first call.
    TTF_Font* emoji();
    // Whether emoji() has been called: texts ask for it only when one of
    // their code points may need it.
    bool emojiLookedUp() const { return emojiTried_; }

private:
    struct Closer {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    struct Open {
        std::unique_ptr<TTF_Font, Closer> font;
        int pixelSize = 0;
        int style = TTF_STYLE_NORMAL;
    };
    TtfHold library_;
    std::map<std::tuple<std::string, int>, Open> fonts_;
    std::unique_ptr<TTF_Font, Closer> emoji_;
    bool emojiTried_ = false;
};

}  // namespace tv::sdl
