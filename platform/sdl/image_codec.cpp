/*
 * Binds SDL_image's entry points to function pointers and routes decoding, rasterising and
 * encoding through them. Each of those calls, and the version query, goes through open(), which
 * binds the pointers once and runs IMG_Init if needed. Binding and initialisation are separate
 * states under one mutex, so quit() can undo the second and leave the library bound.
 */
#include "platform/sdl/image_codec.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include "platform/engine/log.h"

namespace tv::sdl {

#ifndef TV_SDL_IMAGE_SONAME
#define TV_SDL_IMAGE_SONAME ""  // linked in: nothing is opened by name
#endif

ImageCodec::ImageCodec() : ImageCodec(TV_SDL_IMAGE_SONAME) {}

ImageCodec::ImageCodec(std::string soname) : soname_(std::move(soname)) {}

// The library stays mapped until the process ends: surfaces it made may
// outlive this object, and unloading buys nothing at exit.
ImageCodec::~ImageCodec() = default;

void ImageCodec::open() {
    std::lock_guard lock(mutex_);
    if (!loadSizedSvg_) {
#ifdef __EMSCRIPTEN__
        // Linked in statically: nothing to open.
        init_ = &IMG_Init;
        quit_ = &IMG_Quit;
        linkedVersion_ = &IMG_Linked_Version;
        loadSizedSvg_ = &IMG_LoadSizedSVG_RW;
        load_ = &IMG_Load_RW;
        savePng_ = &IMG_SavePNG_RW;
#else
        void* handle = SDL_LoadObject(soname_.c_str());
        if (!handle)
            throw std::runtime_error(fmt::format("cannot open the image library {} (Debian package {}): {}",
                                                 soname_, TV_SDL_IMAGE_PACKAGE, SDL_GetError()));
        bool missing = false;
        // `fn` is a reference to a member pointer, so its reference is stripped to get the type to
        // cast to. A failed lookup sets `missing` and the rest are still tried.
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(handle, name));
            missing = missing || !fn;
        };
        bind(init_, "IMG_Init");
        bind(quit_, "IMG_Quit");
        bind(linkedVersion_, "IMG_Linked_Version");
        bind(load_, "IMG_Load_RW");
        bind(savePng_, "IMG_SavePNG_RW");
        bind(loadSizedSvg_, "IMG_LoadSizedSVG_RW");  // last: it marks the library as bound
        if (missing) {
            // Copied before the unload, which may replace SDL's error text. Clearing loadSizedSvg_
            // makes the next call try again; the other pointers are left stale, but initialised_
            // is still false, so quit() won't call through them.
            const std::string why = SDL_GetError();
            loadSizedSvg_ = nullptr;
            SDL_UnloadObject(handle);
            throw std::runtime_error(fmt::format("the image library {} is too old (SDL_image 2.6 or later is needed): {}",
                                                 soname_, why));
        }
#endif
    }
    if (!initialised_) {
        // PNG support is built into Debian's library; this only reports it.
        if ((init_(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) engine::logf("IMG_Init: {}", SDL_GetError());
        // Set even when PNG support was not reported, so the message is not logged on each call.
        initialised_ = true;
    }
}

// Leaves `src` open on success and on failure; the caller closes it.
SDL_Surface* ImageCodec::loadSizedSvg(SDL_RWops* src, int width, int height) {
    open();
    return loadSizedSvg_(src, width, height);
}

SDL_Surface* ImageCodec::load(SDL_RWops* src, bool closeSource) {
    try {
        open();
    } catch (...) {
        // load_ never receives the source when open() throws, so the promise to close it is kept
        // here.
        if (closeSource && src) SDL_RWclose(src);
        throw;
    }
    return load_(src, closeSource ? 1 : 0);
}

int ImageCodec::savePng(SDL_Surface* surface, SDL_RWops* dst, bool closeDestination) {
    try {
        open();
    } catch (...) {
        if (closeDestination && dst) SDL_RWclose(dst);
        throw;
    }
    return savePng_(surface, dst, closeDestination ? 1 : 0);
}

uint32_t ImageCodec::version() {
    open();
    const SDL_version* v = linkedVersion_();
    // Packed as major * 1000 + minor * 100 + patch: 2.6.3 gives 2603.
    return SDL_VERSIONNUM(v->major, v->minor, v->patch);
}

bool ImageCodec::opened() const {
    std::lock_guard lock(mutex_);
    // Stays true after quit(), which keeps the pointers.
    return loadSizedSvg_ != nullptr;
}

void ImageCodec::quit() {
    std::lock_guard lock(mutex_);
    if (initialised_ && quit_) quit_();
    initialised_ = false;
}

ImageCodec& imageCodec() {
    static ImageCodec codec;
    return codec;
}

}  // namespace tv::sdl
