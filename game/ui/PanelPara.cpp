/*
 * Reads city rows and level numbers from an opening list, with one shared refusal that throws for
 * a missing position, a wrong type or an unusable value alike.
 */
#include "game/ui/PanelPara.h"

#include <stdexcept>
#include <string>

#include "platform/engine/number_text.h"

namespace {
[[noreturn]] void refuse(const char* panel, size_t index, const char* expected) {
    throw std::invalid_argument(std::string(panel) + ": value " + std::to_string(index) + " of its opening list is not " +
                                expected);
}
}  // namespace

const TolvaneCity* PanelPara::City(const std::vector<std::any>& para, size_t index, const char* panel) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing; the second test
    // also refuses a stored null row.
    if (index < para.size())
        if (auto* c = std::any_cast<const TolvaneCity*>(&para[index]); c && *c) return *c;
    refuse(panel, index, "a city row");
}

int32_t PanelPara::Int(const std::vector<std::any>& para, size_t index, const char* panel) {
    if (index < para.size()) {
        if (auto* n = std::any_cast<int32_t>(&para[index])) return *n;
        // Text that does not parse, such as "abc", falls through to refuse; int64_t and C strings
        // are not accepted here.
        if (auto* s = std::any_cast<std::string>(&para[index]))
            if (auto v = tv::engine::tryParseInt32(*s)) return *v;
    }
    refuse(panel, index, "a level number");
}
