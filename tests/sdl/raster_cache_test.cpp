#include "platform/sdl/raster_cache.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdl/image_codec.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/texture_cache.h"
#include "support/log_capture.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

std::string art(const char* fill) {
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">)") +
           R"(<rect x="2" y="2" width="36" height="26" rx="6" fill=")" + fill + R"(" fill-opacity="0.7"/>)" +
           R"(<circle cx="20" cy="15" r="9" fill="#fff"/></svg>)";
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The same size, format and every pixel byte.
void expectSamePixels(SDL_Surface* a, SDL_Surface* b) {
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    ASSERT_EQ(a->format->format, b->format->format);
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const char*>(a->pixels) + static_cast<ptrdiff_t>(a->pitch) * y;
        const auto* rb = static_cast<const char*>(b->pixels) + static_cast<ptrdiff_t>(b->pitch) * y;
        ASSERT_EQ(std::string(ra, static_cast<size_t>(a->w) * 4),
                  std::string(rb, static_cast<size_t>(b->w) * 4))
            << "row " << y;
    }
}

// The canvas's bytes after `t` is drawn over all of it, on black.
std::string drawnOver(SDL_Renderer* renderer, SDL_Surface* canvas, const Texture& t) {
    SDL_Rect whole{0, 0, canvas->w, canvas->h};
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    drawTexture(renderer, t, whole, 255, 255);
    SDL_RenderFlush(renderer);
    return std::string(static_cast<const char*>(canvas->pixels), static_cast<size_t>(canvas->pitch) * canvas->h);
}

class RasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this fixture at once.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / (std::string("tv_raster_cache_") + test->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        setRasterCache(nullptr);
        fs::remove_all(dir);
    }
    // A cache as a new run of the game makes it.
    RasterCache run(uint64_t budget = RasterCache::kDefaultBudget) const {
        return RasterCache(dir / "rasters", budget);
    }

    fs::path dir;
};

TEST_F(RasterCacheTest, ALaterRunReadsBackThePixelsAFreshRasterisationMakes) {
    const std::string orange = art("#e08020");
    SurfacePtr first = run().load(orange, 80, 60, "orange.svg");
    EXPECT_TRUE(fs::exists(run().fileFor(orange, 80, 60)));

    RasterCache second = run();
    SurfacePtr cached = second.load(orange, 80, 60, "orange.svg");
    EXPECT_EQ(second.counts().hits, 1u);
    EXPECT_EQ(second.counts().rasterised, 0u);
    SurfacePtr fresh = rasteriseSvg(orange, 80, 60, "orange.svg");
    expectSamePixels(cached.get(), fresh.get());
    expectSamePixels(first.get(), fresh.get());
}

// Changed art (same file, new bytes) or another drawn size is another raster;
// what was stored before still serves what it was made for.
TEST_F(RasterCacheTest, ChangedArtOrAnotherScaleIsRasterisedAgain) {
    const std::string orange = art("#e08020");
    run().load(orange, 80, 60, "art.svg");
    struct Case {
        std::string svg;
        int width, height;
    } cases[] = {{art("#2060e0"), 80, 60}, {orange, 120, 90}, {orange, 80, 61}};
    for (const Case& c : cases) {
        RasterCache again = run();
        SurfacePtr got = again.load(c.svg, c.width, c.height, "art.svg");
        EXPECT_EQ(again.counts().rasterised, 1u) << c.width << "x" << c.height;
        EXPECT_EQ(again.counts().rejected, 0u);
        expectSamePixels(got.get(), rasteriseSvg(c.svg, c.width, c.height, "art.svg").get());
    }
    RasterCache last = run();
    last.load(orange, 80, 60, "art.svg");
    EXPECT_EQ(last.counts().hits, 1u);
}

