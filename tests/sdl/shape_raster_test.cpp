/*
 * Compares each surface from rasteriseShape, pixel for pixel, with a slow reference that evaluates
 * a rounded rectangle's signed distance at every pixel centre. The shapes cover odd and even
 * sides, oversized radii and borders, fractional values and single rows or columns. Equality is
 * exact, so a change in the order of float operations on either side can fail the test.
 */
#include "platform/sdl/shape_raster.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace tv::sdl {
namespace {

// The shape worked out pixel by pixel from its signed distance, the plain
// way: what the rasteriser's shortcuts (one quarter mirrored, filled runs
// inside) must give to the last bit.
uint32_t referencePixel(const ShapeSpec& s, int x, int y) {
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // A radius past half the shorter side is cut to it: 90 on a 40 by 30 shape becomes 15.
    const float r = std::clamp(s.radius, 0.0f, std::min(w, h) / 2);
    const float bw = std::max(s.borderWidth, 0.0f);
    // The 0.5 samples the pixel's centre. Taking abs folds the four quarters into one, and qx and
    // qy are then measured from the centre of the corner's arc.
    const float qx = std::abs(x + 0.5f - w / 2) - (w / 2 - r);
    const float qy = std::abs(y + 0.5f - h / 2) - (h / 2 - r);
    const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    // Coverage falls linearly from 1 to 0 across one pixel centred on the edge, so a distance of 0
    // gives one half.
    auto coverage = [](float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); };
    const float outer = coverage(d);
    // Adding the border width moves the edge inwards. In the 20 by 12 shape d is never below -6,
    // so a border of 30 leaves no fill. Without a border, inner equals outer and the border's
    // share is zero.
    const float inner = bw > 0 ? coverage(d + bw) : outer;
    const float fa = inner * s.fill.a / 255.0f;
    const float ba = (outer - inner) * s.border.a / 255.0f;
    const float a = fa + ba;
    // Leaves fully transparent pixels as 0 and keeps mix from dividing by zero.
    if (!(a > 0)) return 0;
    // Dividing by a gives the colour in straight alpha: each part is weighted by its share, and
    // the result isn't darkened by transparency.
    auto mix = [&](uint8_t f, uint8_t b) {
        return static_cast<uint32_t>(std::lround((f * fa + b * ba) / a));
    };
    return (static_cast<uint32_t>(std::lround(std::min(a, 1.0f) * 255)) << 24) |
           (mix(s.fill.r, s.border.r) << 16) | (mix(s.fill.g, s.border.g) << 8) | mix(s.fill.b, s.border.b);
}

TEST(ShapeRaster, EveryPixelIsTheDistanceFormulas) {
    const SDL_Color ember{217, 145, 63, 255}, veil{255, 255, 255, 28}, gold{255, 210, 122, 255};
    const SDL_Color none{0, 0, 0, 0};
    struct Case {
        const char* what;
        ShapeSpec shape;
    };
    const Case cases[] = {
        {"a card", {560, 820, 28, 0, ember, none}},
        {"a card with a border", {561, 821, 28, 4, ember, gold}},
        {"a pill, odd and even sides", {151, 56, 28, 2, veil, gold}},
        {"a circle", {260, 260, 130, 0, SDL_Color{255, 138, 42, 48}, none}},
        {"a radius past half the side", {40, 30, 90, 0, ember, none}},
        {"a border alone", {120, 64, 16.5f, 3.25f, none, gold}},
        {"a border wider than the shape", {20, 12, 4, 30, ember, gold}},
        {"square corners", {33, 17, 0, 1.5f, veil, gold}},
        {"fractional radius", {99, 47, 7.3f, 0, veil, none}},
        {"one pixel", {1, 1, 0.5f, 0, ember, none}},
        {"one row", {37, 1, 3, 0, ember, none}},
        {"one column with a border", {1, 29, 3, 1, ember, gold}},
    };
    for (const Case& c : cases) {
        SurfacePtr got = rasteriseShape(c.shape);
        ASSERT_TRUE(got) << c.what;
        ASSERT_EQ(got->w, c.shape.width);
        ASSERT_EQ(got->h, c.shape.height);
        int wrong = 0;
        for (int y = 0; y < got->h; ++y)
            for (int x = 0; x < got->w; ++x) {
                // The pitch is in bytes and may exceed the row's width, so it is divided by 4 to
                // step in 32-bit pixels.
                const uint32_t px =
                    static_cast<const uint32_t*>(got->pixels)[static_cast<ptrdiff_t>(y) * got->pitch / 4 + x];
                // The count rises only on a mismatch; the first three are printed, and the rest
                // still count towards the total.
                if (px != referencePixel(c.shape, x, y) && wrong++ < 3)
                    ADD_FAILURE() << c.what << ": pixel (" << x << ", " << y << ") is " << std::hex << px
                                  << ", expected " << referencePixel(c.shape, x, y);
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
    // A shape with no width gives a null surface, so callers must check before using it.
    EXPECT_EQ(rasteriseShape(ShapeSpec{0, 10, 2, 0, ember, none}), nullptr);
}

}  // namespace
}  // namespace tv::sdl
