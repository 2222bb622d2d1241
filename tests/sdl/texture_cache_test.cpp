#include "platform/sdl/texture_cache.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "platform/sdl/image_loader.h"
#include "support/log_capture.h"

namespace tv::sdl {
namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer = SDL_CreateSoftwareRenderer(canvas.get());
        ASSERT_TRUE(renderer);
    }
    void TearDown() override { SDL_DestroyRenderer(renderer); }
    SurfacePtr canvas;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(TextureCacheTest, SameTextIsRasterisedOnceAndAnyChangeMakesANewOne) {
    TextureCache cache(renderer);
    TextStyle style;
    style.pixelSize = 20;
    std::vector<ColourRun> runs{{"柴火", SDL_Color{255, 255, 255, 255}}};
    const Texture& a = cache.text(runs, style);
    EXPECT_TRUE(a.texture);
    cache.text(runs, style);
    EXPECT_EQ(cache.rasterisations(), 1u);
    std::vector<ColourRun> red{{"柴火", SDL_Color{255, 0, 0, 255}}};
    cache.text(red, style);
    style.pixelSize = 40;  // the same text at another scale
    cache.text(runs, style);
    // Run boundaries matter: "柴" + "火" in one colour is another key than "柴火".
    cache.text({{"柴", SDL_Color{255, 255, 255, 255}}, {"火", SDL_Color{255, 255, 255, 255}}}, style);
    EXPECT_EQ(cache.rasterisations(), 4u);
}

TEST_F(TextureCacheTest, StaysWithinItsMemoryAndKeepsWhatTheLastFrameDrew) {
    // Room for about four 100 x 100 shapes.
    TextureCache cache(renderer, 1000, 4 * 100 * 100 * 4);
    ShapeSpec keep{100, 100, 10, 0, SDL_Color{200, 100, 50, 255}, {}};
    for (int frame = 0; frame < 30; ++frame) {
        cache.shape(keep);  // drawn every frame
        ShapeSpec resized = keep;
        resized.width = 100 + frame;  // a window being resized
        cache.shape(resized);
        cache.endFrame();
        EXPECT_LE(cache.bytes(), 2u * 4 * 100 * 130 * 4) << frame;
    }
    uint64_t before = cache.rasterisations();
    cache.shape(keep);
    EXPECT_EQ(cache.rasterisations(), before) << "the shape drawn every frame was dropped";
}

// What a texture hides of what lies beneath: all of it when every pixel is
// opaque (then it is drawn as a plain copy), the inside of a rounded window,
// nothing through a translucent one.
TEST_F(TextureCacheTest, KnowsWhereATextureIsOpaque) {
    TextureCache cache(renderer);
    const Texture& square = cache.shape(ShapeSpec{40, 30, 0, 0, SDL_Color{200, 100, 50, 255}, {}});
    EXPECT_TRUE(square.opaque);
    const SDL_Rect all{0, 0, 40, 30};
    EXPECT_TRUE(SDL_RectEquals(&square.opaqueRect, &all));

    const Texture& rounded = cache.shape(ShapeSpec{100, 60, 12, 0, SDL_Color{200, 100, 50, 255}, {}});
    EXPECT_FALSE(rounded.opaque);
    const SDL_Rect& r = rounded.opaqueRect;
    SDL_Point centre{50, 30}, corner{1, 1};
    EXPECT_TRUE(SDL_PointInRect(&centre, &r));
    EXPECT_FALSE(SDL_PointInRect(&corner, &r));
    EXPECT_GE(r.w, 100 - 2 * 12);
    EXPECT_GE(r.h, 60 - 2 * 12);

    const Texture& glass = cache.shape(ShapeSpec{100, 60, 0, 0, SDL_Color{200, 100, 50, 128}, {}});
    EXPECT_FALSE(glass.opaque);
    EXPECT_TRUE(SDL_RectEmpty(&glass.opaqueRect));
}

