// The rasters made when the game is built (app/rasters, read before any art
// is decoded) against the art they were made from: each names art the game
// ships, and holds exactly the pixels that art rasterises or decodes to at
// its size now. A raster of art since changed or removed would be a file the
// game can never use. The texts of those screens, listed in texts.json with
// their runs and style, each hold exactly what drawing that text makes now.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/sdl/image_loader.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/text_raster_key.h"
#include "platform/sdl/texture_cache.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

#ifdef TV_SHIPPED_RASTERS

// The content part of a raster's file name ("<hash>-<w>x<h>.raster").
std::string contentOf(const fs::path& raster) {
    const std::string name = raster.filename().string();
    return name.substr(0, name.find('-'));
}

void expectSameRows(SDL_Surface* read, SDL_Surface* made, const std::string& what) {
    ASSERT_TRUE(read && made) << what;
    ASSERT_EQ(read->w, made->w) << what;
    ASSERT_EQ(read->h, made->h) << what;
    for (int y = 0; y < made->h; ++y) {
        const auto* a = static_cast<const char*>(read->pixels) + static_cast<ptrdiff_t>(read->pitch) * y;
        const auto* b = static_cast<const char*>(made->pixels) + static_cast<ptrdiff_t>(made->pitch) * y;
        ASSERT_EQ(std::string(a, static_cast<size_t>(made->w) * 4), std::string(b, static_cast<size_t>(made->w) * 4))
            << what << " row " << y;
    }
}

// The shipped texts by their rasters' file names, as texts.json lists them.
std::map<std::string, std::pair<std::vector<ColourRun>, TextStyle>> shippedTexts(const fs::path& shipped) {
    std::map<std::string, std::pair<std::vector<ColourRun>, TextStyle>> texts;
    std::ifstream in(shipped / "texts.json");
    std::string line;
    while (std::getline(in, line)) {
        const nlohmann::json j = nlohmann::json::parse(line);
        std::vector<ColourRun> runs;
        for (const auto& run : j.at("runs")) {
            const auto& c = run.at("rgba");
            runs.push_back({run.at("text").get<std::string>(),
                            SDL_Color{c[0].get<Uint8>(), c[1].get<Uint8>(), c[2].get<Uint8>(), c[3].get<Uint8>()}});
        }
        TextStyle style;
        style.font = j.at("font").get<std::string>();
        style.pixelSize = j.at("pixelSize").get<int>();
        style.wrapWidth = j.at("wrapWidth").get<int>();
        style.align = static_cast<TextAlign>(j.at("align").get<int>());
        style.lineGap = j.at("lineGap").get<int>();
        style.bold = j.at("bold").get<bool>();
        texts[j.at("raster").get<std::string>()] = {std::move(runs), style};
    }
    return texts;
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
    const auto texts = shippedTexts(shipped);
    EXPECT_FALSE(texts.empty()) << "no text of the first screens was shipped";
    FontCache fonts;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const fs::path& raster = entry.path();
        if (raster.filename() == "texts.json") continue;
        SCOPED_TRACE(raster.filename().string());
        if (auto text = texts.find(raster.filename().string()); text != texts.end()) {
            const auto& [runs, style] = text->second;
            const std::string key = textRasterKey(runs, style);
            ASSERT_EQ(namer.fileFor(key, 1, 1, ArtKind::Text).filename(), raster.filename())
                << "the text's key names another raster now";
            RasterCache cache(empty);
            cache.addShippedFolder(shipped);
            SurfacePtr read;
            bool whole = false;
            ASSERT_TRUE(cache.readInto(
                key, 1, 1,
                [&](const RasterCache::Stored& s, int* pitch) -> void* {
                    read.reset(SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888));
                    *pitch = read->pitch;
                    return read->pixels;
                },
                [&](bool w) { whole = w; }, ArtKind::Text));
            ASSERT_TRUE(whole);
            SurfacePtr made = rasteriseText(runs, style, fonts);
            expectSameRows(read.get(), made.get(), runs.front().text);
            ++checked;
            continue;
        }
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
        expectSameRows(read.get(), made.get(), source.string());
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_FALSE(fs::exists(empty)) << "reading shipped rasters wrote to the cache's own folder";
}

#endif

}  // namespace
}  // namespace tv::sdl
