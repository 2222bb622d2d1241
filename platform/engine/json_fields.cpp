/*
 * Turns JSON values into C++ types or throws a DataError that carries the caller's context. The
 * named readers go through member(), which checks the object and finds the field, and then check
 * the value's type; the integer ones share toInteger with toInt32 and toInt64. Type and range
 * errors quote the offending value through describeJson, which keeps it short.
 */
#include "platform/engine/json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace tv::engine {

namespace {

// The result refers into `object`, so it is good only while that object lives and keeps the
// member.
const nlohmann::json& member(const nlohmann::json& object, std::string_view name, std::string_view context) {
    requireObject(object, context);
    const auto it = object.find(name);
    if (it == object.end()) {
        throw DataError(fmt::format("{}: field \"{}\" is missing", context, name));
    }
    return *it;
}

std::string fieldWhat(std::string_view context, std::string_view name) {
    return fmt::format("{}: field \"{}\"", context, name);
}

// nlohmann stores a number as unsigned, signed or floating, and each form needs its own range
// check before the cast.
template <typename T>
T toInteger(const nlohmann::json& value, std::string_view what, const char* kind) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    auto outOfRange = [&] {
        return DataError(fmt::format("{}: expected a {} integer, got {}", what, kind, describeJson(value)));
    };
    // Unsigned has to come first: is_number_integer() is true for unsigned values too, and reading
    // 2^63 as int64_t would make it negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(hi)) {
            throw outOfRange();
        }
        return static_cast<T>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v < lo || v > hi) {
            throw outOfRange();
        }
        return static_cast<T>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // 12.0 passes and 1.5 does not; infinity equals its own trunc, so it needs the separate
        // finite test.
        if (!std::isfinite(v) || std::trunc(v) != v) {
            throw DataError(fmt::format("{}: expected an integer, got {}", what, describeJson(value)));
        }
        // Compare as doubles: hi of int64 is not exactly representable, and
        // 2^63 itself must be refused.
        if (v < static_cast<double>(lo) || v >= -static_cast<double>(lo) || v > static_cast<double>(hi)) {
            // For int64_t, hi becomes 2^63 as a double, so only the test against -lo refuses 2^63;
            // for int32_t both upper tests refuse 2147483648.
            throw outOfRange();
        }
        return static_cast<T>(v);
    }
    throw DataError(fmt::format("{}: expected an integer, got {}", what, describeJson(value)));
}

}  // namespace

std::string describeJson(const nlohmann::json& value) {
    // With the replace handler, invalid UTF-8 comes out as replacement characters; the default
    // handler would throw here, hiding the error being reported.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr size_t limit = 60;
    if (text.size() > limit) {
        // Cut on a UTF-8 boundary so the message stays valid text.
        size_t cut = limit;
        // Bytes of the form 10xxxxxx continue a character. If byte 60 is the second of a
        // three-byte character, the cut moves back to 59 and the whole character is left out.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text = text.substr(0, cut) + "...";
    }
    return text;
}

void requireObject(const nlohmann::json& object, std::string_view context) {
    if (!object.is_object()) {
        throw DataError(fmt::format("{}: expected an object, got {}", context, describeJson(object)));
    }
}

int32_t toInt32(const nlohmann::json& value, std::string_view what) {
    return toInteger<int32_t>(value, what, "32-bit");
}

int64_t toInt64(const nlohmann::json& value, std::string_view what) {
    return toInteger<int64_t>(value, what, "64-bit");
}

int32_t readInt32(const nlohmann::json& object, std::string_view name, std::string_view context) {
    return toInt32(member(object, name, context), fieldWhat(context, name));
}

int64_t readInt64(const nlohmann::json& object, std::string_view name, std::string_view context) {
    return toInt64(member(object, name, context), fieldWhat(context, name));
}

double readDouble(const nlohmann::json& object, std::string_view name, std::string_view context) {
    const auto& value = member(object, name, context);
    // Integers count as numbers too, so 3 reads as 3.0.
    if (!value.is_number()) {
        throw DataError(
            fmt::format("{}: expected a number, got {}", fieldWhat(context, name), describeJson(value)));
    }
    return value.get<double>();
}

std::string readString(const nlohmann::json& object, std::string_view name, std::string_view context) {
    const auto& value = member(object, name, context);
    if (!value.is_string()) {
        throw DataError(
            fmt::format("{}: expected a string, got {}", fieldWhat(context, name), describeJson(value)));
    }
    return value.get<std::string>();
}

bool readBool(const nlohmann::json& object, std::string_view name, std::string_view context) {
    const auto& value = member(object, name, context);
    if (!value.is_boolean()) {
        throw DataError(
            fmt::format("{}: expected true or false, got {}", fieldWhat(context, name), describeJson(value)));
    }
    return value.get<bool>();
}

void rejectUnknownMembers(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                          std::string_view context) {
    requireObject(object, context);
    // nlohmann::json keeps its keys sorted, so of several unknown fields the one reported comes
    // first by key, not by place in the text.
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            std::string list;
            for (auto name : known) {
                list += list.empty() ? "" : ", ";
                list += name;
            }
            throw DataError(fmt::format("{}: unknown field \"{}\" (the fields are: {})", context, key, list));
        }
    }
}

}  // namespace tv::engine
