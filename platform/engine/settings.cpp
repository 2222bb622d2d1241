#include "platform/engine/settings.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

namespace tv::engine::settings {

namespace {

struct Entry {
    int id;
    Listener listener;
};

// Never destroyed: a screen held by a static registry removes its listener
// from its destructor at exit, after a plain static here would be gone.
std::vector<Entry>& listeners() {
    static auto* all = new std::vector<Entry>;
    return *all;
}

void notify(std::string_view name) {
    // A copy, so a listener may add or remove listeners while it runs.
    const std::vector<Entry> current = listeners();
    // A listener removed during this round is still called, one added is not. Each has its own
    // try, so one failure does not silence the rest.
    for (const auto& entry : current) {
        try {
            entry.listener(name);
        } catch (const std::exception& e) {
            logf("setting {}: a listener failed: {}", name, e.what());
        }
    }
}

}  // namespace

bool flag(std::string_view name, bool fallback) {
    const auto value = prefs().setting(name);
    if (value == "1") {
        return true;
    }
    if (value == "0") {
        return false;
    }
    return fallback;
}

void setFlag(std::string_view name, bool value) {
    setText(name, value ? "1" : "0");
}

std::optional<std::string> text(std::string_view name) {
    return prefs().setting(name);
}

void setText(std::string_view name, std::string_view value) {
    // A missing setting equals no text, so even a first write of "" is stored and announced.
    if (prefs().setting(name) == value) {
        return;
    }
    prefs().setSetting(name, value);
    notify(name);
}

int addListener(Listener listener) {
    static int nextId = 0;
    // Ids start at 1 and are not reused, even after clearListeners().
    listeners().push_back({++nextId, std::move(listener)});
    return nextId;
}

void removeListener(int id) {
    std::erase_if(listeners(), [id](const Entry& e) { return e.id == id; });
}

size_t listenerCount() {
    return listeners().size();
}

void clearListeners() {
    listeners().clear();
}

}  // namespace tv::engine::settings
