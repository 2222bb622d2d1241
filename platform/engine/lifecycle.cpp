/*
 * Keeps a process-wide list of lifecycle listeners and passes events to them. The id given on
 * adding is the handle for removal. A notification walks a copy, so listeners may change the list
 * meanwhile.
 */
#include "platform/engine/lifecycle.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace tv::engine {
namespace {

struct Entry {
    int id;
    LifecycleListener listener;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

// Not reset by a clear, so an old id does not match a newer listener.
int nextId = 1;

}  // namespace

int addLifecycleListener(LifecycleListener listener) {
    int id = nextId++;
    entries().push_back({id, std::move(listener)});
    return id;
}

size_t lifecycleListenerCount() {
    return entries().size();
}

void removeLifecycleListener(int id) {
    std::erase_if(entries(), [id](const Entry& e) { return e.id == id; });
}

void notifyLifecycle(LifecycleEvent event) {
    // A copy, so a listener that removes itself does not disturb this round.
    auto snapshot = entries();
    // A listener added during the round first hears the next event; one removed by an earlier
    // listener still hears this one.
    for (auto& e : snapshot) {
        try {
            e.listener(event);
        } catch (const std::exception& error) {
            logf("lifecycle listener failed: {}", error.what());
        }
    }
}

void clearLifecycleListeners() {
    entries().clear();
}

}  // namespace tv::engine
