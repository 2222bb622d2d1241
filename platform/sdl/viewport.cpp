/*
 * Fits the design area into the output and converts points between the two. fitViewport settles
 * scale, offsets and pixel ratios once; the conversions then only read them, windowToDesign
 * undoing in reverse order what designToOutput applies.
 */
#include "platform/sdl/viewport.h"

#include <algorithm>
#include <cmath>

namespace tv::sdl {

Viewport fitViewport(int designWidth, int designHeight, int outputWidth, int outputHeight, int windowWidth,
                     int windowHeight) {
    Viewport v;
    // Sizes below 1 count as 1, so the scale stays above zero and windowToDesign can divide by it.
    v.designWidth = std::max(designWidth, 1);
    v.designHeight = std::max(designHeight, 1);
    v.outputWidth = std::max(outputWidth, 1);
    v.outputHeight = std::max(outputHeight, 1);
    // Design 640x1136 in 1280x2400 gives min(2, 2.11) = 2, with bars of (2400 - 2272) / 2 = 64
    // above and below.
    v.scale = std::min(static_cast<double>(v.outputWidth) / v.designWidth,
                       static_cast<double>(v.outputHeight) / v.designHeight);
    // Whole-pixel offsets keep the design area's edges and text on the pixel grid.
    v.offsetX = static_cast<int>(std::lround((v.outputWidth - v.designWidth * v.scale) / 2));
    v.offsetY = static_cast<int>(std::lround((v.outputHeight - v.designHeight * v.scale) / 2));
    v.pixelRatioX = windowWidth > 0 ? static_cast<double>(v.outputWidth) / windowWidth : 1.0;
    v.pixelRatioY = windowHeight > 0 ? static_cast<double>(v.outputHeight) / windowHeight : 1.0;
    return v;
}

Viewport::Point Viewport::windowToDesign(double windowX, double windowY) const {
    return {(windowX * pixelRatioX - offsetX) / scale, (windowY * pixelRatioY - offsetY) / scale};
}

Viewport::Point Viewport::designToOutput(double designX, double designY) const {
    return {designX * scale + offsetX, designY * scale + offsetY};
}

// The far edges are outside: at width 640, x = 639.9 is in and 640 is not.
bool Viewport::containsDesignPoint(double x, double y) const {
    return x >= 0 && y >= 0 && x < designWidth && y < designHeight;
}

}  // namespace tv::sdl
