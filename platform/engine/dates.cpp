/*
 * Answers from the system clock unless an override is set. The local date text and the UTC instant
 * have separate overrides, so fixing one leaves the other running.
 */
#include "platform/engine/dates.h"

#include <ctime>

#include <fmt/format.h>

namespace tv::engine {

namespace {
std::optional<std::string>& fixedDate() {
    static std::optional<std::string> date;
    return date;
}
std::optional<std::chrono::system_clock::time_point>& fixedNow() {
    static std::optional<std::chrono::system_clock::time_point> now;
    return now;
}
}  // namespace

std::string todayShortDate() {
    if (fixedDate()) {
        return *fixedDate();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 124, 0 and 5 give "2024/1/5".
    return fmt::format("{}/{}/{}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void fixDate(std::optional<std::string> shortDate) {
    fixedDate() = std::move(shortDate);
}

std::chrono::system_clock::time_point utcNow() {
    return fixedNow() ? *fixedNow() : std::chrono::system_clock::now();
}

void fixUtcNow(std::optional<std::chrono::system_clock::time_point> now) {
    // nullopt goes back to the system clock.
    fixedNow() = now;
}

}  // namespace tv::engine
