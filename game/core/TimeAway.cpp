/*
 * Pays a loaded player at start for the time since the last save and words the result for display.
 * MarkSaved leaves a time in the prefs store, and PayOnStart later reads it, turns the gap into
 * whole grants under the current settings and passes them to OutOptUtils::GrantIdle. PayOnStart
 * does not move the stored time, so the same span counts again until MarkSaved runs. The Grant it
 * returns is what SummaryText needs.
 */
#include "game/core/TimeAway.h"

#include <fmt/format.h>

#include <chrono>

#include "game/core/OutOptUtils.h"
#include "game/data/TolvaneRecords.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"

namespace {

int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(tv::engine::utcNow().time_since_epoch()).count();
}

// A setting the player (or a test) wrote by hand: anything but a whole number
// above 0 is the default, so a typo never turns the grant into a flood or off.
int64_t positiveSetting(std::string_view name, int64_t fallback) {
    const std::optional<std::string> text = tv::engine::settings::text(name);
    if (!text) return fallback;
    const std::optional<int64_t> value = tv::engine::tryParseInt64(*text);
    return value && *value > 0 ? *value : fallback;
}

}  // namespace

int64_t TimeAway::Grants(int64_t awaySeconds, int64_t secondsPerGrant, int64_t capSeconds) {
    // Refusing a rate of 0 here also keeps the division below from dividing by zero.
    if (awaySeconds <= 0 || secondsPerGrant <= 0 || capSeconds <= 0) return 0;
    // The cap cuts the time before the division: 30000 s away with a cap of 28800 s at 20 s a
    // grant gives 1440 grants, and 59 s gives 2, the odd 19 s being dropped.
    return std::min(awaySeconds, capSeconds) / secondsPerGrant;
}

bool TimeAway::Enabled() {
    return tv::engine::settings::flag(tv::engine::settings::kAwayGrants, true);
}

int64_t TimeAway::CapSeconds() {
    const int64_t hours = positiveSetting(tv::engine::settings::kAwayCapHours, DefaultCapHours);
    // More than a year is no cap a player could reach; it also keeps the product in range.
    return std::min<int64_t>(hours, 24 * 366) * 3600;
}

int64_t TimeAway::SecondsPerGrant() {
    return positiveSetting(tv::engine::settings::kAwaySecondsPerGrant, DefaultSecondsPerGrant);
}

std::optional<int64_t> TimeAway::LastSaveSeconds() {
    const std::optional<std::string> text = tv::engine::prefs().get(StoreKey);
    if (!text) return std::nullopt;
    const std::optional<int64_t> value = tv::engine::tryParseInt64(*text);
    // Zero passes as a time; a negative number is treated like unreadable text.
    if (!value || *value < 0) {
        tv::engine::logf("the last save's time is damaged (\"{}\"): no time away is paid", *text);
        return std::nullopt;
    }
    return value;
}

void TimeAway::MarkSaved() {
    tv::engine::prefs().set(StoreKey, std::to_string(nowSeconds()));
}

std::optional<TimeAway::Grant> TimeAway::PayOnStart(Player& player) {
    if (!Enabled()) return std::nullopt;
    const std::optional<int64_t> saved = LastSaveSeconds();
    if (!saved) return std::nullopt;
    Grant grant;
    grant.awaySeconds = nowSeconds() - *saved;
    grant.capSeconds = CapSeconds();
    grant.grants = Grants(grant.awaySeconds, SecondsPerGrant(), grant.capSeconds);
    // An absence shorter than one grant ends here silently with the player untouched; only a clock
    // set back is logged.
    if (grant.grants <= 0) {
        if (grant.awaySeconds < 0) tv::engine::logf("the clock is {} s before the last save: no time away", -grant.awaySeconds);
        return std::nullopt;
    }
    // awaySeconds stays uncut, so an absence of exactly the cap does not count as capped.
    grant.capped = grant.awaySeconds > grant.capSeconds;
    for (const auto& [item, count] : OutOptUtils::GrantIdle(player, grant.grants))
        grant.arrived.push_back({item->name, count});
    tv::engine::logf("time away: {} s, {} grants{}", grant.awaySeconds, grant.grants, grant.capped ? " (capped)" : "");
    return grant;
}

std::string TimeAway::DurationText(int64_t seconds) {
    // 12015 s splits into 3 hours, 20 minutes and 15 seconds; once there is a full hour the
    // seconds are not shown.
    const int64_t hours = seconds / 3600, minutes = seconds % 3600 / 60, rest = seconds % 60;
    if (hours > 0) return minutes > 0 ? fmt::format("{}小时{}分", hours, minutes) : fmt::format("{}小时", hours);
    if (minutes > 0) return rest > 0 ? fmt::format("{}分{}秒", minutes, rest) : fmt::format("{}分", minutes);
    return fmt::format("{}秒", rest);
}

std::string TimeAway::SummaryText(const Grant& grant) {
    std::string text = fmt::format("你离开了{}", DurationText(grant.awaySeconds));
    if (grant.capped) text += fmt::format("（最多只算{}）", DurationText(grant.capSeconds));
    // One item a line: the popup's wrap would otherwise part a count from its ×.
    text += "，篝火旁攒下了：";
    for (const Arrival& arrival : grant.arrived) text += fmt::format("\n{}×{}", arrival.name, arrival.count);
    if (grant.arrived.empty()) text += "什么也没有";
    return text;
}
