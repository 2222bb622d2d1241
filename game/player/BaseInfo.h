#pragma once
#include <cstdint>
#include <string>

// The player's currencies, dates and markers. Gold is the firewood (柴火), the one
// currency that is earned and spent; the others are saved and otherwise unused.
// Dates are short date texts ("2026/12/22"), "0" before their first use.
class BaseInfo {
public:
    int64_t Gold = 0;
    int64_t ZuanShi = 0;
    int64_t BaoZhu = 0;
    int64_t BaoShi = 0;
    int64_t ZhaoMuRemainTime = 0;
    int32_t ZhaoMuNeedCount = 0;
    int32_t signId = 0;
    std::string signTime;
    int32_t guide = 0;
    int32_t heroId = 0;
    std::string rukouTime;
};
