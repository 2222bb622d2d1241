#include "platform/gui/dispatch.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/engine/log.h"
#include "platform/gui/node.h"

namespace tv::gui {

namespace {
int depth = 0;
// Never destroyed: nodes may be released during static destruction.
std::vector<Node*>& pendingDeletes() {
    static auto* v = new std::vector<Node*>;
    return *v;
}
std::vector<std::function<void()>>& pendingWork() {
    static auto* v = new std::vector<std::function<void()>>;
    return *v;
}
std::vector<Handler<>>& observers() {
    static auto* v = new std::vector<Handler<>>;
    return *v;
}

void notifyObservers() {
    // Inside a scope, so what an observer releases waits for the flush; on
    // a copy, so an observer may add or remove observers.
    ++depth;
    const std::vector<Handler<>> now = observers();
    for (const Handler<>& observer : now) {
        if (std::find(observers().begin(), observers().end(), observer) == observers().end()) continue;
        try {
            observer();
        } catch (const std::exception& e) {
            engine::logf("ui: a dispatch observer failed: {}", e.what());
        }
    }
    --depth;
}
}  // namespace

void addDispatchObserver(Handler<> observer) {
    if (std::find(observers().begin(), observers().end(), observer) == observers().end())
        observers().push_back(std::move(observer));
}

void removeDispatchObserver(const Handler<>& observer) {
    std::erase(observers(), observer);
}

void removeDispatchObserversOf(const void* object) {
    std::erase_if(observers(), [object](const Handler<>& h) { return h.object() == object; });
}

DispatchScope::DispatchScope() {
    ++depth;
}

DispatchScope::~DispatchScope() {
    if (depth == 1 && !observers().empty()) notifyObservers();
    if (--depth == 0) detail::flushDeferred();
}

bool dispatching() {
    return depth > 0;
}

void deferUntilDispatchEnds(std::function<void()> fn) {
    if (depth > 0) {
        pendingWork().push_back(std::move(fn));
        return;
    }
    fn();
}

namespace detail {

void scheduleDelete(Node* node) {
    if (depth > 0) {
        pendingDeletes().push_back(node);
        return;
    }
    delete node;
}

void flushDeferred() {
    // Deferred work may release more nodes or defer more work; keep going
    // until both queues are empty, inside a scope so nothing frees under us.
    ++depth;
    while (!pendingWork().empty() || !pendingDeletes().empty()) {
        auto work = std::move(pendingWork());
        pendingWork().clear();
        for (auto& fn : work) {
            try {
                fn();
            } catch (const std::exception& e) {
                engine::logf("ui: deferred work failed: {}", e.what());
            }
        }
        auto nodes = std::move(pendingDeletes());
        pendingDeletes().clear();
        for (Node* n : nodes)
            delete n;
    }
    --depth;
}

void forgetPending() {
    pendingDeletes().clear();
    pendingWork().clear();
}

}  // namespace detail
}  // namespace tv::gui
