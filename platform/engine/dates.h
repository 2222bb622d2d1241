#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace tv::engine {

// Today's local date as the short date text "yyyy/M/d" (no leading zeros), the
// form daily limits compare. A fixed text replaces it for tests and scripts.
std::string todayShortDate();
void fixDate(std::optional<std::string> shortDate);

// The days of a month of the Gregorian calendar (February has 29 in a leap
// year), 0 for a month that is not 1..12.
int daysInMonth(int year, int month);
// Whether year/month/day is a day that exists: 2024/2/29 is, 2025/2/29 and
// 2026/2/30 are not. Whatever names a date by its numbers (a flag, a daily
// backup's name) asks this before the date is used, so no impossible day
// ever reaches a name or a comparison.
bool isRealDate(int year, int month, int day);

// The current UTC time; fixable for tests.
std::chrono::system_clock::time_point utcNow();
void fixUtcNow(std::optional<std::chrono::system_clock::time_point> now);

}  // namespace tv::engine
