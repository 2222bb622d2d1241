#pragma once
#include <functional>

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

namespace detail {
void scheduleDelete(Node* node);
// Frees what is pending now (Root::reset uses it).
void flushDeferred();
void forgetPending();
}  // namespace detail

}  // namespace tv::gui
