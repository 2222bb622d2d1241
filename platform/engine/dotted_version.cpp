#include "platform/engine/dotted_version.h"

#include <cstdint>
#include <vector>

#include "platform/engine/number_text.h"

namespace tv::engine {
namespace {

// The parts of a version, its trailing zeros left out; nullopt when a part is
// not plain digits (or too long for 64 bits).
std::optional<std::vector<uint64_t>> parts(std::string_view text) {
    std::vector<uint64_t> numbers;
    for (;;) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // The strict read refuses an empty part, a sign, a blank.
        const std::optional<uint64_t> number = tryParseUint64(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    while (!numbers.empty() && numbers.back() == 0)
        numbers.pop_back();
    return numbers;
}

}  // namespace

std::optional<std::strong_ordering> compareDottedVersions(std::string_view a, std::string_view b) {
    const auto left = parts(a);
    const auto right = parts(b);
    if (!left || !right) return std::nullopt;
    // Part by part; the shorter is less when it is a prefix of the other. By
    // hand, as the page build's standard library has no <=> for vectors yet.
    for (size_t i = 0; i < left->size() && i < right->size(); ++i) {
        if ((*left)[i] != (*right)[i]) return (*left)[i] <=> (*right)[i];
    }
    return left->size() <=> right->size();
}

}  // namespace tv::engine