// A bitmap is scaled to the size it is drawn at once, when it is cached, so
// drawing it is never a scaled blit; each drawn size is its own entry.
TEST_F(TextureCacheTest, ABitmapIsCachedAtItsDrawnSize) {
    auto file = std::filesystem::path(::testing::TempDir()) / "tolvane_cache_bitmap.png";
    SurfacePtr dot(SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(dot.get(), nullptr, SDL_MapRGBA(dot->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(dot.get(), file.c_str()), 0) << IMG_GetError();
    TextureCache cache(renderer);
    const Texture& big = cache.image(file, 30, 20);
    EXPECT_EQ(big.width, 30);
    EXPECT_EQ(big.height, 20);
    EXPECT_TRUE(big.opaque);
    cache.image(file, 30, 20);
    EXPECT_EQ(cache.rasterisations(), 1u);
    EXPECT_EQ(cache.image(file, 5, 5).width, 5);
    EXPECT_EQ(cache.rasterisations(), 2u);
    std::filesystem::remove(file);
}

// A veil (one rectangle filling the view in a flat colour) is kept as a
// strip of a few rows and drawn repeated: the same pixels as its full raster,
// at any size, alpha and clip, for a sliver of the memory. Anything more than
// a flat rectangle is rasterised as usual.
TEST_F(TextureCacheTest, AFlatVeilIsAStripWithTheFullRastersPixels) {
    struct Case {
        const char* svg;
        bool flat;
    };
    const Case cases[] = {
        {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="1136" viewBox="0 0 640 1136"><defs></defs><rect width="640" height="1136" fill="#000" opacity=".62"/></svg>)svg", true},
        {R"svg(<?xml version="1.0"?><!-- dim --><svg width="10" height="20"><rect x="0" y="0" width="10" height="20" fill="#ff8800" fill-opacity="0.5"></rect></svg>)svg", true},
        {R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10" rx="2" fill="#000"/></svg>)svg", false},
        {R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10" fill="#000" stroke="#fff"/></svg>)svg", false},
        {R"svg(<svg viewBox="0 0 10 10"><rect x="1" width="9" height="10" fill="#000"/></svg>)svg", false},
        {R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="9" fill="#000"/></svg>)svg", false},
        {R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10" fill="url(#g)"/></svg>)svg", false},
        {R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10" transform="rotate(3)"/></svg>)svg", false},
        {R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10"/><circle r="2"/></svg>)svg", false},
        {R"svg(<svg viewBox="5 0 10 10"><rect width="10" height="10"/></svg>)svg", false},
        {R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10"/>)svg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flatSvgColour(c.svg).has_value(), c.flat) << c.svg;
    EXPECT_EQ(flatSvgColour(cases[0].svg)->a, 157) << "the rasteriser's own rounding of .62";

    // The same veil, once small enough to be looked at and once padded past
    // that with a comment, so it is rasterised whole.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tolvane_flat_veil";
    std::filesystem::create_directories(dir);
    const std::string veil = cases[0].svg;
    std::ofstream(dir / "strip.svg") << veil;
    std::ofstream(dir / "whole.svg") << veil << "<!--" << std::string(2000, 'x') << "-->";
    SurfacePtr canvasA(SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_RGB888));
    SurfacePtr canvasB(SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_RGB888));
    for (SDL_Surface* s : {canvasA.get(), canvasB.get()})
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                    SDL_MapRGB(s->format, static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), 90);
    SDL_Renderer* a = SDL_CreateSoftwareRenderer(canvasA.get());
    SDL_Renderer* b = SDL_CreateSoftwareRenderer(canvasB.get());
    {
        TextureCache stripCache(a), wholeCache(b);
        // The veil's own shape, as a screen draws it; 142 rows are not a
        // whole number of strips.
        const SDL_Rect dst{3, 5, 80, 142};
        const SDL_Rect clip{0, 40, 200, 70};
        for (auto [alpha, clipped] : {std::pair{255, false}, {180, true}, {90, false}}) {
            SDL_RenderSetClipRect(a, clipped ? &clip : nullptr);
            SDL_RenderSetClipRect(b, clipped ? &clip : nullptr);
            const Texture& strip = stripCache.image(dir / "strip.svg", dst.w, dst.h);
            const Texture& whole = wholeCache.image(dir / "whole.svg", dst.w, dst.h);
            EXPECT_TRUE(strip.tiled);
            EXPECT_FALSE(whole.tiled);
            EXPECT_LT(strip.height, 20);
            drawTexture(a, strip, dst, static_cast<uint8_t>(alpha), 255);
            drawTexture(b, whole, dst, static_cast<uint8_t>(alpha), 255);
            SDL_RenderFlush(a);
            SDL_RenderFlush(b);
            // The colour channels: the fourth byte of the screen's format is not shown.
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 200; ++x)
                    ASSERT_EQ(static_cast<uint32_t*>(canvasA->pixels)[y * (canvasA->pitch / 4) + x] & 0xffffff,
                              static_cast<uint32_t*>(canvasB->pixels)[y * (canvasB->pitch / 4) + x] & 0xffffff)
                        << "alpha " << alpha << " at " << x << "," << y;
        }
        EXPECT_LT(stripCache.bytes() * 5, wholeCache.bytes());
    }
    SDL_DestroyRenderer(a);
    SDL_DestroyRenderer(b);
    std::filesystem::remove_all(dir);
}

// Art the rasteriser would draw wrong (text it drops) is refused when it is
// rasterised: logged once, naming the file, and drawn as nothing.
TEST_F(TextureCacheTest, ArtThatWouldBeDrawnWrongIsRefusedWhenRasterised) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "tolvane_refused_label.svg";
    std::ofstream(file) << R"svg(<svg viewBox="0 0 10 10"><rect width="10" height="10"/><text>字</text></svg>)svg";
    LogCapture log;
    TextureCache cache(renderer);
    EXPECT_EQ(cache.image(file, 20, 20).texture, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("tolvane_refused_label.svg"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("<text>"), std::string::npos) << log.lines()[0];
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace tv::sdl
