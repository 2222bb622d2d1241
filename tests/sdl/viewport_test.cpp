#include "platform/sdl/viewport.h"

#include <gtest/gtest.h>

namespace tv::sdl {
namespace {

TEST(Viewport, FitsTheDesignAreaAndLetterboxesTheRest) {
    struct Case {
        int outW, outH;
        double scale;
        int offX, offY;
    };
    const Case cases[] = {
        {640, 1136, 1.0, 0, 0},            // the design size
        {320, 568, 0.5, 0, 0},             // exactly half
        {1280, 1136, 1.0, 320, 0},         // too wide: bars left and right
        {640, 1436, 1.0, 0, 150},          // too tall: bars top and bottom
        {1080, 1920, 1080.0 / 640, 0, 2},  // a phone: width decides, 1.5 px bars round to 2
    };
    for (const auto& c : cases) {
        Viewport v = fitViewport(640, 1136, c.outW, c.outH, c.outW, c.outH);
        EXPECT_DOUBLE_EQ(v.scale, c.scale) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.offsetX, c.offX) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.offsetY, c.offY) << c.outW << "x" << c.outH;
        // The design area never leaves the output.
        EXPECT_LE(v.offsetX * 2 + 640 * v.scale, c.outW + 1);
        EXPECT_LE(v.offsetY * 2 + 1136 * v.scale, c.outH + 1);
    }
}

TEST(Viewport, WindowPointsMapToDesignPointsOnHiDpiScreens) {
    // A 540 x 960 window whose drawable is twice as large in each direction.
    Viewport v = fitViewport(640, 1136, 1080, 1920, 540, 960);
    EXPECT_DOUBLE_EQ(v.pixelRatioX, 2.0);
    auto centre = v.windowToDesign(270, 480);
    EXPECT_NEAR(centre.x, 320, 0.01);
    EXPECT_NEAR(centre.y, 568, 0.6);
    // Round trip through output pixels.
    auto out = v.designToOutput(100, 200);
    auto back = v.windowToDesign(out.x / 2, out.y / 2);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 200, 1e-9);
    // A point on a letterbox bar is outside the design area.
    Viewport wide = fitViewport(640, 1136, 1280, 1136, 1280, 1136);
    auto bar = wide.windowToDesign(100, 500);
    EXPECT_FALSE(wide.containsDesignPoint(bar.x, bar.y));
}

}  // namespace
}  // namespace tv::sdl
