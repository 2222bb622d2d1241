#pragma once
#include <functional>

#include "platform/gui/handler.h"

namespace tv::gui {

class Node;

// Everything that calls game code from the toolkit (touch input, a frame's
// timers and transitions, dispatchEvent) runs inside a DispatchScope. Nodes
// released inside it are freed, and deferred work run, only when the outermost
// scope ends, so no handler ever returns into freed memory.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

bool dispatching();
// Runs fn at the end of the current dispatch, or now when there is none.
void deferUntilDispatchEnds(std::function<void()> fn);

// Observers of "something may have changed": each is called at the end of
// every outermost dispatch (a touch, a click, a frame's timers and
// transitions), before the deferred work. A screen that shows a value some
// other screen or rule changes (the camp's firewood, which the board's fights,
// the hotpot and the sign-in change without telling anyone) compares it there
// and redraws only when it moved. It costs nothing while the program sleeps:
// no dispatch, no call. Adding the same handler twice keeps one.
void addDispatchObserver(Handler<> observer);
void removeDispatchObserver(const Handler<>& observer);
// Every observer bound to `object`: for owners dropped without being told.
void removeDispatchObserversOf(const void* object);

namespace detail {
void scheduleDelete(Node* node);
// Frees what is pending now (Root::reset uses it).
void flushDeferred();
void forgetPending();
}  // namespace detail

}  // namespace tv::gui
