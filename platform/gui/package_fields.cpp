/*
 * Reads typed values out of one JSON object and reports each fault with the component and node
 * path it belongs to. The readers go through find(), where an absent key gives an empty result and
 * a wrong type throws. Picture names are also collected on the way, for the later check against
 * the package's files.
 */
#include "platform/gui/package_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/gui/package.h"

namespace tv::gui {

using nlohmann::json;

bool validPackageName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold. Bytes from 0x80 up pass, so UTF-8 letters such as "é" (0xC3 0xA9) are
        // accepted.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

// Does not return, and callers count on that: they use the checked value straight after without
// another test.
void ComponentReading::fail(const std::string& path, const std::string& problem) const {
    throw PackageError(file_, component_, path, problem);
}

// Only the name's form is checked here. An empty name means no picture and is not recorded.
void ComponentReading::useImage(const std::string& name, const std::string& path) {
    if (name.empty()) return;
    if (!validPackageName(name))
        fail(path, fmt::format("image name '{}' may hold only letters, digits, '_' and '-'", name));
    imageUses_.push_back({name, component_, path});
}

// The pointer leads into the JSON object and lasts only as long as it does. A key set to null is
// found, and then fails the reader's type check.
const json* Fields::find(const char* key) const {
    auto it = o_.find(key);
    return it == o_.end() ? nullptr : &*it;
}

// An optional text that is missing comes back empty, the same as one written as ""; optText keeps
// the two apart.
std::string Fields::text(const char* key, Need need) const {
    const json* v = find(key);
    if (!v) {
        if (need == Need::Required) fail(fmt::format("missing '{}'", key));
        return {};
    }
    if (!v->is_string()) fail(fmt::format("'{}' must be a text", key));
    return v->get<std::string>();
}

std::optional<std::string> Fields::optText(const char* key) const {
    if (!has(key)) return std::nullopt;
    return text(key);
}

float Fields::checkedFloat(const json& v, const char* key) const {
    double d = v.get<double>();
    // Tested as a double, before narrowing to float. The limit itself passes: 1000000 is accepted,
    // 1000001 is not.
    if (!std::isfinite(d) || std::abs(d) > 1e6) fail(fmt::format("'{}' is out of range", key));
    return static_cast<float>(d);
}

std::optional<float> Fields::number(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_number()) fail(fmt::format("'{}' must be a number", key));
    return checkedFloat(*v, key);
}

std::optional<int32_t> Fields::wholeNumber(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    // Goes by how the number is written: 3 passes, 3.0 is stored as floating point and is refused.
    if (!v->is_number_integer()) fail(fmt::format("'{}' must be a whole number", key));
    // Unsigned values are compared as unsigned, because reading 18446744073709551615 as a signed
    // 64-bit number would give -1 and pass the range test.
    if (v->is_number_unsigned() ? v->get<uint64_t>() > INT32_MAX
                                : (v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX))
        fail(fmt::format("'{}' does not fit a 32-bit number", key));
    return static_cast<int32_t>(v->get<int64_t>());
}

std::optional<bool> Fields::flag(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) fail(fmt::format("'{}' must be true or false", key));
    return v->get<bool>();
}

std::optional<Color> Fields::colour(const char* key) const {
    auto s = optText(key);
    if (!s) return std::nullopt;
    auto c = parseColor(*s);
    if (!c) fail(fmt::format("'{}' is \"{}\", expected a colour \"#rrggbb\" or \"#rrggbbaa\"", key, *s));
    return c;
}

std::optional<Point> Fields::pair(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    // The size is tested before the elements, so [0] and [1] are touched only when both exist.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
        fail(fmt::format("'{}' must be a pair of numbers [a, b]", key));
    return Point{checkedFloat((*v)[0], key), checkedFloat((*v)[1], key)};
}

std::optional<std::string> Fields::image(const char* key) const {
    auto name = optText(key);
    // An empty name is still returned, so "" counts as a value set by the definition, unlike a
    // missing key.
    if (name) reading_.useImage(*name, path_);
    return name;
}

void Fields::onlyKnown(const std::vector<std::string_view>& known, std::string_view what) const {
    // Stops at the first unknown key. The known list is copied and sorted only then, for the
    // message, and repeated names are dropped from it.
    for (auto& [key, value] : o_.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        std::vector<std::string_view> sorted = known;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        fail(fmt::format("unknown property '{}' for {} (known: {})", key, what, fmt::join(sorted, ", ")));
    }
}

}  // namespace tv::gui