TEST_F(RasterCacheTest, ADamagedOrStaleFileIsIgnoredAndReplaced) {
    const std::string svg = art("#30a050");
    const fs::path file = run().fileFor(svg, 64, 48);
    run().load(svg, 64, 48, "art.svg");
    const std::string good = bytesOf(file);
    ASSERT_EQ(good.size(), 72u + 64 * 48 * 4);
    auto patched = [&](size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the pixels", good.substr(0, good.size() / 2)},
        {"longer", good + "x"},
        {"garbage", std::string(good.size(), '\x5a')},
        {"a pixel changed", patched(good.size() - 100, static_cast<char>(good[good.size() - 100] ^ 0x40))},
        {"the layout before the opaque area was kept", patched(7, 1)},
        {"another rasteriser", patched(8, static_cast<char>(good[8] + 1))},
        {"another width inside", patched(40, static_cast<char>(good[40] + 1))},
    };
    for (const Case& c : cases) {
        put(file, c.bytes);
        LogCapture log;
        RasterCache again = run();
        SurfacePtr got = again.load(svg, 64, 48, "art.svg");
        EXPECT_EQ(again.counts().rejected, 1u) << c.what;
        EXPECT_EQ(log.count("raster cache: "), 1u) << c.what;
        expectSamePixels(got.get(), rasteriseSvg(svg, 64, 48, "art.svg").get());
        EXPECT_EQ(bytesOf(file), good) << c.what << ": the file was not replaced";
    }
}

// A cache folder that cannot be made (here its parent is a file: refused even
// to root) costs one log line for the run; every image still draws.
TEST_F(RasterCacheTest, AFolderThatCannotBeWrittenStillDrawsWithOneLogLine) {
    fs::create_directories(dir);
    put(dir / "not-a-folder", "x");
    setRasterCache(std::make_unique<RasterCache>(dir / "not-a-folder" / "rasters"));
    const fs::path a = dir / "a.svg", b = dir / "b.svg";
    put(a, art("#e08020"));
    put(b, art("#2060e0"));

    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas.get());
    ASSERT_TRUE(renderer);
    {
        LogCapture log;
        TextureCache textures(renderer);
        EXPECT_TRUE(textures.image(a, 40, 30).texture);
        EXPECT_TRUE(textures.image(b, 40, 30).texture);
        EXPECT_TRUE(textures.image(a, 80, 60).texture);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("raster cache: cannot write "), 1u);
        EXPECT_EQ(rasterCache()->counts().rasterised, 3u);
    }
    SDL_DestroyRenderer(renderer);
}

// Past its budget the folder loses the rasters used least recently, never the
// one just written.
TEST_F(RasterCacheTest, AFolderPastItsBudgetDropsTheOldestRasters) {
    std::vector<std::string> svgs{art("#100000"), art("#200000"), art("#300000"), art("#400000")};
    std::vector<fs::path> files;
    for (size_t i = 0; i < 3; ++i) {
        run().load(svgs[i], 100, 100, "art.svg");
        files.push_back(run().fileFor(svgs[i], 100, 100));
        fs::last_write_time(files.back(), fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
    }
    const uint64_t one = fs::file_size(files[0]);
    run(one * 7 / 2).load(svgs[3], 100, 100, "art.svg");
    EXPECT_FALSE(fs::exists(files[0]));
    EXPECT_FALSE(fs::exists(files[1]));
    EXPECT_TRUE(fs::exists(files[2]));
    EXPECT_TRUE(fs::exists(run().fileFor(svgs[3], 100, 100)));
}

// A background the frame did not draw is let go when the raster cache can
// bring it back (then it comes back with the same pixels), and kept without
// one; a small picture is kept either way.
TEST_F(RasterCacheTest, ABackgroundOffScreenGoesOnlyWhenTheCacheCanBringItBack) {
    fs::create_directories(dir);
    const fs::path background = dir / "background.svg", button = dir / "button.svg";
    put(background, art("#e08020"));
    put(button, art("#2060e0"));
    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas.get());
    ASSERT_TRUE(renderer);
    auto readBack = [&](const Texture& t) { return drawnOver(renderer, canvas.get(), t); };
    for (const bool cached : {false, true}) {
        setRasterCache(cached ? std::make_unique<RasterCache>(dir / "rasters") : nullptr);
        TextureCache textures(renderer);
        const Texture& drawn = textures.image(background, 480, 360);
        const SDL_Rect opaque = drawn.opaqueRect;
        const std::string first = readBack(drawn);
        textures.image(button, 40, 30);
        textures.endFrame();
        EXPECT_EQ(textures.size(), 2u) << "what the frame drew stays";
        textures.endFrame();  // a frame drawing neither
        EXPECT_EQ(textures.size(), cached ? 1u : 2u) << cached;
        const uint64_t made = textures.rasterisations();
        // Read straight into a texture, its opaque area from the file's header.
        const Texture& again = textures.image(background, 480, 360);
        EXPECT_TRUE(SDL_RectEquals(&again.opaqueRect, &opaque)) << cached;
        EXPECT_FALSE(SDL_RectEmpty(&opaque));
        EXPECT_EQ(readBack(again), first) << cached;
        textures.image(button, 40, 30);
        EXPECT_EQ(textures.rasterisations(), made + (cached ? 1 : 0)) << cached;
        if (cached) {
            // A picture this large is read back from the file it was just
            // made into, so its surface and texture never coexist; then
            // again when it shows again.
            EXPECT_EQ(rasterCache()->counts().hits, 2u);
            EXPECT_EQ(rasterCache()->counts().rasterised, 2u) << "the background and the button, once each";
        }
    }
    SDL_DestroyRenderer(renderer);
}

