#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/handler.h"

namespace tv::gui {

using TimerHandler = Handler<const std::any&>;

// Frame timers. A timer is known by its handler (object and method): adding a
// handler that already has a timer replaces its interval, repeat count and
// parameter and starts it over. repeat 0 calls it until it is removed; N > 0
// calls it N times and then removes it. Time comes only from advance(): when
// one frame is longer than the interval the handler still runs once in it.
class Timers {
public:
    // The root's timers.
    static Timers& inst();

    void add(double intervalSeconds, int repeat, TimerHandler handler, std::any param = {});
    bool exists(const TimerHandler& handler) const;
    // Removing a handler that has no timer does nothing.
    void remove(const TimerHandler& handler);
    // Removes every timer bound to `object` (for an object about to be freed).
    void removeObject(const void* object);
    void clear();
    size_t count() const;

    void advance(int64_t micros);
    // Microseconds until the next timer is due (0 when one is due now), none
    // when no timer runs.
    std::optional<int64_t> microsUntilNext() const;

private:
    struct Entry {
        TimerHandler handler;
        std::any param;
        int64_t interval = 0;
        int64_t elapsed = 0;
        int repeat = 0;
        int calls = 0;
        uint64_t generation = 0;  // moves on every (re)start
        bool removed = false;
    };
    std::shared_ptr<Entry> find(const TimerHandler& handler) const;
    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t generation_ = 0;
};

}  // namespace tv::gui
