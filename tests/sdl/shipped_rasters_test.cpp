// The rasters made when the game is built (app/rasters, read before any art
// is decoded) against the art they were made from: each names art the game
// ships, and holds exactly the pixels that art rasterises or decodes to at
// its size now. A raster of art since changed or removed would be a file the
// game can never use.
#include <charconv>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/sdl/image_loader.h"
#include "platform/sdl/raster_cache.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

#ifdef TV_SHIPPED_RASTERS

// The content part of a raster's file name ("<hash>-<w>x<h>.raster").
std::string contentOf(const fs::path& raster) {
    const std::string name = raster.filename().string();
    return name.substr(0, name.find('-'));
}

TEST(ShippedRasters, EachIsOfShippedArtAndHoldsThePixelsItMakesNow) {
    const fs::path shipped = TV_SHIPPED_RASTERS;
    ASSERT_TRUE(fs::is_directory(shipped)) << shipped;
    // The art of the resources by the content part of its rasters' names.
    std::map<std::string, std::pair<fs::path, ArtKind>> art;
    const RasterCache namer(shipped);
    for (const auto& entry : fs::recursive_directory_iterator(TOLVANE_RESOURCE_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".svg" && ext != ".png") continue;
        const ArtKind kind = ext == ".svg" ? ArtKind::Svg : ArtKind::Bitmap;
        art[contentOf(namer.fileFor(readArt(entry.path()), 1, 1, kind))] = {entry.path(), kind};
    }
    int checked = 0;
    const fs::path empty = fs::path(::testing::TempDir()) / "tv_shipped_rasters_empty";
    fs::remove_all(empty);
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const fs::path& raster = entry.path();
        SCOPED_TRACE(raster.filename().string());
        auto found = art.find(contentOf(raster));
        ASSERT_NE(found, art.end()) << "no shipped art has this content";
        const auto& [source, kind] = found->second;
        const std::string name = raster.stem().string();
        const std::string size = name.substr(name.find('-') + 1);
        int width = 0, height = 0;
        const size_t x = size.find('x');
        std::from_chars(size.data(), size.data() + x, width);
        std::from_chars(size.data() + x + 1, size.data() + size.size(), height);
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        // Read through a cache whose own folder is empty, as a first start does.
        RasterCache cache(empty);
        cache.addShippedFolder(shipped);
        const std::string bytes = readArt(source);
        SurfacePtr read = cache.load(bytes, width, height, source, kind);
        ASSERT_EQ(cache.counts().hits, 1u) << "unusable for " << source;
        SurfacePtr made = kind == ArtKind::Svg ? rasteriseSvg(bytes, width, height, source)
                                               : decodeBitmap(bytes, width, height, source);
        ASSERT_TRUE(read && made);
        ASSERT_EQ(read->w, made->w);
        ASSERT_EQ(read->h, made->h);
        for (int y = 0; y < made->h; ++y) {
            const auto* a = static_cast<const char*>(read->pixels) + static_cast<ptrdiff_t>(read->pitch) * y;
            const auto* b = static_cast<const char*>(made->pixels) + static_cast<ptrdiff_t>(made->pitch) * y;
            ASSERT_EQ(std::string(a, static_cast<size_t>(made->w) * 4), std::string(b, static_cast<size_t>(made->w) * 4))
                << source << " row " << y;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_FALSE(fs::exists(empty)) << "reading shipped rasters wrote to the cache's own folder";
}

#endif

}  // namespace
}  // namespace tv::sdl
