#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

namespace tv::sdl {

// "640x1136" and "-20,300" as the settings store them; anything else (a
// missing part, a sign on a size, trailing text, a size below 1) is none.
std::optional<SDL_Point> parseWindowSize(std::string_view text);
std::optional<SDL_Point> parseWindowPosition(std::string_view text);
std::string windowSizeText(SDL_Point size);
std::string windowPositionText(SDL_Point position);

// What the window was like when the game last ended, read before the window
// is created, so it opens that way rather than jumping there. A size larger
// than the desktop is fitted into it, and a position that would put the
// window off every display is left to the system.
struct StoredWindow {
    std::optional<SDL_Point> size;
    std::optional<SDL_Point> position;
    bool fullscreen = false;
};
StoredWindow storedWindow(SDL_Point minimumSize);

// Keeps the window and its settings in step for the window's life: the
// settings' changes (the settings popup, F11) are applied to the window as
// they are written, and the window's size, position and fullscreen are stored
// when the game goes to the background or quits (not on every move, which
// would commit the store many times a second during a drag). The windowed
// size and position are kept while fullscreen, so leaving it goes back there.
class WindowState {
public:
    explicit WindowState(SDL_Window* window);
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    // F11: stores the other state; the settings listener applies it.
    void toggleFullscreen();
    bool fullscreen() const;
    // Writes what the window is like now into the settings.
    void remember();

private:
    void apply(std::string_view name);

    SDL_Window* window_;
    int settingsListener_ = 0;
    int lifecycleListener_ = 0;
};

}  // namespace tv::sdl
