/*
 * Draws a rounded rectangle pixel by pixel: the signed distance to its outline becomes a coverage
 * from 0 to 1, and the coverages of the outer and inner outlines weigh border against fill.
 */
#include "platform/sdl/shape_raster.h"

#include <algorithm>
#include <cmath>

namespace tv::sdl {
namespace {

// Signed distance from a pixel centre to the rounded rectangle's outline
// (negative inside).
float roundedDistance(float px, float py, float w, float h, float r) {
    // Symmetry folds the pixel into one quadrant; qx and qy count from the corner arc's centre, so
    // both are positive only at a corner.
    float qx = std::abs(px - w / 2) - (w / 2 - r);
    float qy = std::abs(py - h / 2) - (h / 2 - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A one-pixel ramp centred on the outline: -0.5 gives 1, 0 gives 0.5, 0.5 gives 0.
float coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

}  // namespace

SurfacePtr rasteriseShape(const ShapeSpec& s) {
    if (s.width <= 0 || s.height <= 0) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // A 100 x 40 shape with radius 50 gets 20; more would turn roundedDistance's half extents
    // negative.
    float r = std::clamp(s.radius, 0.0f, std::min(w, h) / 2);
    float bw = std::max(s.borderWidth, 0.0f);
    auto* pixels = static_cast<uint32_t*>(out->pixels);
    int stride = out->pitch / 4;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            float d = roundedDistance(x + 0.5f, y + 0.5f, w, h, r);
            float outer = coverage(d);
            // Adding bw moves the outline inwards: with bw 2, d = -1 gives outer 1 and inner 0,
            // all border.
            float inner = bw > 0 ? coverage(d + bw) : outer;
            // Fill inside the border, border between the two outlines, both
            // composited straight (not premultiplied), as SDL blends them.
            float fa = inner * s.fill.a / 255.0f;
            float ba = (outer - inner) * s.border.a / 255.0f;
            float a = fa + ba;
            uint32_t px = 0;
            // mix divides by a, so uncovered or fully transparent pixels stay 0.
            if (a > 0) {
                auto mix = [&](uint8_t f, uint8_t b) {
                    return static_cast<uint32_t>(std::lround((f * fa + b * ba) / a));
                };
                px = (static_cast<uint32_t>(std::lround(std::min(a, 1.0f) * 255)) << 24) |
                     (mix(s.fill.r, s.border.r) << 16) | (mix(s.fill.g, s.border.g) << 8) |
                     mix(s.fill.b, s.border.b);
            }
            pixels[y * stride + x] = px;
        }
    }
    return out;
}

}  // namespace tv::sdl
