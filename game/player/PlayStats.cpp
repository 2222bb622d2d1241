/*
 * Keeps running totals of what happens in play, overall and per city, and turns them into JSON
 * text and back. The counting methods add to the totals as events are reported, while Resume, Mark
 * and Pause measure play time from clock readings the caller passes in. One table of names and
 * member pointers drives the writing, reading and comparing of the totals. FromText rejects a text
 * on the first failed check; Load turns that failure into fresh stats.
 */
#include "game/player/PlayStats.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"

namespace {

constexpr const char* kContext = "korvu-stats";

// The counters in the order they are written; each is read back under the
// same name, so adding one is one line here.
struct Counter {
    const char* name;
    int64_t PlayStats::*field;
};
// Equality walks this table too, so a counter left out of it is neither stored nor compared.
constexpr Counter kCounters[] = {
    {"fightsWon", &PlayStats::fightsWon},         {"fightsLost", &PlayStats::fightsLost},
    {"firewoodEarned", &PlayStats::firewoodEarned}, {"firewoodSpent", &PlayStats::firewoodSpent},
    {"itemsSmelted", &PlayStats::itemsSmelted},   {"daysSigned", &PlayStats::daysSigned},
    {"citiesCleared", &PlayStats::citiesCleared}, {"playedMillis", &PlayStats::playedMillis},
};

// Passes the value through so that a read can be checked in place; zero is accepted.
int64_t notNegative(int64_t value, std::string_view what) {
    if (value < 0) throw tv::engine::DataError(std::string(kContext) + ": " + std::string(what) + " is negative");
    return value;
}

}  // namespace

// The index operator creates a zeroed share on the first fight in a city.
void PlayStats::CountFight(int32_t cityId, bool won) {
    ++(won ? fightsWon : fightsLost);
    ++cities[cityId].fights;
}

// Zero and negative amounts are ignored, so a bad amount cannot lower the total.
void PlayStats::CountEarned(int64_t firewood) {
    if (firewood > 0) firewoodEarned += firewood;
}

// The item counts even when the price is zero or less; only the spending is skipped then.
void PlayStats::CountSmelt(int64_t price) {
    ++itemsSmelted;
    if (price > 0) firewoodSpent += price;
}

void PlayStats::CountSignIn(int64_t firewood) {
    ++daysSigned;
    CountEarned(firewood);
}

PlayStats::City PlayStats::CountClear(int32_t cityId) {
    ++citiesCleared;
    City& city = cities[cityId];
    // This must be a copy: the resets below would otherwise wipe the values to be returned. With
    // clears 1, fights 5 and millis 90000, the caller gets 2, 5, 90000 and the city keeps 2, 0, 0.
    City took = city;
    ++city.clears;
    took.clears = city.clears;
    city.fights = 0;
    city.millis = 0;
    return took;
}

void PlayStats::CountCityTime(int32_t cityId, int64_t millis) {
    // The cap applies to each call, so 60000 adds 40000. The test comes first so that an empty
    // stretch creates no city entry.
    if (millis > 0) cities[cityId].millis += std::min(millis, MaxStretchMillis);
}

void PlayStats::Stand(int32_t cityId, int32_t level) {
    lastCityId = cityId;
    lastLevel = level;
}

void PlayStats::Resume(int64_t nowMicros) { markMicros_ = nowMicros; }

void PlayStats::Mark(int64_t nowMicros) {
    // Without a running stretch, or when the clock went back, nothing is added and counting starts
    // anew from this reading. The division drops the part below a millisecond: 1999 microseconds
    // add 1.
    if (markMicros_ && nowMicros > *markMicros_)
        playedMillis += std::min((nowMicros - *markMicros_) / 1000, MaxStretchMillis);
    markMicros_ = nowMicros;
}

void PlayStats::Pause(int64_t nowMicros) {
    Mark(nowMicros);
    // With the mark gone, a Mark that comes before the next Resume only starts a stretch and does
    // not count the pause.
    markMicros_.reset();
}

std::string PlayStats::ToText() const {
    nlohmann::json out = nlohmann::json::object();
    out["version"] = Version;
    for (const Counter& c : kCounters) out[c.name] = this->*c.field;
    out["lastCity"] = lastCityId;
    out["lastLevel"] = lastLevel;
    out["endingSeen"] = endingSeen;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, city] : cities)
        list.push_back({{"id", id}, {"clears", city.clears}, {"fights", city.fights}, {"millis", city.millis}});
    out["cities"] = std::move(list);
    return out.dump();
}

PlayStats PlayStats::FromText(const std::string& text) {
    nlohmann::json in;
    try {
        in = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw tv::engine::DataError(std::string(kContext) + ": not JSON: " + error.what());
    }
    tv::engine::requireObject(in, kContext);
    // Checked before the other fields, so a text of another version is reported as such and not as
    // a missing field.
    if (const int32_t version = tv::engine::readInt32(in, "version", kContext); version != Version)
        throw tv::engine::DataError(std::string(kContext) + ": version " + std::to_string(version) +
                                    ", this game reads " + std::to_string(Version));
    PlayStats stats;
    for (const Counter& c : kCounters) stats.*c.field = notNegative(tv::engine::readInt64(in, c.name, kContext), c.name);
    stats.lastCityId = tv::engine::readInt32(in, "lastCity", kContext);
    stats.lastLevel = tv::engine::readInt32(in, "lastLevel", kContext);
    stats.endingSeen = tv::engine::readBool(in, "endingSeen", kContext);
    if (!in.contains("cities") || !in["cities"].is_array())
        throw tv::engine::DataError(std::string(kContext) + ": field \"cities\": expected an array");
    for (size_t i = 0; i < in["cities"].size(); ++i) {
        const nlohmann::json& row = in["cities"][i];
        const std::string where = std::string(kContext) + ": cities[" + std::to_string(i) + "]";
        tv::engine::requireObject(row, where);
        const int32_t id = tv::engine::readInt32(row, "id", where);
        // The values fill City in the order its members are declared. All three have the same
        // type, so reordering the members would swap them without an error.
        City city{notNegative(tv::engine::readInt64(row, "clears", where), "clears"),
                  notNegative(tv::engine::readInt64(row, "fights", where), "fights"),
                  notNegative(tv::engine::readInt64(row, "millis", where), "millis")};
        // emplace does not overwrite, so a repeated id is noticed and fails the whole text.
        if (!stats.cities.emplace(id, city).second)
            throw tv::engine::DataError(where + ": city " + std::to_string(id) + " twice");
    }
    return stats;
}

PlayStats PlayStats::Load() {
    // This read stands outside the try block: an exception from the store itself reaches the
    // caller and is not taken for damaged stats.
    const std::optional<std::string> text = tv::engine::prefs().get(StoreKey);
    if (!text) return {};
    try {
        return FromText(*text);
    } catch (const std::exception& error) {
        tv::engine::logf("the statistics were damaged and start again: {}", error.what());
        return {};
    }
}

void PlayStats::Store(const PlayStats& stats) {
    tv::engine::prefs().set(StoreKey, stats.ToText());
}

// The running stretch is left out, so stats read back from their own text compare equal even while
// time is being counted.
bool PlayStats::operator==(const PlayStats& other) const {
    for (const Counter& c : kCounters)
        if (this->*c.field != other.*c.field) return false;
    return lastCityId == other.lastCityId && lastLevel == other.lastLevel && endingSeen == other.endingSeen &&
           cities == other.cities;
}
