#include "platform/sdl/raster_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>
#include <xxhash.h>

#include "platform/engine/atomic_file.h"
#include "platform/engine/log.h"
#include "platform/sdl/image_codec.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/texture_cache.h"

namespace tv::sdl {
namespace {

// Version 2 of the layout (the opaque rectangle joined the header); the
// bytes also tell a file of another byte order.
constexpr char kMagic[8] = {'T', 'V', 'R', 'A', 'S', 'T', 0, 2};
constexpr int kMaxSide = 16384;
// A hit refreshes the file's time at most this often, so the least recently
// used rasters are the ones trimmed without a write on every start.
constexpr int64_t kTouchAfterSeconds = 24 * 60 * 60;

struct Header {
    char magic[8];
    uint32_t rasteriser;  // which SDL_image made it: another may draw other pixels
    uint32_t format;      // SDL pixel format, four bytes a pixel
    uint64_t contentHash;
    uint64_t contentSize;
    int32_t askedWidth, askedHeight;
    int32_t width, height;
    uint64_t pixelHash;
    int32_t opaqueX, opaqueY, opaqueW, opaqueH;  // where every pixel is opaque
};
static_assert(sizeof(Header) == 72);

#ifndef __EMSCRIPTEN__
bool setInEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
#endif

uint32_t rasteriserVersion() {
#ifdef __EMSCRIPTEN__
    static const uint32_t id = rasteriserIdentity({});
#else
    static const uint32_t id = rasteriserIdentity(TV_SDL_IMAGE_FILE);
#endif
    return id;
}

// The content's hash: a bitmap's seed keeps it apart from an SVG of the same
// bytes, which would be drawn another way. Seed 0 is the plain hash.
uint64_t contentHashOf(std::string_view bytes, ArtKind kind) {
    return XXH3_64bits_withSeed(bytes.data(), bytes.size(), static_cast<uint64_t>(kind));
}

SurfacePtr make(ArtKind kind, std::string_view bytes, int width, int height, const std::filesystem::path& source) {
    if (kind == ArtKind::Text) throw std::runtime_error("a text's raster is made by its text field, not from bytes");
    return kind == ArtKind::Bitmap ? decodeBitmap(bytes, width, height, source)
                                   : rasteriseSvg(bytes, width, height, source);
}

// Reads exactly `size` bytes at the file's position, or fails.
bool readAll(int fd, void* out, size_t size) {
    auto* p = static_cast<char*>(out);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::filesystem::path fileIn(const std::filesystem::path& dir, uint64_t contentHash, int width, int height) {
    return dir / fmt::format("{:016x}-{}x{}.raster", contentHash, width, height);
}

std::unique_ptr<RasterCache>& installed() {
    static std::unique_ptr<RasterCache> cache;
    return cache;
}

}  // namespace

// A build for the page links SDL_image statically: its version is the one
// compiled in. On the desktop the version in the headers the game was built
// with says nothing of the library installed now (Debian updates it in place,
// and a patched release keeps its version number), and asking the library
// opens it, which a warm start must not do. So the bytes of the library's
// file stand for it: another build put there reads differently, while the
// same library reinstalled, or a home copied to another machine with the
// same package, keeps its rasters. Reading a hundred kilobytes it does not
// map costs well under a millisecond. Only when the loader may be pointed
// elsewhere (LD_LIBRARY_PATH, LD_PRELOAD) or the file cannot be read is the
// library opened and asked.
uint32_t rasteriserIdentity([[maybe_unused]] const std::filesystem::path& library) {
#ifdef __EMSCRIPTEN__
    return SDL_VERSIONNUM(SDL_IMAGE_MAJOR_VERSION, SDL_IMAGE_MINOR_VERSION, SDL_IMAGE_PATCHLEVEL);
#else
    if (!setInEnvironment("LD_LIBRARY_PATH") && !setInEnvironment("LD_PRELOAD")) {
        Fd in{::open(library.c_str(), O_RDONLY | O_CLOEXEC)};
        struct stat st {};
        constexpr off_t kMaxLibrary = 64 << 20;
        if (in.fd >= 0 && ::fstat(in.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxLibrary) {
            std::string bytes(static_cast<size_t>(st.st_size), '\0');
            if (readAll(in.fd, bytes.data(), bytes.size())) {
                const uint64_t h = XXH3_64bits(bytes.data(), bytes.size());
                // The top bit set: never equal to a version number, which is far smaller.
                return static_cast<uint32_t>(h ^ (h >> 32)) | 0x80000000u;
            }
        }
    }
    try {
        return imageCodec().version();
    } catch (const std::exception&) {
        return 0;  // nothing can be made without it; no file is written
    }
#endif
}

RasterCache::RasterCache(std::filesystem::path dir, uint64_t budgetBytes)
    : dir_(std::move(dir)), budget_(budgetBytes) {}

void RasterCache::addShippedFolder(std::filesystem::path folder) {
    shipped_.push_back(std::move(folder));
}

std::filesystem::path RasterCache::fileFor(std::string_view svg, int width, int height, ArtKind kind) const {
    return fileIn(dir_, contentHashOf(svg, kind), std::max(width, 1), std::max(height, 1));
}

SurfacePtr RasterCache::load(std::string_view svg, int width, int height, const std::filesystem::path& source,
                             ArtKind kind, Keep keep) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const uint64_t contentHash = contentHashOf(svg, kind);
    const std::filesystem::path file = fileIn(dir_, contentHash, width, height);
    if (SurfacePtr cached = read(file, contentHash, svg.size(), width, height)) {
        ++counts_.hits;
        return cached;
    }
    std::error_code ignored;
    const bool present = std::filesystem::exists(file, ignored);
    SurfacePtr fresh = make(kind, svg, width, height, source);
    ++counts_.rasterised;
    if (keep == Keep::InMemory) {
        ++counts_.unkept;
        return fresh;
    }
    if (present) {
        ++counts_.rejected;
        engine::logf("raster cache: {} is damaged or stale; making {} again", file.string(), source.string());
    }
    write(file, *fresh, contentHash, svg.size(), width, height);
    return fresh;
}

namespace {

// The file's header when it names this content at this size and its length
// matches, else nothing.
bool usableHeader(int fd, Header& h, struct stat& st, uint64_t contentHash, uint64_t contentSize, int width,
                  int height, bool anyRasteriser) {
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd, &h, sizeof h)) return false;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || (!anyRasteriser && h.rasteriser != rasteriserVersion()) ||
        h.contentHash != contentHash || h.contentSize != contentSize || h.askedWidth != width ||
        h.askedHeight != height || h.width <= 0 || h.height <= 0 || h.width > kMaxSide ||
        h.height > kMaxSide || h.format != SDL_PIXELFORMAT_ARGB8888) {
        return false;
    }
    const uint64_t pixelBytes = static_cast<uint64_t>(h.width) * 4 * static_cast<uint64_t>(h.height);
    return static_cast<uint64_t>(st.st_size) == sizeof h + pixelBytes;
}

}  // namespace

