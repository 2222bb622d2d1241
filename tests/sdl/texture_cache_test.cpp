#include "platform/sdl/texture_cache.h"

#include <filesystem>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tv::sdl
