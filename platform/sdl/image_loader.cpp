#include "platform/sdl/image_loader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include "platform/sdl/raster_cache.h"

namespace tv::sdl {

bool isSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

SurfacePtr rasteriseSvg(std::string_view svg, int width, int height, const std::filesystem::path& source) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw)
        throw std::runtime_error(fmt::format("cannot read image {}: {}", source.string(), SDL_GetError()));
    SurfacePtr loaded(IMG_LoadSizedSVG_RW(rw, std::max(width, 1), std::max(height, 1)));
    SDL_RWclose(rw);
    if (!loaded)
        throw std::runtime_error(fmt::format("cannot read image {}: {}", source.string(), IMG_GetError()));
    return loaded;
}

SurfacePtr loadImage(const std::filesystem::path& file, int width, int height) {
    if (isSvg(file)) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error(
                fmt::format("cannot open image {}: {}", file.string(), std::strerror(errno)));
        std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) throw std::runtime_error(fmt::format("cannot read image {}", file.string()));
        if (RasterCache* cache = rasterCache()) return cache->load(svg, width, height, file);
        return rasteriseSvg(svg, width, height, file);
    }
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) throw std::runtime_error(fmt::format("cannot open image {}: {}", file.string(), SDL_GetError()));
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded)
        throw std::runtime_error(fmt::format("cannot read image {}: {}", file.string(), IMG_GetError()));
    return loaded;
}

}  // namespace tv::sdl
