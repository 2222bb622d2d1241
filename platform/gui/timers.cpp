#include "platform/gui/timers.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/app_loop.h"
#include "platform/gui/dispatch.h"
#include "platform/gui/root.h"

namespace tv::gui {

Timers& Timers::inst() {
    // One set for the process, like the root; Root::reset clears it.
    static auto* timers = new Timers;
    return *timers;
}

std::shared_ptr<Timers::Entry> Timers::find(const TimerHandler& handler) const {
    for (auto& e : entries_)
        if (!e->removed && e->handler == handler) return e;
    return nullptr;
}

void Timers::add(double intervalSeconds, int repeat, TimerHandler handler, std::any param) {
    if (!handler) return;
    auto entry = find(handler);
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        entries_.push_back(entry);
    }
    // Up to about eleven days; beyond that the microsecond count would overflow.
    double seconds = std::isfinite(intervalSeconds) ? std::clamp(intervalSeconds, 0.0, 1e6) : 0.0;
    entry->interval = std::llround(seconds * 1e6);
    entry->repeat = std::max(0, repeat);
    entry->param = std::move(param);
    entry->elapsed = 0;
    entry->calls = 0;
    entry->generation = ++generation_;
}

bool Timers::exists(const TimerHandler& handler) const {
    return find(handler) != nullptr;
}

void Timers::remove(const TimerHandler& handler) {
    if (auto e = find(handler)) e->removed = true;
    std::erase_if(entries_, [](auto& e) { return e->removed; });
}

void Timers::removeObject(const void* object) {
    if (!object) return;
    for (auto& e : entries_)
        if (e->handler.object() == object) e->removed = true;
    std::erase_if(entries_, [](auto& e) { return e->removed; });
}

void Timers::clear() {
    for (auto& e : entries_)
        e->removed = true;
    entries_.clear();
}

size_t Timers::count() const {
    return entries_.size();
}

void Timers::advance(int64_t micros) {
    DispatchScope scope;
    // Timers added or restarted by a handler during this frame wait for the next.
    uint64_t frameGeneration = generation_;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->removed || e->generation > frameGeneration) continue;
        e->elapsed += micros;
        if (e->elapsed < e->interval) continue;
        // One call per frame however long the frame was; the rest of the
        // frame carries over unless it is itself a whole interval or more.
        e->elapsed -= e->interval;
        if (e->elapsed >= e->interval) e->elapsed = 0;
        ++e->calls;
        if (e->repeat > 0 && e->calls >= e->repeat)
            e->removed = true;  // before the call, so the handler may add itself again
        TimerHandler handler = e->handler;
        std::any param = e->param;
        // Each timer is an event of its own: one that throws is logged and
        // the others still run this frame.
        engine::guardEvent("frame timer", [&] { handler(param); });
    }
    std::erase_if(entries_, [](auto& e) { return e->removed; });
}

std::optional<int64_t> Timers::microsUntilNext() const {
    std::optional<int64_t> best;
    for (auto& e : entries_) {
        if (e->removed) continue;
        int64_t left = std::max<int64_t>(0, e->interval - e->elapsed);
        if (!best || left < *best) best = left;
    }
    return best;
}

}  // namespace tv::gui
