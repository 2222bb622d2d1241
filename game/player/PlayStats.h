#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// What a player has done on this device: fights won and lost, firewood earned
// and spent, items smelted, days signed, cities cleared, time played, and
// where they last stood (the city and level shown on the city list). It rides
// on the player in play but is no part of the seven player keys: it is kept
// under a store key of its own (StoreKey), so the save's format, exports,
// imports and their checks never see it. A login's erase wipes it with the
// save, as the history of a game no longer there would be a lie.
//
// The counters only follow what the rules already decided; nothing here is
// read back by a rule. A damaged stored value is not worth a refused start:
// it is logged and replaced by a fresh one.
class PlayStats {
public:
    static constexpr std::string_view StoreKey = "korvu-stats";
    static constexpr int Version = 1;
    // The longest stretch counted between two marks of the play time. The
    // tick marks it every 20 s, so a longer gap means the game did not run
    // (the machine slept): it adds no more than this.
    static constexpr int64_t MaxStretchMillis = 40'000;

    // One city's share: its clears, and the fights and time since it was last
    // cleared (what the clear summary reports, then starts again).
    struct City {
        int64_t clears = 0;
        int64_t fights = 0;
        int64_t millis = 0;
        bool operator==(const City&) const = default;
    };

    int64_t fightsWon = 0;
    int64_t fightsLost = 0;
    int64_t firewoodEarned = 0;
    int64_t firewoodSpent = 0;
    int64_t itemsSmelted = 0;
    int64_t daysSigned = 0;
    int64_t citiesCleared = 0;  // clears, a city cleared twice counting twice
    int64_t playedMillis = 0;
    int32_t lastCityId = 0;  // 0: no city entered yet
    int32_t lastLevel = 0;
    bool endingSeen = false;
    std::map<int32_t, City> cities;

    // A fight settled in `cityId`, won or lost.
    void CountFight(int32_t cityId, bool won);
    void CountEarned(int64_t firewood);
    void CountSmelt(int64_t price);
    void CountSignIn(int64_t firewood);
    // A clear of `cityId`: returns the fights and time it took since its last
    // clear (or since the first visit), and starts its share again.
    City CountClear(int32_t cityId);
    void CountCityTime(int32_t cityId, int64_t millis);
    void Stand(int32_t cityId, int32_t level);

    // Play time: a stretch runs from Resume (or the last Mark) to Mark; Pause
    // ends one without starting the next, for the time in the background.
    void Resume(int64_t nowMicros);
    void Mark(int64_t nowMicros);
    void Pause(int64_t nowMicros);

    // The stored text (JSON) and back. FromText throws tv::engine::DataError
    // naming the field on anything but a whole value of this version.
    std::string ToText() const;
    static PlayStats FromText(const std::string& text);

    // The stored value, or fresh stats when there is none; a damaged value
    // is logged and gives fresh stats too (and is overwritten by the next save).
    static PlayStats Load();
    // Writes the stats under StoreKey (inside a caller's batch when in one).
    static void Store(const PlayStats& stats);

    bool operator==(const PlayStats& other) const;

private:
    std::optional<int64_t> markMicros_;  // not stored: the running stretch
};
