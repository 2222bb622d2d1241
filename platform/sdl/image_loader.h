#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/raster_cache.h"
#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// Loads an image file into a surface at the size it will be drawn: an SVG is
// rasterised at exactly width x height (so it stays crisp at any scale), a
// bitmap (PNG) is decoded and scaled to it. Either comes from the raster cache
// when one is set (raster_cache.h). Throws std::runtime_error naming the file
// when it cannot be read. `keep` says whether a raster the cache has to make
// is stored there.
SurfacePtr loadImage(const std::filesystem::path& file, int width, int height,
                     RasterCache::Keep keep = RasterCache::Keep::Stored);

// The PNG (or other bitmap SDL_image reads) `bytes` decoded into ARGB8888
// and scaled to width x height (kept at its own size when scaling fails);
// `source` names it in the error thrown when it cannot be read.
SurfacePtr decodeBitmap(std::string_view bytes, int width, int height, const std::filesystem::path& source);

// The SVG text `svg` rasterised to fit width x height; `source` names it in
// the error thrown when it cannot be read.
SurfacePtr rasteriseSvg(std::string_view svg, int width, int height, const std::filesystem::path& source);

bool isSvg(const std::filesystem::path& file);

// The bytes of an art file; throws std::runtime_error naming it when it
// cannot be read.
std::string readArt(const std::filesystem::path& file);

// An SVG that is nothing but one rectangle filling its whole view in one flat
// colour (a veil that dims the screen) looks the same at every size: the
// colour its pixels are rasterised to (straight alpha), so it can be drawn as
// a small strip repeated instead of a full-size raster. Nothing for any other
// SVG, or one that cannot be read.
std::optional<SDL_Color> flatSvgColour(std::string_view svg);

}  // namespace tv::sdl
