#pragma once

namespace tv::sdl {

// Where the design area lands in the renderer's output: scaled by the one
// factor that makes it fit (matching the width or the height, whichever is
// tighter) and centred, the rest left as letterbox bars. Output sizes are
// physical pixels, so on a hi-DPI screen the scale already includes the
// display's pixel ratio.
struct Viewport {
    int designWidth = 640;
    int designHeight = 1136;
    int outputWidth = 640;
    int outputHeight = 1136;
    double scale = 1.0;
    int offsetX = 0;
    int offsetY = 0;
    // Output pixels per window coordinate (2 on a typical hi-DPI display).
    double pixelRatioX = 1.0;
    double pixelRatioY = 1.0;

    struct Point {
        double x;
        double y;
    };
    Point windowToDesign(double windowX, double windowY) const;
    Point designToOutput(double designX, double designY) const;
    bool containsDesignPoint(double x, double y) const;
};

Viewport fitViewport(int designWidth, int designHeight, int outputWidth, int outputHeight, int windowWidth,
                     int windowHeight);

}  // namespace tv::sdl
