/*
 * Turns table texts into display text and supplies number, id and time helpers. Lists are cut into
 * entries and fields by the Split functions, ids are looked up in the tables, and the names or
 * figures found are joined into one string. An id without a row is skipped, while an entry with
 * too few fields throws a DataError. Conversions from double to a 64-bit integer check the range
 * before the cast, because an out-of-range cast is undefined.
 */
#include "game/data/CommonUtil.h"

#include <cfenv>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "game/data/TolvaneTables.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/random.h"

namespace {

// The part of an entry an operation needs; a short entry is a data error, not
// an out-of-range read.
const std::string& part(const std::vector<std::string>& fields, size_t index, std::string_view entry,
                        std::string_view what, std::string_view form) {
    // The index counts from 0 and the message from 1: entry "5" asked for index 1 is reported as
    // having no part 2. The reference returned points into `fields`, so it may be used only while
    // that vector lives.
    if (index >= fields.size()) {
        throw tv::engine::DataError(
            fmt::format("{}: entry \"{}\" has no part {} (expected {})", what, entry, index + 1, form));
    }
    return fields[index];
}

// name(count) for every entry found in `dict`.
template <typename Dict>
std::string namesWithCounts(const std::string& list, const Dict& dict, std::string_view what) {
    // "0" marks an empty list. Without this test it would be read as an entry with id 0.
    if (list == "0") {
        return {};
    }
    const std::string context = fmt::format("{} \"{}\"", what, list);
    std::string result;
    for (const auto& entry : CommonUtil::Split1(list)) {
        const auto fields = CommonUtil::Split2(entry);
        const int32_t id = tv::engine::parseInt32(fields[0], context);
        const auto found = dict.find(id);
        if (found == dict.end()) {
            continue;
        }
        result += found->second->name;
        result += '(';
        // The count is copied as text and not parsed. Entry "7,3" gives the name of row 7 followed
        // by "(3) ", and the blank after the last entry stays in the result, unlike in
        // getEffectInfo.
        result += part(fields, 1, entry, context, "id,count");
        result += ") ";
    }
    return result;
}

// Appends the bonuses of one stat. With the attack labels, "1,50|3,10" adds "攻击+50 攻击提升10% ".
// Other kinds add nothing, and their value is not even required to be there.
void appendBonus(std::string& result, const std::string& bonus, const char* flatLabel,
                 const char* percentLabel, std::string_view what) {
    if (bonus == "0") {
        return;
    }
    for (const auto& entry : CommonUtil::Split1(bonus)) {
        const auto fields = CommonUtil::Split2(entry);
        const std::string& kind = fields[0];
        if (kind == "1") {
            result += flatLabel;
            result += part(fields, 1, entry, what, "kind,value");
            result += ' ';
        } else if (kind == "3") {
            result += percentLabel;
            result += part(fields, 1, entry, what, "kind,value");
            result += "% ";
        }
    }
}

// Rounds half to even without depending on the caller's floating-point mode;
// nullopt when the result would not fit.
std::optional<int64_t> roundHalfEven(double value) {
    const int previous = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // restored for the caller. Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    // The bounds are -2^63 and 2^63. The lower one fits in int64_t and passes; the upper one is
    // one more than the largest value, so it is refused. NaN would slip through both comparisons,
    // and isfinite stops it.
    if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<int64_t>(rounded);
}

// Time since the system clock's epoch, counted in Unit. The duration holds a double, so the
// fraction survives until the rounding: 1.7 seconds gives 2, where an integer duration would cut
// it to 1. A count that does not fit is logged and returned as 0.
template <typename Unit>
int64_t timeStamp(const char* name) {
    const std::chrono::duration<double, Unit> since =
        tv::engine::utcNow() - std::chrono::system_clock::time_point{};
    const auto rounded = roundHalfEven(since.count());
    if (!rounded) {
        tv::engine::logf("{} Error = {}", name,
                         fmt::format("{} does not fit in a 64-bit integer", since.count()));
        return 0;
    }
    return *rounded;
}

}  // namespace

// Text with n separators gives n + 1 parts, empty ones included: "5,,2" cut at ',' gives "5", ""
// and "2". Even an empty text gives one empty part, which is why callers read fields[0] without
// checking the size.
std::vector<std::string> CommonUtil::Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string> CommonUtil::Split1(std::string_view text) {
    return Split(text, '|');
}

std::vector<std::string> CommonUtil::Split2(std::string_view text) {
    return Split(text, ',');
}

int32_t CommonUtil::random(int32_t num, int32_t max) {
    return tv::engine::randomRange(num, max);
}

bool CommonUtil::randomBingo(int32_t num, int32_t max) {
    return tv::engine::randomRange(1, max) < num;
}