// One screen giving way to another: the old background goes before the new
// one is made, within the frame that changes, so the two are never held at
// once; one still wanted further down that frame is read back.
TEST_F(RasterCacheTest, ANewBackgroundIsMadeOnlyOnceTheOldOneHasGone) {
    fs::create_directories(dir);
    const fs::path story = dir / "story.svg", camp = dir / "camp.svg";
    put(story, art("#e08020"));
    put(camp, art("#2060e0"));
    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas.get());
    ASSERT_TRUE(renderer);
    setRasterCache(std::make_unique<RasterCache>(dir / "rasters"));
    TextureCache textures(renderer);
    const size_t one = 480u * 360u * 4u;
    const std::string storyPixels = drawnOver(renderer, canvas.get(), textures.image(story, 480, 360));
    textures.endFrame();
    textures.image(camp, 480, 360);
    EXPECT_EQ(textures.bytes(), one) << "the story's background went first";
    const uint64_t hits = rasterCache()->counts().hits;
    EXPECT_EQ(drawnOver(renderer, canvas.get(), textures.image(story, 480, 360)), storyPixels);
    EXPECT_EQ(rasterCache()->counts().hits, hits + 1) << "wanted again in the same frame: read back";
    EXPECT_EQ(textures.bytes(), 2 * one);
    SDL_DestroyRenderer(renderer);
}

TEST_F(RasterCacheTest, AScreenSizedBackgroundTakesTheTextureMadeReadyForItAndNothingElseDoes) {
    fs::create_directories(dir);
    const fs::path background = dir / "background.svg", button = dir / "button.svg";
    put(background, R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">)"
                    R"(<rect width="40" height="30" fill="#203040"/><circle cx="20" cy="15" r="9" fill="#e08020"/>)"
                    R"(</svg>)");
    put(button, art("#2060e0"));
    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 48, 36, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas.get());
    ASSERT_TRUE(renderer);
    auto readBack = [&](const Texture& t) { return drawnOver(renderer, canvas.get(), t); };
    {
        TextureCache without(renderer);
        without.keepScreenTextureReady(48, 36);
        EXPECT_FALSE(without.screenTextureReady()) << "nothing is read straight without a raster cache";
    }
    setRasterCache(std::make_unique<RasterCache>(dir / "rasters"));
    std::string expected;
    {
        TextureCache first(renderer);  // the run that stores the raster
        expected = readBack(first.image(background, 48, 36));
    }
    {
        TextureCache later(renderer);
        later.keepScreenTextureReady(48, 36);
        ASSERT_TRUE(later.screenTextureReady());
        later.image(button, 40, 30);
        EXPECT_TRUE(later.screenTextureReady()) << "a translucent picture of another size leaves it";
        const Texture& drawn = later.image(background, 48, 36);
        EXPECT_FALSE(later.screenTextureReady()) << "the background took it";
        EXPECT_EQ(readBack(drawn), expected);
    }
    {
        TextureCache unused(renderer);
        unused.keepScreenTextureReady(48, 36);
        unused.image(background, 40, 30);
        unused.endFrame();
        EXPECT_FALSE(unused.screenTextureReady()) << "a first frame that did not take it lets it go";
    }
    SDL_DestroyRenderer(renderer);
}

