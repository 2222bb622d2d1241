#pragma once
#include <SDL2/SDL.h>

#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// A filled and/or bordered rectangle with rounded corners, anti-aliased, as an
// ARGB surface of width x height physical pixels. SDL's renderer has no
// rounded shapes, and a triangle fan would leave jagged corners.
struct ShapeSpec {
    int width = 0;
    int height = 0;
    float radius = 0;       // physical pixels
    float borderWidth = 0;  // physical pixels; 0: no border
    SDL_Color fill{0, 0, 0, 0};
    SDL_Color border{0, 0, 0, 0};
};

SurfacePtr rasteriseShape(const ShapeSpec& shape);

}  // namespace tv::sdl
