#pragma once
#include <vector>

#include <SDL2/SDL.h>

namespace tv::sdl {

// What the X window manager reads as the window's icon (_NET_WM_ICON): the
// width, the height, then the ARGB pixels. Empty when the window is not an
// X11 window or holds no icon. Apart from the tests that use it, because
// Xlib's macros (None, Status, Bool) break the test framework's headers.
std::vector<unsigned long> netWmIcon(SDL_Window* window);

}  // namespace tv::sdl