// A PNG with soft edges, so its decoded alpha and its scaling both show.
std::string softPng() {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16, 12, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 16), static_cast<Uint8>(y * 20), 90,
                            static_cast<Uint8>(x == 0 || y == 0 ? 0 : 255 - x * 9));
    const fs::path file = fs::path(::testing::TempDir()) / "tv_raster_cache_soft.png";
    savePng(s.get(), file);
    std::string bytes = bytesOf(file);
    fs::remove(file);
    return bytes;
}

// A decoded PNG is kept like a raster, at its own size or scaled to the
// drawn one: a later run reads back exactly the pixels decoding makes, and
// through the texture cache draws exactly what it drew from the decoder.
TEST_F(RasterCacheTest, APngComesBackFromALaterRunPixelForPixel) {
    const std::string png = softPng();
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{16, 12}, Case{40, 30}}) {
        SCOPED_TRACE(c.width);
        SurfacePtr decoded = decodeBitmap(png, c.width, c.height, "soft.png");
        ASSERT_EQ(decoded->w, c.width);
        SurfacePtr first = run().load(png, c.width, c.height, "soft.png", ArtKind::Bitmap);
        expectSamePixels(first.get(), decoded.get());
        RasterCache later = run();
        SurfacePtr cached = later.load(png, c.width, c.height, "soft.png", ArtKind::Bitmap);
        EXPECT_EQ(later.counts().hits, 1u);
        EXPECT_EQ(later.counts().rasterised, 0u);
        expectSamePixels(cached.get(), decoded.get());
    }
    // The same bytes taken as an SVG are other art.
    EXPECT_NE(run().fileFor(png, 16, 12, ArtKind::Bitmap), run().fileFor(png, 16, 12, ArtKind::Svg));

    fs::create_directories(dir);
    const fs::path file = dir / "soft.png";
    put(file, png);
    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 48, 36, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas.get());
    ASSERT_TRUE(renderer);
    auto drawn = [&] {
        TextureCache textures(renderer);
        SDL_SetRenderDrawColor(renderer, 30, 40, 50, 255);
        SDL_RenderClear(renderer);
        drawTexture(renderer, textures.image(file, 40, 30), SDL_Rect{4, 3, 40, 30}, 255, 255);
        SDL_RenderFlush(renderer);
        return std::string(static_cast<const char*>(canvas->pixels), 48 * 36 * 4);
    };
    const std::string decoder = drawn();
    setRasterCache(std::make_unique<RasterCache>(dir / "rasters"));
    EXPECT_EQ(drawn(), decoder);  // made and stored
    setRasterCache(std::make_unique<RasterCache>(dir / "rasters"));
    EXPECT_EQ(drawn(), decoder);  // read straight into its texture
    EXPECT_EQ(rasterCache()->counts().hits, 1u);
    EXPECT_EQ(rasterCache()->counts().rasterised, 0u);
    SDL_DestroyRenderer(renderer);
}

// A cache folder copied elsewhere (a home restored from a backup, moved to
// another disk) holds the same content under new file identities: its
// rasters are still drawn.
TEST_F(RasterCacheTest, ACopiedCacheFolderIsStillUsed) {
    const std::string orange = art("#e08020");
    run().load(orange, 80, 60, "orange.svg");
    fs::copy(dir / "rasters", dir / "copied", fs::copy_options::recursive);
    RasterCache copied(dir / "copied");
    SurfacePtr got = copied.load(orange, 80, 60, "orange.svg");
    EXPECT_EQ(copied.counts().hits, 1u);
    EXPECT_EQ(copied.counts().rasterised, 0u);
    expectSamePixels(got.get(), rasteriseSvg(orange, 80, 60, "orange.svg").get());
}

