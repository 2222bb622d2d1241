/*
 * Holds the process's one clock in a function-local static, created on first use and replaced
 * through setClock.
 */
#include "platform/engine/clock.h"

#include <chrono>

namespace tv::engine {

int64_t RealClock::nowMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::unique_ptr<Clock>& installedClock() {
    static std::unique_ptr<Clock> current = std::make_unique<RealClock>();
    return current;
}
}  // namespace

Clock& clock() {
    return *installedClock();
}

void setClock(std::unique_ptr<Clock> clock) {
    // Assigning destroys the previous clock, which invalidates references clock() returned
    // earlier.
    installedClock() = clock ? std::move(clock) : std::make_unique<RealClock>();
}

}  // namespace tv::engine
