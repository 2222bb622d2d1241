#pragma once
#include <SDL2/SDL.h>

#include "platform/engine/app_loop.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/viewport.h"

namespace tv::sdl {

// Draws the engine's error screen over the design area: a dark page with the
// player's message in Chinese and, smaller, the technical text to report.
// It needs nothing from the toolkit, so it still works when the game's own
// screens could not be built.
void drawErrorScreen(SDL_Renderer* renderer, TextureCache& textures, const Viewport& viewport,
                     const engine::ErrorScreen& error);

}  // namespace tv::sdl
