#include "platform/sdl/font_cache.h"

#include <climits>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/log.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tv::sdl {

FontCache::FontCache() {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(fmt::format("TTF_Init: {}", TTF_GetError()));
}

FontCache::~FontCache() {
    fonts_.clear();
    emoji_.reset();
}

FontCache::Mapping::~Mapping() {
#if !defined(__EMSCRIPTEN__)
    if (data) ::munmap(data, size);
#endif
}

TTF_Font* FontCache::open(const std::string& file, int pixelSize, int index) {
#if !defined(__EMSCRIPTEN__)
    // The page's fonts already live in its memory: only the desktop maps them.
    auto [it, fresh] = mappings_.try_emplace(file);
    Mapping& m = it->second;
    if (fresh) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            st.st_size <= INT_MAX) {
            void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                m.data = data;
                m.size = static_cast<size_t>(st.st_size);
            }
        }
        if (fd >= 0) ::close(fd);
    }
    if (m.data) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(m.data, static_cast<int>(m.size)))
            return TTF_OpenFontIndexRW(rw, 1, pixelSize, index);
    }
#endif
    // Not mappable (or too large for a stream in memory): the file itself.
    return TTF_OpenFontIndex(file.c_str(), pixelSize, index);
}

TTF_Font* FontCache::get(const FontFace& face, int pixelSize, int style) {
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_tuple(face.file, face.index);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        TTF_Font* font = open(face.file, pixelSize, face.index);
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
            emoji_.reset(open(face->file, 109, face->index));
            if (!emoji_) engine::logf("cannot open the emoji font {}: {}", face->file, TTF_GetError());
        }
    }
    return emoji_.get();
}

}  // namespace tv::sdl
