#include "platform/sdl/sdl_input.h"

#include <SDL2/SDL.h>

namespace tv::sdl {
namespace {

constexpr float kWheelStep = 60;  // design pixels per wheel notch

// The keys a screen can act on: the arrows and the digits of either row.
std::optional<gui::Key> toolkitKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_UP: return gui::Key::Up;
        case SDLK_DOWN: return gui::Key::Down;
        case SDLK_LEFT: return gui::Key::Left;
        case SDLK_RIGHT: return gui::Key::Right;
        case SDLK_KP_0: return gui::Key::Digit0;
        default: break;
    }
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<gui::Key>(static_cast<int>(gui::Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<gui::Key>(static_cast<int>(gui::Key::Digit1) + (code - SDLK_KP_1));
    return std::nullopt;
}

input::Touch touchAt(input::TouchPhase phase, int id, double windowX, double windowY, const Viewport& v) {
    auto p = v.windowToDesign(windowX, windowY);
    return {phase, id, static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

std::optional<input::Action> InputTranslator::translate(const SDL_Event& e, const InputContext& c) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            return keyboard(e, c);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return mouse(e, c);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return finger(e.tfinger, c);
        default:
            return std::nullopt;
    }
}

std::optional<input::Action> InputTranslator::keyboard(const SDL_Event& e, const InputContext& c) const {
    if (e.type == SDL_KEYDOWN) {
        if (e.key.repeat) return std::nullopt;
        const SDL_Keycode sym = e.key.keysym.sym;
        if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) return input::Back{};
        if (sym == SDLK_F11) return input::Fullscreen{};
        if (auto key = toolkitKey(sym)) return input::Key{*key};
        // Without a focused input Backspace means nothing; it is not a back key.
        if (sym == SDLK_BACKSPACE && c.textInput) return input::Backspace{};
    } else if (e.type == SDL_TEXTINPUT) {
        return input::Text{e.text.text};
    }
    // SDL_TEXTEDITING: the input method shows its own candidate window next
    // to the rectangle the host gave it; the committed text arrives as
    // SDL_TEXTINPUT.
    return std::nullopt;
}

// The left button is touch 0; the wheel scrolls what lies under the pointer.
// Mouse events SDL makes up from fingers are left to the fingers.
std::optional<input::Action> InputTranslator::mouse(const SDL_Event& e, const InputContext& c) {
    using input::TouchPhase;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            mouseDown_ = true;
            return touchAt(TouchPhase::Down, 0, e.button.x, e.button.y, c.viewport);
        case SDL_MOUSEMOTION:
            if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
            return touchAt(TouchPhase::Move, 0, e.motion.x, e.motion.y, c.viewport);
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_ || e.button.which == SDL_TOUCH_MOUSEID)
                break;
            mouseDown_ = false;
            return touchAt(TouchPhase::Up, 0, e.button.x, e.button.y, c.viewport);
        case SDL_MOUSEWHEEL: {
            auto p = c.viewport.windowToDesign(c.pointerX, c.pointerY);
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            return input::Wheel{static_cast<float>(p.x), static_cast<float>(p.y), -notches * kWheelStep};
        }
        default:
            break;
    }
    return std::nullopt;
}

// Fingers get touch ids from 1 up (0 is the mouse) for as long as they touch.
input::Touch InputTranslator::finger(const SDL_TouchFingerEvent& e, const InputContext& c) {
    using input::TouchPhase;
    auto [it, fresh] = fingers_.try_emplace(e.fingerId, 0);
    if (fresh) it->second = nextFinger_++;
    const int id = it->second;
    const TouchPhase phase = e.type == SDL_FINGERDOWN     ? TouchPhase::Down
                             : e.type == SDL_FINGERMOTION ? TouchPhase::Move
                                                          : TouchPhase::Up;
    if (e.type == SDL_FINGERUP) fingers_.erase(it);
    return touchAt(phase, id, e.x * c.windowWidth, e.y * c.windowHeight, c.viewport);
}

}  // namespace tv::sdl
