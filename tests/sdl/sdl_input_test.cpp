/*
 * Checks how InputTranslator turns single SDL events into the game's input actions. Small builders
 * fill in an SDL event, translate receives it with an InputContext holding the viewport, window
 * size, pointer and text-input flag, and describe flattens the result to a string that can be
 * compared. The mouse and finger tests run a whole sequence through one translator, because a
 * result there depends on the presses before it. The wheel and key tests take a new translator for
 * each case, so those cases can't influence one another.
 */
#include "platform/sdl/sdl_input.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

// Events are built by hand and SDL is never started: the translation must
// not need it.
namespace tv::sdl {
namespace {

// A hi-DPI window (two output pixels per window coordinate) wider than the
// design: the design area is scaled by 1.5 and has bars of 320 output pixels
// left and right. Window x 160 is the design's left edge, 400 its middle and
// 640 its right edge; window y 0 to 852 spans the design's height.
const Viewport kViewport = fitViewport(640, 1136, 1600, 1704, 800, 852);

// The 800 by 852 size must stay the window size given to fitViewport, or finger positions and
// pointer positions would map differently. The default pointer lands on round design numbers: x is
// (310 * 2 - 320) / 1.5 = 200 and y is 300 * 2 / 1.5 = 400.
InputContext context(bool textInput = false, int pointerX = 310, int pointerY = 300) {
    return InputContext{kViewport, 800, 852, pointerX, pointerY, textInput};
}

// Digits are named by their distance from Digit0, so this relies on the ten digit enumerators
// being consecutive and ascending. A key that is neither an arrow nor a digit would still print as
// some number.
std::string keyName(gui::Key key) {
    switch (key) {
        case gui::Key::Up: return "Up";
        case gui::Key::Down: return "Down";
        case gui::Key::Left: return "Left";
        case gui::Key::Right: return "Right";
        default: return std::to_string(static_cast<int>(key) - static_cast<int>(gui::Key::Digit0));
    }
}

// One line per action, coordinates to a tenth of a design pixel; "" for none.
std::string describe(const std::optional<input::Action>& action) {
    if (!action) return "";
    if (const auto* t = std::get_if<input::Touch>(&*action)) {
        const char* phase = t->phase == input::TouchPhase::Down   ? "down"
                            : t->phase == input::TouchPhase::Move ? "move"
                                                                  : "up";
        return fmt::format("{} {} ({:.1f}, {:.1f})", phase, t->id, t->x, t->y);
    }
    if (const auto* w = std::get_if<input::Wheel>(&*action))
        return fmt::format("wheel ({:.1f}, {:.1f}) {:.1f}", w->x, w->y, w->dy);
    if (const auto* k = std::get_if<input::Key>(&*action)) return "key " + keyName(k->key);
    if (std::holds_alternative<input::Back>(*action)) return "back";
    if (std::holds_alternative<input::Fullscreen>(*action)) return "fullscreen";
    if (const auto* text = std::get_if<input::Text>(&*action)) return "text " + text->utf8;
    // Reached by whatever alternative the checks above didn't match, so a new kind of action needs
    // its own check or it will be reported as a backspace.
    return "backspace";
}

// The parameter called which is the mouse button, while the event's own which field is the device
// and comes from mouse. Passing SDL_TOUCH_MOUSEID as the device marks the event as one SDL
// synthesised from a finger.
SDL_Event button(uint32_t type, int x, int y, uint8_t which = SDL_BUTTON_LEFT, uint32_t mouse = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.which = mouse;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y, uint32_t mouse = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = mouse;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, not as coordinates. An x of 0.2 is window
// x 160, the design's left edge, and a y of 0.25 is window y 213, which is 284 in the design.
SDL_Event finger(uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Passing SDL_KEYUP as the type gives the release of the same key, which must produce no action.
SDL_Event key(SDL_Keycode sym, bool repeat = false, uint32_t type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// One event of a sequence, with the action it must give in describe's notation; what is printed
// when the two differ.
struct Step {
    SDL_Event event;
    std::string expected;
    const char* what;
};

// The translator lives outside the loop so that held buttons and finger ids carry over from step
// to step. A mismatch doesn't stop the run, so one wrong step can make later ones fail too; read
// the first failure first.
void play(const std::vector<Step>& steps) {
    InputTranslator translator;
    for (const auto& step : steps)
        EXPECT_EQ(describe(translator.translate(step.event, context())), step.expected) << step.what;
}

// Moves count only between a press and its release, and another button or a synthesised event in
// between must not end or move the touch. The release over the bar keeps its position outside the
// design: (100 * 2 - 320) / 1.5 = -80, not clamped to 0.
TEST(InputTranslator, TheMouseIsTouchZeroWhileTheLeftButtonIsDown) {
    play({
        {motion(310, 300), "", "a pointer that only hovers"},
        {button(SDL_MOUSEBUTTONDOWN, 310, 300, SDL_BUTTON_RIGHT), "", "the right button"},
        {button(SDL_MOUSEBUTTONDOWN, 310, 300), "down 0 (200.0, 400.0)", "left button down"},
        {motion(160, 600), "move 0 (0.0, 800.0)", "dragged to the design's left edge"},
        {button(SDL_MOUSEBUTTONUP, 160, 600, SDL_BUTTON_RIGHT), "", "the right button let go"},
        {motion(400, 426, SDL_TOUCH_MOUSEID), "", "a motion SDL made up from a finger"},
        {button(SDL_MOUSEBUTTONUP, 100, 852), "up 0 (-80.0, 1136.0)", "let go over the letterbox bar"},
        {button(SDL_MOUSEBUTTONUP, 100, 852), "", "a second let-go"},
        {motion(310, 300), "", "hovering again"},
        {button(SDL_MOUSEBUTTONDOWN, 310, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), "", "a press made up from a finger"},
        {motion(310, 300), "", "nothing is down after a made-up press"},
    });
}

// Ids come from a running count rather than from the lowest free number. After touch 1 is lifted
// the next finger gets 3, and SDL finger 70 gets 4 when it returns, while finger 71 keeps 2
// throughout.
TEST(InputTranslator, FingersAreTouchesFromOneUpAndANewTouchNeverTakesAnOldId) {
    play({
        {finger(SDL_FINGERDOWN, 70, 0.5f, 0.5f), "down 1 (320.0, 568.0)", "first finger"},
        {finger(SDL_FINGERDOWN, 71, 0.2f, 0.25f), "down 2 (0.0, 284.0)", "second finger"},
        {button(SDL_MOUSEBUTTONDOWN, 310, 300), "down 0 (200.0, 400.0)", "the mouse beside them"},
        {finger(SDL_FINGERMOTION, 70, 0.8f, 1.0f), "move 1 (640.0, 1136.0)", "first finger moves"},
        {finger(SDL_FINGERUP, 70, 0.8f, 1.0f), "up 1 (640.0, 1136.0)", "first finger lifted"},
        {finger(SDL_FINGERDOWN, 72, 0.5f, 0.5f), "down 3 (320.0, 568.0)", "a third finger"},
        {finger(SDL_FINGERMOTION, 71, 0.5f, 0.5f), "move 2 (320.0, 568.0)", "second finger still 2"},
        {finger(SDL_FINGERDOWN, 70, 0.5f, 0.5f), "down 4 (320.0, 568.0)", "the first finger put down again"},
    });
}

// The position comes from the context's pointer, since the events built here carry none. The
// distance is minus 60 for each notch, with the sign turned round for a flipped wheel: -2 notches
// give 120, and half a flipped notch gives 30.
TEST(InputTranslator, TheWheelScrollsUnderThePointerSixtyDesignPixelsANotch) {
    struct Case {
        float notches;
        uint32_t direction;
        int pointerX, pointerY;
        const char* expected;
    };
    const Case cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, 310, 300, "wheel (200.0, 400.0) -60.0"},  // away from the user: up the content
        {-2, SDL_MOUSEWHEEL_NORMAL, 310, 300, "wheel (200.0, 400.0) 120.0"},
        {0.5f, SDL_MOUSEWHEEL_FLIPPED, 310, 300, "wheel (200.0, 400.0) 30.0"},  // natural scrolling
        {1, SDL_MOUSEWHEEL_NORMAL, 100, 852, "wheel (-80.0, 1136.0) -60.0"},   // over the bar
    };
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // The cast cuts half a notch to 0, so the 0.5 case passes only if the translator reads
        // preciseY.
        e.wheel.y = static_cast<int>(c.notches);
        e.wheel.preciseY = c.notches;
        e.wheel.direction = c.direction;
        InputTranslator translator;
        EXPECT_EQ(describe(translator.translate(e, context(false, c.pointerX, c.pointerY))), c.expected);
    }
}

// Text input changes the outcome for backspace, which acts only while a field has the focus;
// escape and digits give the same action either way.
TEST(InputTranslator, KeysScreensActOnAndTheBackKey) {
    struct Case {
        SDL_Event event;
        bool textInput;
        const char* expected;
    };
    const Case cases[] = {
        {key(SDLK_UP), false, "key Up"},
        {key(SDLK_DOWN), false, "key Down"},
        {key(SDLK_LEFT), false, "key Left"},
        {key(SDLK_RIGHT), false, "key Right"},
        {key(SDLK_0), false, "key 0"},
        {key(SDLK_1), false, "key 1"},
        {key(SDLK_8), false, "key 8"},
        {key(SDLK_9), false, "key 9"},
        {key(SDLK_KP_0), false, "key 0"},
        {key(SDLK_KP_1), false, "key 1"},
        {key(SDLK_KP_8), false, "key 8"},
        {key(SDLK_KP_9), false, "key 9"},
        {key(SDLK_3), true, "key 3"},  // the focused input hears it first, as the toolkit decides
        {key(SDLK_ESCAPE), false, "back"},
        {key(SDLK_AC_BACK), false, "back"},  // a phone's back button
        {key(SDLK_ESCAPE), true, "back"},
        {key(SDLK_F11), false, "fullscreen"},
        {key(SDLK_BACKSPACE), true, "backspace"},
        {key(SDLK_BACKSPACE), false, ""},  // not a back key
        {key(SDLK_ESCAPE, true), false, ""},  // a held key acts once
        {key(SDLK_UP, true), false, ""},
        {key(SDLK_BACKSPACE, true), true, ""},
        {key(SDLK_ESCAPE, false, SDL_KEYUP), false, ""},
        {key(SDLK_a), false, ""},
        {key(SDLK_RETURN), false, ""},
        {key(SDLK_KP_ENTER), false, ""},
        {key(SDLK_F10), false, ""},
    };
    for (const auto& c : cases) {
        InputTranslator translator;
        EXPECT_EQ(describe(translator.translate(c.event, context(c.textInput))), c.expected)
            << SDL_GetKeyName(c.event.key.keysym.sym) << " repeat " << int{c.event.key.repeat} << " text input "
            << c.textInput;
    }
}

// Both events are translated with text input on, so the draft is dropped for its event type and
// not for lack of a focused field.
TEST(InputTranslator, CommittedTextIsTypedAndTheInputMethodsDraftIsNot) {
    SDL_Event committed{};
    committed.type = SDL_TEXTINPUT;
    // The event stores its text in a fixed array; the size passed here bounds the copy and keeps
    // it null-terminated.
    SDL_strlcpy(committed.text.text, "守火人", sizeof(committed.text.text));
    SDL_Event draft{};
    draft.type = SDL_TEXTEDITING;
    SDL_strlcpy(draft.edit.text, "shouhuo", sizeof(draft.edit.text));
    InputTranslator translator;
    EXPECT_EQ(describe(translator.translate(committed, context(true))), "text 守火人");
    EXPECT_EQ(describe(translator.translate(draft, context(true))), "");
}

}  // namespace
}  // namespace tv::sdl
