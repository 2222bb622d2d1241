#include "platform/sdl/screenshot.h"

#include <stdexcept>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>

namespace tv::sdl {

SurfacePtr readRendererPixels(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        throw std::runtime_error(fmt::format("cannot read the renderer's size: {}", SDL_GetError()));
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        throw std::runtime_error(fmt::format("cannot create a {}x{} surface: {}", w, h, SDL_GetError()));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
        0) {
        throw std::runtime_error(fmt::format("cannot read the rendered pixels: {}", SDL_GetError()));
    }
    return surface;
}

void savePng(SDL_Surface* surface, const std::filesystem::path& file) {
    if (file.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    if (IMG_SavePNG(surface, file.c_str()) != 0) {
        throw std::runtime_error(fmt::format("cannot write {}: {}", file.string(), IMG_GetError()));
    }
}

}  // namespace tv::sdl