std::string CommonUtil::GetSign(int32_t d) {
    static constexpr const char* numerals[] = {"一", "二", "三",   "四",   "五",   "六",   "七",  "八",
                                               "九", "十", "十一", "十二", "十三", "十四", "十五"};
    // The bounds match the 15 numerals above, so a longer list needs a new upper limit here. 11
    // reads index 10, "十一"; anything outside gives an empty text.
    if (d < 1 || d > 15) {
        return {};
    }
    return numerals[d - 1];
}

int64_t CommonUtil::GetLong(double value) {
    // NaN must be caught first: it fails both range tests below and would reach the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // Rounds down, not towards zero: 2.9 gives 2 and -1.5 gives -2. Values beyond the 64-bit range
    // are held at its nearest end.
    const double floored = std::floor(value);
    if (floored >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (floored < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(floored);
}

std::string CommonUtil::getEffectInfo(const std::string& effect) {
    if (effect == "0") {
        return {};
    }
    const std::string context = fmt::format("effect list \"{}\"", effect);
    std::string result;
    // An effect list is a plain run of ids split at ',', so "3,9" names two effects, not an id
    // with a count as in an item list.
    for (const auto& field : Split2(effect)) {
        const TolvaneEffect* row = nullptr;
        if (!TolvaneEffectUtils::getEffect(tv::engine::parseInt32(field, context), row)) {
            continue;
        }
        const std::string what = fmt::format("effect {}", row->id);
        appendBonus(result, row->atk, "攻击+", "攻击提升", what + " atk");
        appendBonus(result, row->def, "防御+", "防御提升", what + " def");
        appendBonus(result, row->hp, "HP+", "HP提升", what + " hp");
    }
    // Every piece ends in a blank, so the last character is always one byte.
    if (!result.empty()) {
        result.pop_back();
    }
    return result;
}

std::string CommonUtil::getItemInfo(const std::string& items) {
    return namesWithCounts(items, TolvaneItemUtils::Dict, "item list");
}

std::string CommonUtil::getMonster(const std::string& monsters) {
    return namesWithCounts(monsters, TolvaneMonsterUtils::Dict, "monster list");
}

std::string CommonUtil::getHuoBiInfo(const std::string& items) {
    if (items == "0") {
        return {};
    }
    const std::string context = fmt::format("currency list \"{}\"", items);
    std::string result;
    for (const auto& entry : Split1(items)) {
        const auto fields = Split2(entry);
        const char* label = nullptr;
        switch (tv::engine::parseInt32(fields[0], context)) {
            case 1:
                label = "柴火:";
                break;
            case 2:
                label = "宝珠:";
                break;
            case 3:
                label = "宝石:";
                break;
            default:
                // Goes on to the next entry of the loop, so label is set whenever the lines after
                // the switch run. "1,100|4,7|3,5" gives "柴火:100 宝石:5 ".
                continue;
        }
        result += label;
        result += part(fields, 1, entry, context, "code,amount");
        result += ' ';
    }
    return result;
}

std::string CommonUtil::getId3(int32_t id1, int32_t id2, int32_t id3) {
    return fmt::format("{}{}{}{}{}", id1, data_opt, id2, data_opt, id3);
}

std::string CommonUtil::getId2(int32_t id1, int32_t id2) {
    return fmt::format("{}{}{}", id1, data_opt, id2);
}

std::string CommonUtil::getId2(int32_t id1, const std::string& id2) {
    return fmt::format("{}{}{}", id1, data_opt, id2);
}

std::string CommonUtil::getId2(const std::string& id1, const std::string& id2) {
    return fmt::format("{}{}{}", id1, data_opt, id2);
}

std::string CommonUtil::getUUID() {
    // Its own generator: a fixed game seed must not make ids repeat across runs,
    // and drawing ids must not shift the game's random sequence.
    static std::mt19937_64 generator{[] {
        // Runs once, when the static is first needed. Each draw is an unsigned int, so two are
        // combined to fill the 64-bit seed.
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }()};
    uint64_t high = generator();
    uint64_t low = generator();
    // Each mask clears the fixed bits before the OR sets them, so the third group starts with 4
    // and the fourth with 8, 9, a or b.
    high = (high & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;    // RFC 4122 variant
    // Cuts high into 32, 16 and 16 bits and low into 16 and 48, giving 8-4-4-4-12 hex digits. A
    // high of 0x123456789ABC4DEF prints as 12345678-9abc-4def; the zero padding keeps the length
    // fixed.
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF,
                       high & 0xFFFF, low >> 48, low & 0xFFFFFFFFFFFFULL);
}

int64_t CommonUtil::GetTimeStampSecond() {
    return timeStamp<std::ratio<1>>("GetTimeStampSecond");
}

int64_t CommonUtil::GetTimeStampMilliSecond() {
    return timeStamp<std::milli>("GetTimeStampMilliSecond");
}
