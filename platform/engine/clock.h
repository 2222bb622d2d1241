#pragma once
#include <cstdint>
#include <memory>

namespace tv::engine {

// Monotonic time in whole microseconds. The app loop reads it to pace frames;
// tests and the automation console install a VirtualClock so every run is
// reproducible.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMicros() const = 0;
};

class RealClock final : public Clock {
public:
    int64_t nowMicros() const override;
};

// Advances only when told to.
class VirtualClock final : public Clock {
public:
    int64_t nowMicros() const override { return now_; }
    void advance(int64_t micros) { now_ += micros; }

private:
    int64_t now_ = 0;
};

// The process-wide clock; a RealClock until something else is installed.
Clock& clock();
void setClock(std::unique_ptr<Clock> clock);

}  // namespace tv::engine
