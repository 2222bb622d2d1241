#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <SDL2/SDL_events.h>

#include "platform/gui/event.h"
#include "platform/sdl/viewport.h"

namespace tv::sdl {

// What one SDL event asks of the toolkit or the engine. Positions are in
// design coordinates.
namespace input {

enum class TouchPhase { Down, Move, Up };

// The mouse is touch 0; fingers are touches from 1 up.
struct Touch {
    TouchPhase phase;
    int id;
    float x;
    float y;
};
// Scrolls what lies under (x, y) by dy design pixels (positive: down the content).
struct Wheel {
    float x;
    float y;
    float dy;
};
// An arrow or a digit, for the panel in front.
struct Key {
    gui::Key key;
};
// Escape, or a phone's back button: the engine's back key.
struct Back {};
// F11.
struct Fullscreen {};
// Text the input method committed, for the focused text input.
struct Text {
    std::string utf8;
};
struct Backspace {};

using Action = std::variant<Touch, Wheel, Key, Back, Fullscreen, Text, Backspace>;

}  // namespace input

// What translating an event needs besides the event, read by the host for
// each one: fingers arrive as fractions of the window, and a wheel event says
// nothing of where the pointer is.
struct InputContext {
    const Viewport& viewport;
    int windowWidth;
    int windowHeight;
    // The pointer, in window coordinates.
    int pointerX;
    int pointerY;
    // Whether a focused text input takes typing (Backspace then edits it).
    bool textInput;
};

// SDL's keys, mouse, fingers, wheel and typing turned into the toolkit's
// input: at most one action per event, none for events that are not input
// or that no screen acts on. It keeps only what it must remember between
// events (whether the left button is down, which touch id each finger got)
// and calls no SDL function, so events built by hand can be fed to it
// without SDL started. The window's and the phone's lifecycle stay with the
// host, as does carrying out the actions.
class InputTranslator {
public:
    std::optional<input::Action> translate(const SDL_Event& event, const InputContext& context);

private:
    std::optional<input::Action> keyboard(const SDL_Event& e, const InputContext& c) const;
    std::optional<input::Action> mouse(const SDL_Event& e, const InputContext& c);
    input::Touch finger(const SDL_TouchFingerEvent& e, const InputContext& c);

    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace tv::sdl
