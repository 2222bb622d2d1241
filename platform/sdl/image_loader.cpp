#include "platform/sdl/image_loader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>

namespace tv::sdl {

bool isSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

SurfacePtr loadImage(const std::filesystem::path& file, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) throw std::runtime_error(fmt::format("cannot open image {}: {}", file.string(), SDL_GetError()));
    SurfacePtr loaded;
    if (isSvg(file)) {
        loaded.reset(IMG_LoadSizedSVG_RW(rw, std::max(width, 1), std::max(height, 1)));
        SDL_RWclose(rw);
    } else {
        loaded.reset(IMG_Load_RW(rw, 1));
    }
    if (!loaded)
        throw std::runtime_error(fmt::format("cannot read image {}: {}", file.string(), IMG_GetError()));
    return loaded;
}

}  // namespace tv::sdl
