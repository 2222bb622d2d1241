/*
 * Turns the loosely typed values of an opening list into numbers and texts, trying one exact
 * stored type after another. Whatever matches none of them ends in Fail, which always throws, so
 * the readers need no return value after it.
 */
#include "game/ui/PanelArgs.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/number_text.h"

namespace panel_args {

void Fail(std::string_view what, size_t index, const std::vector<std::any>& para, std::string_view expected) {
    // The size test comes first because the second message reads para[index]. Positions count from
    // 0: asking for position 2 of two values takes this branch.
    if (index >= para.size())
        throw std::invalid_argument(
            fmt::format("{}: expected {} at position {}, the opener passed {} values", what, expected, index,
                        para.size()));
    throw std::invalid_argument(fmt::format("{}: expected {} at position {}, got a value of type {}", what,
                                            expected, index, para[index].type().name()));
}

int32_t Int(const std::vector<std::any>& para, size_t index, std::string_view what) {
    if (index >= para.size()) Fail(what, index, para, "a number");
    const std::any& v = para[index];
    // any_cast matches the exact type only, so an unsigned or a floating-point number is refused,
    // not converted.
    if (const auto* n = std::any_cast<int32_t>(&v)) return *n;
    if (const auto* n = std::any_cast<int64_t>(&v)) {
        // Checked before narrowing: 3000000000 is above 2147483647 and fails here instead of
        // turning into a different number.
        if (*n < INT32_MIN || *n > INT32_MAX) Fail(what, index, para, "a 32-bit number");
        return static_cast<int32_t>(*n);
    }
    if (const auto* s = std::any_cast<std::string>(&v)) return tv::engine::parseInt32(*s, what);
    if (const auto* s = std::any_cast<const char*>(&v)) return tv::engine::parseInt32(*s, what);
    Fail(what, index, para, "a number");
}

std::string Text(const std::vector<std::any>& para, size_t index, std::string_view what) {
    if (index >= para.size()) Fail(what, index, para, "a text");
    const std::any& v = para[index];
    if (const auto* s = std::any_cast<std::string>(&v)) return *s;
    if (const auto* s = std::any_cast<const char*>(&v)) return *s;
    Fail(what, index, para, "a text");
}

}  // namespace panel_args
