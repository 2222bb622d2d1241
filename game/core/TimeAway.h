#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Player;

// Time away: a loaded player is paid at start for the time since the last
// save, at the tick's rate (one idle grant per 20 s by default, whole grants
// only), up to a cap (8 hours by default). The time of the last save is kept
// under a store key of its own, written in the same transaction as the save,
// so the seven player keys, exports and imports never see it. Only a new start
// pays: a return to the foreground keeps the tick's one grant for a long frame.
class TimeAway {
public:
    static constexpr std::string_view StoreKey = "korvu-saved-at";  // UTC seconds, decimal
    static constexpr int64_t DefaultCapHours = 8;
    static constexpr int64_t DefaultSecondsPerGrant = 20;

    struct Arrival {
        std::string name;
        int64_t count = 0;
        bool operator==(const Arrival&) const = default;
    };
    struct Grant {
        int64_t awaySeconds = 0;  // as measured, before the cap
        int64_t capSeconds = 0;
        int64_t grants = 0;
        bool capped = false;
        std::vector<Arrival> arrived;  // one per resource row paid, in the table's order
    };

    // Whole grants for `awaySeconds`, the counted time held to `capSeconds`;
    // nothing for a negative time (a clock set back) or a rate not above 0.
    static int64_t Grants(int64_t awaySeconds, int64_t secondsPerGrant, int64_t capSeconds);

    // The settings (away_grants, away_cap_hours, away_seconds_per_grant); a
    // missing or unreadable number reads as its default.
    static bool Enabled();
    static int64_t CapSeconds();
    static int64_t SecondsPerGrant();

    // The stored time of the last save; nullopt when missing or damaged.
    static std::optional<int64_t> LastSaveSeconds();
    // Writes utcNow() as the last save's time (inside the caller's batch).
    static void MarkSaved();

    // Pays `player` for the time from the last save to utcNow(): `grants`
    // runs of every resource row, through the tick's own grant. Nothing (and
    // nullopt) when the setting is off, the time is missing or damaged, or
    // less than one grant's worth passed (a clock set back included).
    static std::optional<Grant> PayOnStart(Player& player);

    // 你离开了3小时20分，篝火旁攒下了：\n枯枝×1200\n松脂×600
    static std::string SummaryText(const Grant& grant);
    // 3小时20分, 5分20秒, 20秒
    static std::string DurationText(int64_t seconds);
};
