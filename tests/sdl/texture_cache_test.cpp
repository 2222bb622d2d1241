#include "platform/sdl/texture_cache.h"

#include <array>
#include <cmath>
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

// A veil is one rectangle filling the view in a flat colour, at most faded;
// anything more is rasterised as usual.
TEST_F(TextureCacheTest, AFlatRectangleIsRecognisedAsAVeil) {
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
    // Its colour whichever way the view is long; a sliver is rasterised whole.
    std::optional<SDL_Color> wide = flatSvgColour(
        R"svg(<svg viewBox="0 0 1136 40"><rect width="1136" height="40" fill="#000" opacity=".62"/></svg>)svg");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->a, 157);
    EXPECT_FALSE(flatSvgColour(R"svg(<svg viewBox="0 0 1000 1"><rect width="1000" height="1"/></svg>)svg"));
}

// A veil as a screen draws it under the software renderer, through a cache
// on `screen`, over a canvas whose channels each run through every level.
class VeilCanvas {
public:
    static constexpr int kWidth = 256, kHeight = 24;
    // 18 rows from row 3: not a whole number of strips.
    static constexpr SDL_Rect kVeil{0, 3, kWidth, 18};
    static constexpr SDL_Rect kClip{0, 8, kWidth, 9};

    VeilCanvas() : canvas_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888)) {
        screen_ = SDL_CreateSoftwareRenderer(canvas_.get());
    }
    ~VeilCanvas() { SDL_DestroyRenderer(screen_); }
    SDL_Renderer* screen() const { return screen_; }

    static std::array<int, 3> background(int x, int y) { return {x, 255 - x, (x * 7 + y * 37) & 255}; }
    void draw(TextureCache& cache, const std::filesystem::path& file, int fade, bool clipped) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                auto b = background(x, y);
                pixel(x, y) = SDL_MapRGB(canvas_->format, static_cast<uint8_t>(b[0]), static_cast<uint8_t>(b[1]),
                                         static_cast<uint8_t>(b[2]));
            }
        SDL_RenderSetClipRect(screen_, clipped ? &kClip : nullptr);
        drawTexture(screen_, cache.image(file, kVeil.w, kVeil.h), kVeil, static_cast<uint8_t>(fade), 255);
        SDL_RenderFlush(screen_);
    }
    std::array<int, 3> at(int x, int y) {
        uint8_t c[3];
        SDL_GetRGB(pixel(x, y), canvas_->format, &c[0], &c[1], &c[2]);
        return {c[0], c[1], c[2]};
    }
    static bool covered(int y, bool clipped) {
        return y >= kVeil.y && y < kVeil.y + kVeil.h && (!clipped || (y >= kClip.y && y < kClip.y + kClip.h));
    }

private:
    uint32_t& pixel(int x, int y) { return static_cast<uint32_t*>(canvas_->pixels)[y * (canvas_->pitch / 4) + x]; }
    SurfacePtr canvas_;
    SDL_Renderer* screen_ = nullptr;
};

std::string veilSvg(const std::string& fill, const std::string& opacity) {
    return R"(<svg viewBox="0 0 640 1136"><rect width="640" height="1136" fill=")" + fill + R"(" opacity=")" +
           opacity + R"("/></svg>)";
}

