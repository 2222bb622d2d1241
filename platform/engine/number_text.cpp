#include "platform/engine/number_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fast_float/fast_float.h>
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

// Not std::from_chars: some C++ libraries (the web's among them) lack its
// floating-point form. fast_float reads the same grammar, correctly rounded.
bool scanDouble(std::string_view text, double& value) {
    const char* last = text.data() + text.size();
    const auto [end, ec] = fast_float::from_chars(text.data(), last, value);
    return ec == std::errc() && end == last && !text.empty() && std::isfinite(value);
}

// fmt's shortest round-trip form ("1e+20", "5e-324", "22.5") rewritten in fixed
// notation by moving the decimal point: the digits stay the shortest ones.
std::string fixedFromShortest(const std::string& shortest) {
    const size_t e = shortest.find('e');
    if (e == std::string::npos) return shortest;
    std::string mantissa = shortest.substr(0, e);
    const int exponent = std::stoi(shortest.substr(e + 1));
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    const size_t dot = mantissa.find('.');
    int point = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot) + exponent;
    if (dot != std::string::npos) mantissa.erase(dot, 1);
    const int digits = static_cast<int>(mantissa.size());
    if (point <= 0) return sign + "0." + std::string(static_cast<size_t>(-point), '0') + mantissa;
    if (point >= digits) return sign + mantissa + std::string(static_cast<size_t>(point - digits), '0');
    return sign + mantissa.substr(0, static_cast<size_t>(point)) + "." + mantissa.substr(static_cast<size_t>(point));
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
    // Not std::to_chars either, for the same reason as scanDouble.
    return fixedFromShortest(fmt::format("{}", value));
}

}  // namespace tv::engine
