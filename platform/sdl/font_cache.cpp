#include "platform/sdl/font_cache.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/log.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tv::sdl {

#if !defined(__EMSCRIPTEN__)
namespace {

// A read-only stream over a font file that keeps the 32 pages (4 KiB each)
// it read last: FreeType's and HarfBuzz's many small reads near each other
// (a table's records, a glyph's outline) are copies from a page, not a seek
// and a read each.
class BlockStream {
public:
    static SDL_RWops* open(const std::string& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        SDL_RWops* rw = nullptr;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (rw = SDL_AllocRW())) {
            rw->size = &size;
            rw->seek = &seek;
            rw->read = &read;
            rw->write = &write;
            rw->close = &close;
            rw->type = SDL_RWOPS_UNKNOWN;
            rw->hidden.unknown.data1 = new BlockStream(fd, st.st_size);
            return rw;
        }
        ::close(fd);
        return nullptr;
    }

private:
    static constexpr Sint64 kBlock = 4096;
    struct Block {
        Sint64 start = -1;
        size_t length = 0;
        uint64_t used = 0;
        std::unique_ptr<char[]> bytes;
    };

    BlockStream(int fd, Sint64 size) : fd_(fd), size_(size) {}
    ~BlockStream() { ::close(fd_); }

    static BlockStream& of(SDL_RWops* rw) { return *static_cast<BlockStream*>(rw->hidden.unknown.data1); }

    static Sint64 size(SDL_RWops* rw) { return of(rw).size_; }

    static Sint64 seek(SDL_RWops* rw, Sint64 offset, int whence) {
        BlockStream& s = of(rw);
        if (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END)
            return SDL_SetError("unknown seek origin");
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.pos_ : s.size_;
        if (offset < -base) return SDL_SetError("seek before the start of the font file");
        s.pos_ = base + offset;
        return s.pos_;
    }

    static size_t read(SDL_RWops* rw, void* out, size_t size, size_t count) {
        BlockStream& s = of(rw);
        if (size == 0 || count == 0) return 0;
        auto* to = static_cast<char*>(out);
        const size_t wanted = size * count;
        size_t done = 0;
        while (done < wanted) {
            const Block* b = s.blockAt(s.pos_);
            if (!b) break;
            const size_t from = static_cast<size_t>(s.pos_ - b->start);
            if (from >= b->length) break;
            const size_t n = std::min(wanted - done, b->length - from);
            std::memcpy(to + done, b->bytes.get() + from, n);
            done += n;
            s.pos_ += static_cast<Sint64>(n);
        }
        return done / size;
    }

    static size_t write(SDL_RWops*, const void*, size_t, size_t) {
        SDL_SetError("a font file is read only");
        return 0;
    }

    static int close(SDL_RWops* rw) {
        delete &of(rw);
        SDL_FreeRW(rw);
        return 0;
    }

    // The block holding `pos`, read in place of the least recently used one
    // when it is not kept; null past the end or when the read fails.
    const Block* blockAt(Sint64 pos) {
        if (pos >= size_) return nullptr;
        const Sint64 start = pos / kBlock * kBlock;
        Block* victim = &blocks_[0];
        for (Block& b : blocks_) {
            if (b.start == start) {
                b.used = ++clock_;
                return &b;
            }
            if (b.used < victim->used) victim = &b;
        }
        if (!victim->bytes) victim->bytes.reset(new char[kBlock]);
        victim->start = -1;
        const size_t want = static_cast<size_t>(std::min(kBlock, size_ - start));
        size_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd_, victim->bytes.get() + got, want - got, start + static_cast<Sint64>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got == 0) return nullptr;
        victim->start = start;
        victim->length = got;
        victim->used = ++clock_;
        return victim;
    }

    int fd_;
    Sint64 size_;
    Sint64 pos_ = 0;
    uint64_t clock_ = 0;
    std::array<Block, 32> blocks_;
};

}  // namespace
#endif

namespace {

std::mutex holdMutex;
int holds = 0;

TTF_Font* openFile(const std::string& file, int pixelSize, int index) {
#if !defined(__EMSCRIPTEN__)
    // In the browser the font files already live in memory: only the desktop reads in pages.
    if (SDL_RWops* rw = BlockStream::open(file)) return TTF_OpenFontIndexRW(rw, 1, pixelSize, index);
#endif
    return TTF_OpenFontIndex(file.c_str(), pixelSize, index);
}

}  // namespace

TtfHold::TtfHold() {
    std::lock_guard lock(holdMutex);
    if (holds == 0 && TTF_Init() != 0) throw std::runtime_error(fmt::format("TTF_Init: {}", TTF_GetError()));
    ++holds;
}

TtfHold::~TtfHold() {
    std::lock_guard lock(holdMutex);
    if (--holds == 0) TTF_Quit();
}

TTF_Font* openFontFace(const FontFace& face, int pixelSize) {
    TTF_Font* font = openFile(face.file, pixelSize, face.index);
    // Light hinting keeps Chinese strokes even without the blur of none.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

FontCache::FontCache() = default;

FontCache::~FontCache() {
    fonts_.clear();
    emoji_.reset();
}

TTF_Font* FontCache::get(const FontFace& face, int pixelSize, int style) {
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_tuple(face.file, face.index);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        // The face a start-up worker opened, when it is this one (at the size
        // it was opened at); otherwise opened here.
        Open open;
        if (auto prefetched = takePrefetchedFont(face)) {
            open.font.reset(prefetched->font);
            open.pixelSize = prefetched->pixelSize;
        } else {
            open.font.reset(openFontFace(face, pixelSize));
            if (!open.font) {
                throw std::runtime_error(
                    fmt::format("cannot open font {} (face {}): {}", face.file, face.index, TTF_GetError()));
            }
            open.pixelSize = pixelSize;
        }
        it = fonts_.emplace(key, std::move(open)).first;
    }
    if (it->second.pixelSize != pixelSize) {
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
            emoji_.reset(openFile(face->file, 109, face->index));
            if (!emoji_) engine::logf("cannot open the emoji font {}: {}", face->file, TTF_GetError());
        }
    }
    return emoji_.get();
}

}  // namespace tv::sdl
