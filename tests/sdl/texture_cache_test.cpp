#include "platform/sdl/texture_cache.h"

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

}  // namespace
}  // namespace tv::sdl
