#pragma once
#include <filesystem>

#include <SDL2/SDL.h>

#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// The renderer's current output as a surface. Read it after drawing a frame
// and before presenting it: after a present the back buffer is undefined.
SurfacePtr readRendererPixels(SDL_Renderer* renderer);

// Writes a surface as PNG, creating the folders, all or nothing (see
// engine::writeFileAtomically); throws std::runtime_error naming the file and
// the system's reason.
void savePng(SDL_Surface* surface, const std::filesystem::path& file);

}  // namespace tv::sdl