SurfacePtr RasterCache::read(const std::filesystem::path& file, uint64_t contentHash, uint64_t contentSize,
                             int width, int height) {
    SurfacePtr surface;
    Place place = [&](const Stored& s, int* pitch) -> void* {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface) return nullptr;
        *pitch = surface->pitch;
        return surface->pixels;
    };
    Done done = [&](bool whole) {
        if (!whole) surface.reset();
    };
    if (readTo(file, contentHash, contentSize, width, height, place, done, false, false)) return surface;
    for (const auto& folder : shipped_)
        if (readTo(fileIn(folder, contentHash, width, height), contentHash, contentSize, width, height, place, done,
                   true, true))
            return surface;
    return nullptr;
}

bool RasterCache::readInto(std::string_view svg, int width, int height, const Place& place, const Done& done,
                           ArtKind kind) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const uint64_t contentHash = contentHashOf(svg, kind);
    const bool text = kind == ArtKind::Text;
    bool found = readTo(fileIn(dir_, contentHash, width, height), contentHash, svg.size(), width, height, place,
                        done, false, text);
    for (size_t i = 0; !found && i < shipped_.size(); ++i)
        found = readTo(fileIn(shipped_[i], contentHash, width, height), contentHash, svg.size(), width, height, place,
                       done, true, true);
    if (!found) return false;
    ++counts_.hits;
    return true;
}

