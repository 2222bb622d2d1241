/*
 * Turns stored window settings into a usable size and position, and keeps a live window matched to
 * them. Before the window exists, storedWindow parses the texts and corrects them against the
 * displays. Afterwards two listeners drive WindowState: a settings change goes to apply, which
 * reads the new value back from the settings, and a lifecycle event goes to remember, which writes
 * the window's state out through the same text formats.
 */
#include "platform/sdl/window_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/lifecycle.h"
#include "platform/engine/number_text.h"
#include "platform/engine/settings.h"

namespace tv::sdl {
namespace {

namespace settings = engine::settings;

// Splits at the first separator, and both halves must parse: one bad number discards the pair, so
// callers never see half a value.
std::optional<SDL_Point> parsePair(std::string_view text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    auto a = engine::tryParseInt32(text.substr(0, at));
    auto b = engine::tryParseInt32(text.substr(at + 1));
    if (!a || !b) return std::nullopt;
    return SDL_Point{*a, *b};
}

// True when a good part of the window's title bar would be on a display.
bool onSomeDisplay(SDL_Point position, SDL_Point size) {
    // The grip is the window's top left corner, up to 100 by 40. Half of it must lie on a single
    // display: for a wide window that is 2000 of 4000, so hanging 50 off the left edge passes (50
    // * 40) and 51 does not (1960).
    const SDL_Rect grip{position.x, position.y, std::min(size.x, 100), 40};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{};
        SDL_Rect overlap{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&grip, &bounds, &overlap) &&
            overlap.w * overlap.h >= grip.w * grip.h / 2)
            return true;
    }
    return false;
}

}  // namespace

std::optional<SDL_Point> parseWindowSize(std::string_view text) {
    auto size = parsePair(text, 'x');
    // front() needs a non-empty text, which holds here because parsePair has already found an 'x'
    // in it.
    if (!size || size->x < 1 || size->y < 1 || text.front() == '+') return std::nullopt;
    return size;
}

std::optional<SDL_Point> parseWindowPosition(std::string_view text) {
    return parsePair(text, ',');
}

std::string windowSizeText(SDL_Point size) {
    return fmt::format("{}x{}", size.x, size.y);
}

std::string windowPositionText(SDL_Point position) {
    return fmt::format("{},{}", position.x, position.y);
}

StoredWindow storedWindow(SDL_Point minimumSize) {
    StoredWindow stored;
    stored.fullscreen = settings::flag(settings::kFullscreen, false);
    if (auto text = settings::text(settings::kWindowSize)) stored.size = parseWindowSize(*text);
    if (stored.size) {
        SDL_Rect usable{};
        // When the bounds of display 0 cannot be read, the stored size is not cut down, only
        // raised to the minimum below.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            stored.size->x = std::min(stored.size->x, usable.w);
            stored.size->y = std::min(stored.size->y, usable.h);
        }
        // Raised after the cut to the desktop, so the minimum wins where the two conflict: a
        // usable height of 700 with a minimum of 800 gives 800.
        stored.size->x = std::max(stored.size->x, minimumSize.x);
        stored.size->y = std::max(stored.size->y, minimumSize.y);
    }
    if (auto text = settings::text(settings::kWindowPosition)) stored.position = parseWindowPosition(*text);
    // Tested with the corrected size, since the grip's width depends on it; the minimum stands in
    // when no size was stored.
    if (stored.position && !onSomeDisplay(*stored.position, stored.size.value_or(minimumSize)))
        stored.position.reset();
    return stored;
}

WindowState::WindowState(SDL_Window* window) : window_(window) {
    // Both callbacks hold this object's address, so the destructor has to remove them before the
    // object goes.
    settingsListener_ = settings::addListener([this](std::string_view name) { apply(name); });
    lifecycleListener_ = engine::addLifecycleListener([this](engine::LifecycleEvent event) {
        if (event != engine::LifecycleEvent::Foreground) remember();
    });
}

WindowState::~WindowState() {
    settings::removeListener(settingsListener_);
    engine::removeLifecycleListener(lifecycleListener_);
}

bool WindowState::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the mode set by apply counts as
    // fullscreen too.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowState::toggleFullscreen() {
    // The opposite is taken from the window itself, not from the stored flag, which may differ
    // from it.
    settings::setFlag(settings::kFullscreen, !fullscreen());
}

void WindowState::remember() {
    // Stored before the early return below, so the flag is kept even when size and position are
    // left alone.
    settings::setFlag(settings::kFullscreen, fullscreen());
    // Fullscreen, maximised or minimised, the window is not the size the
    // player gave it.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_Point size{}, position{};
    SDL_GetWindowSize(window_, &size.x, &size.y);
    SDL_GetWindowPosition(window_, &position.x, &position.y);
    settings::setText(settings::kWindowSize, windowSizeText(size));
    settings::setText(settings::kWindowPosition, windowPositionText(position));
}

void WindowState::apply(std::string_view name) {
    if (name == settings::kFullscreen) {
        const bool wanted = settings::flag(settings::kFullscreen, false);
        // Acting only on a difference, here and in the branches below, means values that
        // remember() took from the window cause no further window calls.
        if (wanted == fullscreen()) return;
        SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // A size or place chosen while fullscreen is taken on leaving it.
        if (!wanted) {
            // These calls come after the switch because both branches do nothing while the window
            // is still fullscreen.
            apply(settings::kWindowSize);
            apply(settings::kWindowPosition);
        }
    } else if (name == settings::kWindowSize) {
        auto text = settings::text(name);
        auto size = text ? parseWindowSize(*text) : std::nullopt;
        if (!size || fullscreen()) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != size->x || h != size->y) SDL_SetWindowSize(window_, size->x, size->y);
    } else if (name == settings::kWindowPosition) {
        auto text = settings::text(name);
        auto position = text ? parseWindowPosition(*text) : std::nullopt;
        if (!position || fullscreen()) return;
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        if (x != position->x || y != position->y) SDL_SetWindowPosition(window_, position->x, position->y);
    }
}

}  // namespace tv::sdl
