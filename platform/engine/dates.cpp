/*
 * Answers date and time questions from the system clock unless a fixed value is set. The local
 * date text and the UTC time have separate overrides, so fixing one leaves the other running.
 * Passing nullopt to a fix function goes back to the system clock.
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
    // std::tm counts years from 1900 and months from 0.
    return fmt::format("{}/{}/{}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void fixDate(std::optional<std::string> shortDate) {
    fixedDate() = std::move(shortDate);
}

int daysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 makes isRealDate refuse every day of such a month, and the check keeps the table index
    // within 0..11.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isRealDate(int year, int month, int day) {
    return day >= 1 && day <= daysInMonth(year, month);
}

std::chrono::system_clock::time_point utcNow() {
    return fixedNow() ? *fixedNow() : std::chrono::system_clock::now();
}

void fixUtcNow(std::optional<std::chrono::system_clock::time_point> now) {
    fixedNow() = now;
}

}  // namespace tv::engine
