#pragma once
#include <filesystem>

#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// Loads an image file into a surface at the size it will be drawn: an SVG is
// rasterised at exactly width x height (so it stays crisp at any scale), a
// bitmap (PNG) is loaded as it is and scaled when drawn. Throws
// std::runtime_error naming the file when it cannot be read.
SurfacePtr loadImage(const std::filesystem::path& file, int width, int height);

bool isSvg(const std::filesystem::path& file);

}  // namespace tv::sdl
