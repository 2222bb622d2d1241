#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include <SDL2/SDL.h>

namespace tv::sdl {

// SDL_image, the game's PNG decoder and encoder and its SVG rasteriser. On
// the desktop it is opened by its soname only when something must really be
// decoded, rasterised or encoded: a start whose art all comes from the raster
// cache never maps it, nor the JPEG, TIFF and WebP libraries it pulls in. The
// web build links it statically and calls it directly.
//
// Each call opens the library first when it is not open yet and throws
// std::runtime_error naming it and its package when it cannot be opened; a
// failed decode or encode returns what SDL_image returns (null, -1) with the
// reason in SDL_GetError(). Safe to call from any thread.
class ImageCodec {
public:
    // The library the build found, by its soname.
    ImageCodec();
    // Another library by that name or path (a test's missing one).
    explicit ImageCodec(std::string soname);
    ~ImageCodec();
    ImageCodec(const ImageCodec&) = delete;
    ImageCodec& operator=(const ImageCodec&) = delete;

    SDL_Surface* loadSizedSvg(SDL_RWops* src, int width, int height);
    SDL_Surface* load(SDL_RWops* src, bool closeSource);
    int savePng(SDL_Surface* surface, SDL_RWops* dst, bool closeDestination);
    // The library's own version, SDL_VERSIONNUM-packed.
    uint32_t version();

    // Whether this process opened the library (and so mapped it).
    bool opened() const;
    // IMG_Quit when the library was initialised; the next call initialises it again.
    void quit();

private:
    void open();

    std::string soname_;
    mutable std::mutex mutex_;
    bool initialised_ = false;
    int (*init_)(int) = nullptr;
    void (*quit_)() = nullptr;
    const SDL_version* (*linkedVersion_)() = nullptr;
    SDL_Surface* (*loadSizedSvg_)(SDL_RWops*, int, int) = nullptr;
    SDL_Surface* (*load_)(SDL_RWops*, int) = nullptr;
    int (*savePng_)(SDL_Surface*, SDL_RWops*, int) = nullptr;
};

// The codec the game's images go through.
ImageCodec& imageCodec();

}  // namespace tv::sdl