bool RasterCache::readTo(const std::filesystem::path& file, uint64_t contentHash, uint64_t contentSize, int width,
                         int height, const Place& place, const Done& done, bool shipped, bool anyRasteriser) {
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return false;
    struct stat st {};
    Header h{};
    if (!usableHeader(in.fd, h, st, contentHash, contentSize, width, height, anyRasteriser)) return false;
    Stored stored{h.width, h.height, SDL_Rect{h.opaqueX, h.opaqueY, h.opaqueW, h.opaqueH}};
    int pitch = 0;
    auto* pixels = static_cast<char*>(place(stored, &pitch));
    if (!pixels) return false;
    const size_t rowBytes = static_cast<size_t>(h.width) * 4;
    bool whole = pitch >= static_cast<int>(rowBytes);
    XXH3_state_t* state = XXH3_createState();
    whole = whole && state && XXH3_64bits_reset(state) == XXH_OK;
    // Rows go straight to their place; the hash is over the file's pixels.
    if (whole && static_cast<size_t>(pitch) == rowBytes) {
        const size_t bytes = rowBytes * static_cast<size_t>(h.height);
        whole = readAll(in.fd, pixels, bytes) && XXH3_64bits_update(state, pixels, bytes) == XXH_OK;
    } else {
        for (int y = 0; whole && y < h.height; ++y) {
            char* row = pixels + static_cast<ptrdiff_t>(pitch) * y;
            whole = readAll(in.fd, row, rowBytes) && XXH3_64bits_update(state, row, rowBytes) == XXH_OK;
        }
    }
    whole = whole && XXH3_64bits_digest(state) == h.pixelHash;
    if (state) XXH3_freeState(state);
    done(whole);
    if (!whole) return false;
    if (!shipped && time(nullptr) - st.st_mtime > kTouchAfterSeconds) ::futimens(in.fd, nullptr);
    return true;
}

void RasterCache::keep(std::string_view content, int width, int height, const SDL_Surface& surface, ArtKind kind) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const uint64_t contentHash = contentHashOf(content, kind);
    write(fileIn(dir_, contentHash, width, height), surface, contentHash, content.size(), width, height);
}

void RasterCache::write(const std::filesystem::path& file, const SDL_Surface& surface, uint64_t contentHash,
                        uint64_t contentSize, int width, int height) {
    if (!writable_ || surface.format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const size_t rowBytes = static_cast<size_t>(surface.w) * 4;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.rasteriser = rasteriserVersion();
    h.format = surface.format->format;
    h.contentHash = contentHash;
    h.contentSize = contentSize;
    h.askedWidth = width;
    h.askedHeight = height;
    h.width = surface.w;
    h.height = surface.h;
    const SDL_Rect opaque = opaqueRectOf(surface);
    h.opaqueX = opaque.x;
    h.opaqueY = opaque.y;
    h.opaqueW = opaque.w;
    h.opaqueH = opaque.h;
    std::string bytes(sizeof h + rowBytes * static_cast<size_t>(surface.h), '\0');
    char* pixels = bytes.data() + sizeof h;
    for (int y = 0; y < surface.h; ++y) {
        std::memcpy(pixels + rowBytes * static_cast<size_t>(y),
                    static_cast<const char*>(surface.pixels) + static_cast<ptrdiff_t>(surface.pitch) * y,
                    rowBytes);
    }
    h.pixelHash = XXH3_64bits(pixels, bytes.size() - sizeof h);
    std::memcpy(bytes.data(), &h, sizeof h);
    try {
        // Not flushed: a raster cut short by a crash fails its checks and is made again.
        engine::writeFileAtomically(file, bytes, engine::Flush::No);
    } catch (const std::exception& e) {
        // Once is enough: the folder will not be writable for the next art either.
        writable_ = false;
        engine::logf("raster cache: {}; art is made without the cache", e.what());
        return;
    }
    if (!trimmed_) trim(file);
}

// Once a run: past the budget, the rasters used least recently go until the
// folder is back to three quarters of it. Leftovers of a crashed write are
// files like any other here and go the same way.
void RasterCache::trim(const std::filesystem::path& keep) {
    trimmed_ = true;
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    uint64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, error)) {
        std::error_code e;
        if (!entry.is_regular_file(e)) continue;
        const uint64_t size = entry.file_size(e);
        if (e) continue;
        total += size;
        files.emplace_back(entry.last_write_time(e), entry.path());
    }
    if (error || total <= budget_) return;
    std::sort(files.begin(), files.end());
    for (const auto& [time, path] : files) {
        if (total <= budget_ / 4 * 3) break;
        if (path == keep) continue;
        std::error_code e;
        const uint64_t size = std::filesystem::file_size(path, e);
        if (!e && std::filesystem::remove(path, e)) total -= size;
    }
}

void setRasterCache(std::unique_ptr<RasterCache> cache) {
    installed() = std::move(cache);
}

RasterCache* rasterCache() {
    return installed().get();
}

}  // namespace tv::sdl
