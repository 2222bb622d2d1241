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
    auto key = std::make_tuple(face.file, face.index);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
        if (!font) {
            throw std::runtime_error(
                fmt::format("cannot open font {} (face {}): {}", face.file, face.index, TTF_GetError()));
        }
        // Light hinting keeps Chinese strokes even without the blur of none.
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        Open open;
        open.font.reset(font);
        open.pixelSize = pixelSize;
        it = fonts_.emplace(key, std::move(open)).first;
    } else if (it->second.pixelSize != pixelSize) {
        if (TTF_SetFontSize(it->second.font.get(), pixelSize) != 0) {
            throw std::runtime_error(fmt::format("cannot set font {} (face {}) to {} px: {}", face.file,
                                                 face.index, pixelSize, TTF_GetError()));
        }
        it->second.pixelSize = pixelSize;
    }
    if (it->second.style != style) {
        TTF_SetFontStyle(it->second.font.get(), style);
        it->second.style = style;
    }
    return it->second.font.get();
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
