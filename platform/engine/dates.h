#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace tv::engine {

// Today's local date as the short date text "yyyy/M/d" (no leading zeros), the
// form daily limits compare. A fixed text replaces it for tests and scripts.
std::string todayShortDate();
void fixDate(std::optional<std::string> shortDate);

// The current UTC time; fixable for tests.
std::chrono::system_clock::time_point utcNow();
void fixUtcNow(std::optional<std::chrono::system_clock::time_point> now);

}  // namespace tv::engine
