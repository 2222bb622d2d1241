/*
 * Asks the X server for the window's icon property and copies it out before freeing Xlib's buffer.
 * Without TV_HAVE_X11 the result is always empty.
 */
#include "sdl/net_wm_icon.h"

#ifdef TV_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tv::sdl {

std::vector<unsigned long> netWmIcon([[maybe_unused]] SDL_Window* window) {
    std::vector<unsigned long> values;
#ifdef TV_HAVE_X11
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return values;
    Display* display = info.info.x11.display;
    Atom atom = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so at most 1,048,576 values are read.
    if (XGetWindowProperty(display, info.info.x11.window, atom, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success && data) {
        // Format 32 comes back as longs, whatever their width.
        auto* longs = reinterpret_cast<unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
#endif
    return values;
}

}  // namespace tv::sdl
