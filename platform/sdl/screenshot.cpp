/*
 * Reads a renderer's output into a surface and turns a surface into a PNG file. The encoder writes
 * through a hand-built SDL_RWops whose callbacks act on a MemoryStream local to encodePng, reached
 * through the stream's data1 pointer. The finished bytes then go to writeFileAtomically in one
 * piece. SDL and encoder failures are thrown as std::runtime_error with SDL's own message.
 */
#include "platform/sdl/screenshot.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "platform/engine/atomic_file.h"
#include "platform/sdl/image_codec.h"

namespace tv::sdl {
namespace {

// An SDL stream that collects what is written into a string, so the encoder
// never touches the disk and the file is written in one checked step.
struct MemoryStream {
    std::string bytes;
    // May lie past the end of bytes after a seek; the next write fills the gap with zeros.
    size_t position = 0;
};

MemoryStream& streamOf(SDL_RWops* ops) {
    return *static_cast<MemoryStream*>(ops->hidden.unknown.data1);
}

size_t memoryWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
    MemoryStream& s = streamOf(ops);
    const size_t n = size * count;
    try {
        // Grows but never shrinks: with 10 bytes held, writing 4 at position 8 makes 12, while
        // writing 4 at position 0 keeps the other 6.
        if (s.bytes.size() < s.position + n) s.bytes.resize(s.position + n);
    } catch (const std::bad_alloc&) {
        SDL_SetError("out of memory for the PNG");
        return 0;
    }
    s.bytes.replace(s.position, n, static_cast<const char*>(data), n);
    s.position += n;
    // SDL counts objects here, not bytes.
    return count;
}

Sint64 memorySeek(SDL_RWops* ops, Sint64 offset, int whence) {
    MemoryStream& s = streamOf(ops);
    Sint64 base = whence == RW_SEEK_CUR   ? static_cast<Sint64>(s.position)
                  : whence == RW_SEEK_END ? static_cast<Sint64>(s.bytes.size())
                                          : 0;
    // SDL_SetError returns -1, which is also how a seek reports failure.
    if (base + offset < 0) return SDL_SetError("seek before the start of the PNG");
    s.position = static_cast<size_t>(base + offset);
    return base + offset;
}

Sint64 memorySize(SDL_RWops* ops) {
    return static_cast<Sint64>(streamOf(ops).bytes.size());
}

int memoryClose(SDL_RWops* ops) {
    // Frees only the SDL_RWops; the bytes belong to encodePng.
    SDL_FreeRW(ops);
    return 0;
}

std::string encodePng(SDL_Surface* surface) {
    MemoryStream stream;
    // Declared after the stream it points to, so it is closed first, also when encoding throws.
    std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> ops(SDL_AllocRW(), memoryClose);
    if (!ops) throw std::runtime_error(fmt::format("cannot encode a PNG: {}", SDL_GetError()));
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->hidden.unknown.data1 = &stream;
    ops->size = memorySize;
    ops->seek = memorySeek;
    ops->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    ops->write = memoryWrite;
    ops->close = memoryClose;
    if (imageCodec().savePng(surface, ops.get(), false) != 0)
        throw std::runtime_error(fmt::format("cannot encode a PNG: {}", SDL_GetError()));
    return std::move(stream.bytes);
}

}  // namespace

SurfacePtr readRendererPixels(SDL_Renderer* renderer, uint32_t format) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        throw std::runtime_error(fmt::format("cannot read the renderer's size: {}", SDL_GetError()));
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    if (!surface)
        throw std::runtime_error(fmt::format("cannot create a {}x{} surface: {}", w, h, SDL_GetError()));
    if (SDL_RenderReadPixels(renderer, nullptr, format, surface->pixels, surface->pitch) !=
        0) {
        throw std::runtime_error(fmt::format("cannot read the rendered pixels: {}", SDL_GetError()));
    }
    return surface;
}

void savePng(SDL_Surface* surface, const std::filesystem::path& file) {
    // Encoding finishes before the write begins, so a failed encode leaves an existing file
    // untouched.
    engine::writeFileAtomically(file, encodePng(surface));
}

}  // namespace tv::sdl
