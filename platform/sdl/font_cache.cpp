#include "platform/sdl/font_cache.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/log.h"

namespace tv::sdl {

FontCache::FontCache() {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(fmt::format("TTF_Init: {}", TTF_GetError()));
}

FontCache::~FontCache() {
    fonts_.clear();
    emoji_.reset();
}

TTF_Font* FontCache::get(const FontFace& face, int pixelSize, int style) {
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_tuple(face.file, face.index, pixelSize, style);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font) {
        throw std::runtime_error(
            fmt::format("cannot open font {} (face {}): {}", face.file, face.index, TTF_GetError()));
    }
    TTF_SetFontStyle(font, style);
    // Light hinting keeps Chinese strokes even without the blur of none.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_.emplace(key, font);
    return font;
}

TTF_Font* FontCache::emoji() {
    if (!emojiTried_) {
        emojiTried_ = true;
        if (auto face = resolveEmojiFont()) {
            // The colour emoji font has one bitmap strike; any size opens it.
            emoji_.reset(TTF_OpenFontIndex(face->file.c_str(), 109, face->index));
            if (!emoji_) engine::logf("cannot open the emoji font {}: {}", face->file, TTF_GetError());
        }
    }
    return emoji_.get();
}

}  // namespace tv::sdl
