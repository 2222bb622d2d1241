#pragma once
#include <any>
#include <cstdint>
#include <vector>

#include "game/data/TolvaneRecords.h"

// Reads the untyped values an opener passes to Show (and a button's user data
// list). A value of the wrong kind, or a missing one, is the opener's fault and
// throws std::invalid_argument naming the panel and the position; the event
// ends there, as a missing child would end it.
namespace PanelPara {
// A city row: const TolvaneCity* (not null).
const TolvaneCity* City(const std::vector<std::any>& para, size_t index, const char* panel);
// A 32-bit number: an int32_t, or its decimal text as std::string.
int32_t Int(const std::vector<std::any>& para, size_t index, const char* panel);
}  // namespace PanelPara
