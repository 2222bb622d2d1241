#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Small texts of the adventure: the names of the ten board maps, the four hints
// of the main screen's tip line, and the green markup that stresses feature
// names ("熔炼火锅", "柴火", ...) in hints and fight texts. No state.
class FightInfoUtils {
public:
    static constexpr const char* colorStart = "[color=#33cc00]";
    static constexpr const char* colorEnd = "[/color]";

    static std::string GetColor(std::string_view data);
    // The name of map 0..9; empty for any other number.
    static std::string getMapInfo(int32_t mapId);
    // One of the four hints, each equally likely (CommonUtil::random(1, 5)).
    static std::string GetNewInfo();
    static std::string Newinfo1();
    static std::string Newinfo2();
    static std::string Newinfo3();
    static std::string Newinfo4();
};
