#pragma once
#include <cstddef>
#include <cstring>

#include <SDL2/SDL.h>

namespace tv::sdl {

// Whether two 32-bit surfaces hold the same pixels (their pitches may differ);
// a missing surface matches nothing.
inline bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

}  // namespace tv::sdl
