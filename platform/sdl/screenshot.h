#pragma once
#include <filesystem>

#include <SDL2/SDL.h>

#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// The renderer's current output as a surface. Read it after drawing a frame
// and before presenting it: after a present the back buffer is undefined.
// ARGB8888 unless another 32-bit format is asked for: kPngPixels is the one
// the PNG writer takes as it stands, with no converted copy of the frame.
inline constexpr uint32_t kPngPixels = SDL_PIXELFORMAT_RGBA32;
SurfacePtr readRendererPixels(SDL_Renderer* renderer, uint32_t format = SDL_PIXELFORMAT_ARGB8888);

// Writes a surface as PNG, creating the folders, all or nothing (see
// engine::writeFileAtomically); throws std::runtime_error naming the file and
// the system's reason.
void savePng(SDL_Surface* surface, const std::filesystem::path& file);

}  // namespace tv::sdl
