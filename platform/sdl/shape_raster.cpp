#include "platform/sdl/shape_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv::sdl {
namespace {

// Signed distance from a pixel centre to the rounded rectangle's outline
// (negative inside). Away from the corners one leg of the hypotenuse is
// zero, and the distance is the other leg exactly, as hypot would give it.
float roundedDistance(float px, float py, float w, float h, float r) {
    float qx = std::abs(px - w / 2) - (w / 2 - r);
    float qy = std::abs(py - h / 2) - (h / 2 - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    const float outside = ox == 0 ? oy : oy == 0 ? ox : std::hypot(ox, oy);
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A one-pixel ramp centred on the outline: -0.5 gives 1, 0 gives 0.5, 0.5 gives 0.
float coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// The pixel whose fill and outer outline cover it by `inner` and `outer`:
// fill inside the border, border between the two outlines, both composited
// straight (not premultiplied), as SDL blends them.
uint32_t pixelOf(const ShapeSpec& s, float outer, float inner) {
    float fa = inner * s.fill.a / 255.0f;
    float ba = (outer - inner) * s.border.a / 255.0f;
    float a = fa + ba;
    if (a <= 0) return 0;
    auto mix = [&](uint8_t f, uint8_t b) {
        return static_cast<uint32_t>(std::lround((f * fa + b * ba) / a));
    };
    return (static_cast<uint32_t>(std::lround(std::min(a, 1.0f) * 255)) << 24) |
           (mix(s.fill.r, s.border.r) << 16) | (mix(s.fill.g, s.border.g) << 8) | mix(s.fill.b, s.border.b);
}

}  // namespace

// Every pixel is the colour of its two coverages, but only the top-left
// quarter is worked out: the distance is the same for a pixel and its mirror
// images across the middle lines (the pixel centres' offsets from the middle
// are exact in floats), so the rest is copied. Along a row the distance only
// falls towards the middle, so once a pixel is wholly inside the fill, the
// row is the inside's colour up to the mirror of that pixel, and only the
// ends are mirrored. A card of a phone's screen is then mostly filled rows,
// not a square root a pixel.
SurfacePtr rasteriseShape(const ShapeSpec& s) {
    if (s.width <= 0 || s.height <= 0) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    float r = std::clamp(s.radius, 0.0f, std::min(w, h) / 2);
    float bw = std::max(s.borderWidth, 0.0f);
    auto* pixels = static_cast<uint32_t*>(out->pixels);
    const int stride = out->pitch / 4;
    const int halfW = (s.width + 1) / 2, halfH = (s.height + 1) / 2;
    const uint32_t inside = pixelOf(s, 1, 1);
    for (int y = 0; y < halfH; ++y) {
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        // Neighbours along an edge share their coverages: their colour is made once.
        float lastOuter = -1, lastInner = -1;
        uint32_t last = 0;
        int x = 0;
        for (; x < halfW; ++x) {
            float d = roundedDistance(x + 0.5f, y + 0.5f, w, h, r);
            float outer = coverage(d);
            float inner = bw > 0 ? coverage(d + bw) : outer;
            if (outer == 1 && inner == 1) break;
            if (outer != lastOuter || inner != lastInner) {
                last = pixelOf(s, outer, inner);
                lastOuter = outer;
                lastInner = inner;
            }
            row[x] = last;
        }
        if (x < s.width - x) std::fill(row + x, row + s.width - x, inside);
        for (int k = 0; k < x; ++k)
            row[s.width - 1 - k] = row[k];
    }
    for (int y = halfH; y < s.height; ++y)
        std::memcpy(pixels + static_cast<ptrdiff_t>(y) * stride,
                    pixels + static_cast<ptrdiff_t>(s.height - 1 - y) * stride,
                    static_cast<size_t>(s.width) * 4);
    return out;
}

}  // namespace tv::sdl
