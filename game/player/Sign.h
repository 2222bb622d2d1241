#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"

// A signed day of the sign-in cycle.
class Sign {
public:
    // data is day, status, date text; a bad number or a missing part throws.
    explicit Sign(const std::vector<std::string>& data);

    int32_t id = 0;
    int32_t status = 0;
    std::string time;
    const TolvaneSign* sarvelSign = nullptr;  // null when the table lacks the day
};
