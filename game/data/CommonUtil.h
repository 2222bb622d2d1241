#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The game's delimited texts and the short display texts made from table data.
// Tables write lists as "|" between entries and "," between the parts of an
// entry, with "0" for none; Split1 and Split2 cut them, keeping empty parts.
// No state: static operations and constants only.
//
// Numbers inside fields are strict decimal 32-bit integers; a field that is
// not one throws tv::engine::DataError naming the text it came from, as does
// an entry that lacks a part the operation needs (an item entry without a
// count). Ids missing from their tables are skipped silently.
class CommonUtil {
public:
    struct Color {
        float r, g, b, a;
        bool operator==(const Color&) const = default;
    };

    static constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color Cyan{0.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color Green{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Color Red{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr Color Magenta{1.0f, 0.0f, 1.0f, 1.0f};
    static constexpr Color Orange{231.0f / 255.0f, 101.0f / 255.0f, 6.0f / 255.0f, 1.0f};
    static constexpr Color Golden{1.0f, 215.0f / 255.0f, 0.0f, 1.0f};
    static constexpr const char* data_opt = "-";  // joins ids into one key

    // Cuts at every separator, keeping empty parts: the rule of every delimited
    // text, the save's included. "a,,b" -> {"a", "", "b"}; "" -> {""}.
    static std::vector<std::string> Split(std::string_view text, char separator);
    // "a|" -> {"a", ""}; "" -> {""}.
    static std::vector<std::string> Split1(std::string_view text);
    // "a,,b" -> {"a", "", "b"}; "7" -> {"7"}.
    static std::vector<std::string> Split2(std::string_view text);

    // The engine's uniform integer in [num, max); num when max <= num.
    static int32_t random(int32_t num, int32_t max);
    // Draws r in [1, max) and returns r < num.
    static bool randomBingo(int32_t num, int32_t max);

    // "0", or a "," list of city ids that the current player must all have
    // cleared. Reads the player, so it is defined with the player code, where
    // game/player/CityUnlock.h asks the same of any player.
    static bool isCityUnlock(const std::string& unlock);

    // The Chinese numeral of sign-in day 1..15; empty for any other day.
    static std::string GetSign(int32_t d);
    // floor(value). NaN gives 0 and values beyond the 64-bit range saturate
    // (a cast would be undefined there).
    static int64_t GetLong(double value);

    // Bonus line of a "," list of effect ids: "攻击+10 攻击提升5% HP+100".
    // Kinds other than 1 (flat) and 3 (percent) are not shown. Empty for "0"
    // and for a list that yields no text.
    static std::string getEffectInfo(const std::string& effect);
    // "id,count|id,count" -> "name(count) name(count) " (trailing blank kept).
    static std::string getItemInfo(const std::string& items);
    static std::string getMonster(const std::string& monsters);
    // "code,amount|..." -> "柴火:10 宝珠:2 " for codes 1 柴火, 2 宝珠, 3 宝石.
    static std::string getHuoBiInfo(const std::string& items);

    static std::string getId3(int32_t id1, int32_t id2, int32_t id3);  // "3-12-7"
    static std::string getId2(int32_t id1, int32_t id2);
    static std::string getId2(int32_t id1, const std::string& id2);
    static std::string getId2(const std::string& id1, const std::string& id2);

    // A new random (version 4) UUID, 36 lower-case characters with hyphens.
    static std::string getUUID();

    // Seconds (milliseconds) from 1970-01-01 00:00:00 UTC to the engine's UTC
    // now, rounded to nearest, halves to even. A value that does not fit is
    // logged and gives 0.
    static int64_t GetTimeStampSecond();
    static int64_t GetTimeStampMilliSecond();
};
