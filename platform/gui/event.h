#pragma once
#include <any>
#include <string>
#include <string_view>

#include "platform/gui/handler.h"

namespace tv::gui {

class Node;

// The event names the toolkit itself fires. Any other name can be used with
// Node::addEventListener / dispatchEvent ("onDrop" is the game's drop event).
namespace events {
inline constexpr std::string_view Click = "onClick";
inline constexpr std::string_view ClickItem = "onClickItem";  // on a list, after it selected the item
inline constexpr std::string_view DragStart = "onDragStart";
inline constexpr std::string_view DragEnd = "onDragEnd";
inline constexpr std::string_view Drop = "onDrop";
inline constexpr std::string_view FocusIn = "onFocusIn";
inline constexpr std::string_view Changed = "onChanged";  // a text input's typed text changed
inline constexpr std::string_view KeyDown = "onKeyDown";  // data: the Key pressed
}  // namespace events

// The keys a screen can act on; the host turns the keyboard's codes into these
// and leaves the rest (the back key goes to the app loop).
enum class Key {
    Up,
    Down,
    Left,
    Right,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

// What a listener receives. `sender` is always the object the listener was
// registered on, so a handler shared by many buttons reads its button (and its
// user data) from here even when the touch landed on a label inside it.
// `initiator` is where the event started: for a click the innermost object
// under the finger, for dispatchEvent whatever the caller passed.
struct EventContext {
    std::string type;
    Node* sender = nullptr;
    Node* initiator = nullptr;
    std::any data;  // ClickItem: the item (Node*); dispatchEvent: the caller's data
    int touchId = -1;

    // Stops the event from reaching the ancestors of the current sender.
    void stopPropagation() { stopped_ = true; }
    bool propagationStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

using EventHandler = Handler<EventContext&>;

}  // namespace tv::gui