// The software renderer blends a black or white veil in a cheaper way than
// a strip's pixel alpha (a constant alpha, a blended fill), so its pixels are
// not its full raster's, but every one is within a level of true
// compositing, dst * (1 - a) + src * a, on every background level of every
// channel, under every fade (so at every alpha there is) and clip: the
// package's own veil, white at a half, the faintest and strongest veils.
TEST_F(TextureCacheTest, ABlackOrWhiteVeilIsBlendedWithinALevelOfTrueCompositing) {
    struct Veil {
        const char* fill;
        const char* opacity;
        int alpha;  // the rasteriser's rounding of the opacity
    };
    const Veil veils[] = {
        {"#000", ".62", 157},   {"#fff", ".5", 127},  {"#fff", ".506", 128},  {"#000", ".008", 1},
        {"#000", ".9961", 254}, {"#fff", ".008", 1}, {"#fff", ".9961", 254},
    };
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tolvane_veils";
    std::filesystem::create_directories(dir);
    VeilCanvas canvas;
    ASSERT_TRUE(canvas.screen());
    for (size_t i = 0; i < std::size(veils); ++i) {
        const Veil& v = veils[i];
        const std::string svg = veilSvg(v.fill, v.opacity);
        std::optional<SDL_Color> colour = flatSvgColour(svg);
        ASSERT_TRUE(colour) << svg;
        EXPECT_EQ(colour->a, v.alpha) << svg;
        const int src[3] = {colour->r, colour->g, colour->b};
        const std::filesystem::path file = dir / ("veil" + std::to_string(i) + ".svg");
        std::ofstream(file) << svg;
        TextureCache cache(canvas.screen(), 2048, 256u << 20, SDL_PIXELFORMAT_RGB888);
        const Texture& veil = cache.image(file, VeilCanvas::kVeil.w, VeilCanvas::kVeil.h);
        EXPECT_TRUE(veil.tiled);
        EXPECT_LT(veil.height, 20);
        EXPECT_FALSE(veil.opaque) << "a veil hides nothing beneath it";
        EXPECT_NE(veil.flatDraw, FlatDraw::PixelAlpha) << svg;
        // Over a surface that may hold alpha of its own (a picture with a
        // transparent background) the strip keeps its pixel alpha.
        TextureCache unknown(canvas.screen());
        EXPECT_EQ(unknown.image(file, VeilCanvas::kVeil.w, VeilCanvas::kVeil.h).flatDraw, FlatDraw::PixelAlpha);
        for (int fade = 1; fade <= 255; ++fade) {
            const bool clipped = fade % 3 == 0;
            canvas.draw(cache, file, fade, clipped);
            // A fade multiplies the veil's alpha, rounded to a level.
            const double a = std::lround(colour->a * fade / 255.0) / 255.0;
            double worst = 0;
            for (int y = 0; y < VeilCanvas::kHeight; ++y)
                for (int x = 0; x < VeilCanvas::kWidth; ++x) {
                    const auto b = VeilCanvas::background(x, y), got = canvas.at(x, y);
                    for (int k = 0; k < 3; ++k) {
                        const double want = VeilCanvas::covered(y, clipped) ? b[k] * (1 - a) + src[k] * a : b[k];
                        worst = std::max(worst, std::abs(got[k] - want));
                    }
                }
            ASSERT_LE(worst, 1.0) << svg << " faded to " << fade << (clipped ? ", clipped" : "");
        }
    }
    std::filesystem::remove_all(dir);
}

// A veil of another colour keeps its strip's pixel alpha (no cheaper way is
// within a level of true compositing for every colour): the same pixels as
// its full raster, at any fade and clip, for a sliver of the memory.
TEST_F(TextureCacheTest, AColouredVeilIsAStripWithTheFullRastersPixels) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tolvane_coloured_veil";
    std::filesystem::create_directories(dir);
    // The veil's view has the drawn shape, so its full raster is stretched nowhere.
    const std::string veil =
        R"(<svg viewBox="0 0 256 18"><rect width="256" height="18" fill="#0c0806" opacity=".85"/></svg>)";
    // Once small enough to be looked at, once padded past that with a
    // comment, so it is rasterised whole.
    std::ofstream(dir / "strip.svg") << veil;
    std::ofstream(dir / "whole.svg") << veil << "<!--" << std::string(2000, 'x') << "-->";
    VeilCanvas a, b;
    ASSERT_TRUE(a.screen() && b.screen());
    {
        TextureCache stripCache(a.screen(), 2048, 256u << 20, SDL_PIXELFORMAT_RGB888);
        TextureCache wholeCache(b.screen(), 2048, 256u << 20, SDL_PIXELFORMAT_RGB888);
        for (auto [fade, clipped] : {std::pair{255, false}, {180, true}, {90, false}}) {
            a.draw(stripCache, dir / "strip.svg", fade, clipped);
            b.draw(wholeCache, dir / "whole.svg", fade, clipped);
            for (int y = 0; y < VeilCanvas::kHeight; ++y)
                for (int x = 0; x < VeilCanvas::kWidth; ++x)
                    ASSERT_EQ(a.at(x, y), b.at(x, y)) << "fade " << fade << " at " << x << "," << y;
        }
        const Texture& strip = stripCache.image(dir / "strip.svg", VeilCanvas::kVeil.w, VeilCanvas::kVeil.h);
        EXPECT_TRUE(strip.tiled);
        EXPECT_EQ(strip.flatDraw, FlatDraw::PixelAlpha);
        EXPECT_LT(stripCache.bytes(), wholeCache.bytes());
    }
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
