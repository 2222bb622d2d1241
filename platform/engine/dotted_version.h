#pragma once
#include <compare>
#include <optional>
#include <string_view>

namespace tv::engine {

// Orders two version numbers of the form CMake gives a project ("1", "0.1",
// "1.10.2"): part by part as numbers, so 1.10 comes after 1.9, a missing part
// counting as 0, so 1.2 and 1.2.0 are the same version. nullopt when either
// text is not such a number (empty, a blank, a sign, "1..2", "1.2-beta"):
// a caller cannot tell whether it is newer and decides itself.
std::optional<std::strong_ordering> compareDottedVersions(std::string_view a, std::string_view b);

}  // namespace tv::engine
