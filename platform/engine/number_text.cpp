#include "platform/engine/number_text.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace tv::engine {

namespace {

// The whole text as one decimal integer: errc() on success, invalid_argument
// for anything that is not just an optional '-' and digits.
template <typename T>
std::errc scanInteger(std::string_view text, T& value) {
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec == std::errc() && (end != last || text.empty())) return std::errc::invalid_argument;
    return ec;
}

template <typename T>
T parseInteger(std::string_view text, std::string_view what, const char* kind) {
    T value{};
    const std::errc ec = scanInteger(text, value);
    if (ec == std::errc::result_out_of_range) {
        throw DataError(fmt::format("{}: \"{}\" is out of range for a {} integer", what, text, kind));
    }
    if (ec != std::errc()) {
        throw DataError(fmt::format("{}: expected a {} integer, got \"{}\"", what, kind, text));
    }
    return value;
}

template <typename T>
std::optional<T> tryInteger(std::string_view text) {
    T value{};
    if (scanInteger(text, value) != std::errc()) return std::nullopt;
    return value;
}

bool scanDouble(std::string_view text, double& value) {
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    return ec == std::errc() && end == last && !text.empty() && std::isfinite(value);
}

}  // namespace

int32_t parseInt32(std::string_view text, std::string_view what) {
    return parseInteger<int32_t>(text, what, "32-bit");
}

int64_t parseInt64(std::string_view text, std::string_view what) {
    return parseInteger<int64_t>(text, what, "64-bit");
}

double parseDouble(std::string_view text, std::string_view what) {
    double value = 0;
    if (!scanDouble(text, value)) {
        throw DataError(fmt::format("{}: expected a decimal number, got \"{}\"", what, text));
    }
    return value;
}

std::optional<int32_t> tryParseInt32(std::string_view text) {
    return tryInteger<int32_t>(text);
}

std::optional<int64_t> tryParseInt64(std::string_view text) {
    return tryInteger<int64_t>(text);
}

std::optional<uint64_t> tryParseUint64(std::string_view text) {
    return tryInteger<uint64_t>(text);
}

std::optional<double> tryParseDouble(std::string_view text) {
    double value = 0;
    if (!scanDouble(text, value)) return std::nullopt;
    return value;
}

std::string shortestDecimal(double value) {
    // Fixed notation of DBL_MAX is 309 digits; the buffer holds any double.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) {
        throw std::logic_error("shortestDecimal: buffer too small");
    }
    return std::string(buffer, end);
}

}  // namespace tv::engine
