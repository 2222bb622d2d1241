#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// Art made ready to draw kept on disk between runs: SVG art rasterised and
// PNG art decoded, at the size it is drawn. A start draws what an earlier run
// already made instead of making it again (a full screen background takes
// tens of milliseconds to rasterise; reading it back, about one), and a start
// whose art is all here never opens the image library (image_codec.h).
//
// A raster is found by the art's content (a 64-bit hash of its bytes, seeded
// by its kind) and the size it is drawn at, so changed art or another scale
// makes a new one and an art file moved or renamed still finds its own. Each
// file holds a header (the content's hash and length, the asked and actual
// size, the pixel format, the identity of the image library that made it) and
// the surface's pixels exactly as they were made, with a hash of those pixels:
// a file cut short, damaged or made by another library is ignored and
// replaced, never drawn. Files are written whole or not at all (a new file
// renamed into place), so two games at once or a crash never leave half a
// raster. A folder that cannot be written (read only, full) is logged once and
// the art is made as if there were no cache. When the folder outgrows its
// budget (a window resized through many sizes), the rasters used least
// recently are removed.
//
// Folders of rasters made when the game was built (addShippedFolder) are
// read after the cache's own and never written: a first start draws the art
// they hold without decoding it. They are found by content like any raster,
// so art changed since they were made misses them and is made as usual; the
// image library that made them is not asked after, as they are the game's own
// art, drawn as it was built.
//
// Texts are kept the same way (ArtKind::Text): their "content" is everything
// their pixels depend on (textRasterKey), and the image library plays no
// part in them.
enum class ArtKind : uint8_t {
    Svg,     // rasterised at the drawn size
    Bitmap,  // a PNG, decoded and scaled to the drawn size
    Text,    // a text laid out and drawn at its natural size (asked as 1 x 1)
};

class RasterCache {
public:
    static constexpr uint64_t kDefaultBudget = 256u << 20;

    explicit RasterCache(std::filesystem::path dir, uint64_t budgetBytes = kDefaultBudget);

    // A read-only folder of rasters shipped with the game, looked in when the
    // cache's own folder has no usable file.
    void addShippedFolder(std::filesystem::path folder);

    // Whether a raster made for want of a file is stored. A size the art is
    // only passing through (a picture growing or shrinking on its way to
    // where it stays) is made in memory only: it would be a file per frame
    // that no later start asks for.
    enum class Keep : uint8_t { Stored, InMemory };

    // The art `svg` (the art file's bytes; `source` names it in messages)
    // at width x height, from the folder or made (and stored, as `keep`
    // says). Throws std::runtime_error as rasteriseSvg and decodeBitmap do
    // when the art cannot be read.
    SurfacePtr load(std::string_view svg, int width, int height, const std::filesystem::path& source,
                    ArtKind kind = ArtKind::Svg, Keep keep = Keep::Stored);

    // What a stored raster's header tells before its pixels are read: its
    // size and the rectangle where every pixel is opaque (empty when none).
    struct Stored {
        int width = 0, height = 0;
        SDL_Rect opaque{};
    };
    // Where the pixels of a stored raster go: rows of width * 4 bytes,
    // *pitch apart; null declines the file. `done` hears whether they
    // arrived whole and unchanged.
    using Place = std::function<void*(const Stored&, int* pitch)>;
    using Done = std::function<void(bool whole)>;
    // The raster of `svg` at width x height read from its file straight into
    // the memory `place` gives (a texture's own pixels), with no surface in
    // between. False when there is no usable file or `place` declined; then
    // load() makes it.
    bool readInto(std::string_view svg, int width, int height, const Place& place, const Done& done,
                  ArtKind kind = ArtKind::Svg);

    // Stores `surface`, made elsewhere (a text), as the raster of `content`
    // at width x height, as load() stores what it makes.
    void keep(std::string_view content, int width, int height, const SDL_Surface& surface, ArtKind kind);

    struct Counts {
        uint64_t hits = 0;        // drawn from the folder
        uint64_t rasterised = 0;  // no usable file: made (and stored, when the folder allows)
        uint64_t rejected = 0;    // of those, a file was there but damaged or stale
        uint64_t unkept = 0;      // of those, made in memory only (Keep::InMemory)
    };
    const Counts& counts() const { return counts_; }
    const std::filesystem::path& dir() const { return dir_; }
    // False once a raster could not be stored: what is dropped must then be
    // made again.
    bool writable() const { return writable_; }

    // Where the raster of this content at this size is kept.
    std::filesystem::path fileFor(std::string_view svg, int width, int height, ArtKind kind = ArtKind::Svg) const;

private:
    SurfacePtr read(const std::filesystem::path& file, uint64_t contentHash, uint64_t contentSize, int width,
                    int height);
    // anyRasteriser: the file is drawn whichever image library made it (a
    // shipped folder's, a text's).
    bool readTo(const std::filesystem::path& file, uint64_t contentHash, uint64_t contentSize, int width,
                int height, const Place& place, const Done& done, bool shipped, bool anyRasteriser);
    void write(const std::filesystem::path& file, const SDL_Surface& surface, uint64_t contentHash,
               uint64_t contentSize, int width, int height);
    void trim(const std::filesystem::path& keep);

    std::filesystem::path dir_;
    std::vector<std::filesystem::path> shipped_;
    uint64_t budget_;
    bool writable_ = true;
    bool trimmed_ = false;
    Counts counts_;
};

// Which image library makes rasters, as a raster's header names it, told
// without opening the library: on the desktop a hash of the bytes of its
// file `library` (another whenever another build is put there), or the library's
// own version when the loader may be pointed elsewhere or the file is not
// there; in the page, the version linked in.
uint32_t rasteriserIdentity(const std::filesystem::path& library);

// The cache loadImage keeps rasters in; null (the default) rasterises or
// decodes the art each time it is loaded.
void setRasterCache(std::unique_ptr<RasterCache> cache);
RasterCache* rasterCache();

}  // namespace tv::sdl