// Rasters shipped with the game are read when the cache's own folder has
// none, by either way in, and never written to; art changed since they were
// made misses them and is made and stored in the cache's own folder.
TEST_F(RasterCacheTest, AShippedFolderServesItsOwnArtAndNothingChangedSinceItWasMade) {
    const std::string orange = art("#e08020");
    const fs::path shipped = dir / "shipped";
    RasterCache(shipped).load(orange, 80, 60, "orange.svg");
    const auto shippedFiles = [&] {
        return std::distance(fs::directory_iterator(shipped), fs::directory_iterator());
    };
    ASSERT_EQ(shippedFiles(), 1);

    RasterCache cache = run();
    cache.addShippedFolder(shipped);
    SurfacePtr got = cache.load(orange, 80, 60, "orange.svg");
    EXPECT_EQ(cache.counts().hits, 1u);
    EXPECT_EQ(cache.counts().rasterised, 0u);
    expectSamePixels(got.get(), rasteriseSvg(orange, 80, 60, "orange.svg").get());
    SurfacePtr placed(SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, SDL_PIXELFORMAT_ARGB8888));
    bool whole = false;
    EXPECT_TRUE(cache.readInto(
        orange, 80, 60,
        [&](const RasterCache::Stored& s, int* pitch) -> void* {
            *pitch = placed->pitch;
            return s.width == 80 && s.height == 60 ? placed->pixels : nullptr;
        },
        [&](bool w) { whole = w; }));
    EXPECT_TRUE(whole);
    expectSamePixels(placed.get(), got.get());
    EXPECT_FALSE(fs::exists(dir / "rasters" / cache.fileFor(orange, 80, 60).filename()));

    const std::string changed = art("#e08021");
    SurfacePtr fresh = cache.load(changed, 80, 60, "orange.svg");
    EXPECT_EQ(cache.counts().rasterised, 1u);
    expectSamePixels(fresh.get(), rasteriseSvg(changed, 80, 60, "orange.svg").get());
    EXPECT_TRUE(fs::exists(cache.fileFor(changed, 80, 60)));
    EXPECT_EQ(shippedFiles(), 1);
    // Another size of the shipped art is made too: the shipped folder holds
    // only the sizes it was made at.
    cache.load(orange, 81, 60, "orange.svg");
    EXPECT_EQ(cache.counts().rasterised, 2u);
}

// The image library a raster names is told apart by its file's bytes without
// opening it: a package putting another build there (written beside, renamed into
// place) makes every raster stale. Where the loader may be pointed elsewhere
// the library's own version is asked instead, as it is when the file is gone.
TEST_F(RasterCacheTest, AnotherImageLibraryFileMakesOtherRasters) {
    fs::create_directories(dir);
    const fs::path library = dir / "libimage.so.0";
    put(library, "one build");
    const uint32_t first = rasteriserIdentity(library);
    EXPECT_EQ(rasteriserIdentity(library), first);
    // The same library reinstalled (another file, the same bytes) makes the same rasters.
    fs::copy_file(library, dir / "reinstalled.so.0");
    EXPECT_EQ(rasteriserIdentity(dir / "reinstalled.so.0"), first);
    put(dir / "new", "another build");
    fs::rename(dir / "new", library);
    const uint32_t updated = rasteriserIdentity(library);
    EXPECT_NE(updated, first);
    const uint32_t version = imageCodec().version();
    EXPECT_EQ(rasteriserIdentity(dir / "gone.so.0"), version);
    for (const char* variable : {"LD_LIBRARY_PATH", "LD_PRELOAD"}) {
        const char* saved = std::getenv(variable);
        const std::string previous = saved ? saved : "";
        setenv(variable, dir.c_str(), 1);
        EXPECT_EQ(rasteriserIdentity(library), version) << variable;
        saved ? setenv(variable, previous.c_str(), 1) : unsetenv(variable);
    }
    EXPECT_EQ(rasteriserIdentity(library), updated);
}

}  // namespace
}  // namespace tv::sdl
