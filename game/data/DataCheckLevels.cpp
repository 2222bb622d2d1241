// Rules over cities and their levels: the cell counts and groups the level
// generation draws from, the figures and drops of fights, and the exits the
// board and the level map show.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/DataCheckRules.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

namespace datacheck {

namespace {

// These names label the table in the problems reported below. A fault of one level goes with
// levelRow(l), a fault of a whole city with cityRow().
constexpr const char* kLevels = "tolvane_city_lv";
constexpr const char* kCities = "tolvane_city";

// The words are compared exactly, case included. checkArrowOnMap treats whatever is not mright,
// mleft or mdown as mup, so a word added here needs a branch there too.
const char* const kDirections[] = {"mup", "mdown", "mleft", "mright"};

bool isDirection(const std::string& word) {
    return std::find(std::begin(kDirections), std::end(kDirections), word) != std::end(kDirections);
}

// Fight ranks (1 normal, 2 elite, 3 boss) that event options can call up, with
// one option that asks for each, to name it in a message.
std::map<int32_t, const TolvaneEvent*> ranksEventsFight() {
    // emplace keeps the first option met for a rank, which is enough because a message names just
    // one. An option "1|2" cuts to {"1", "2"} and is filed under rank 2. Options without a
    // readable rank from 1 to 3 are passed over here; checkEvents reports them.
    std::map<int32_t, const TolvaneEvent*> ranks;
    for (const auto& [eventId, options] : TolvaneEventUtils::Dict)
        for (const TolvaneEvent* option : options) {
            auto f = CommonUtil::Split1(option->eventOpt);
            if (f.size() >= 2 && f[0] == "1")
                if (auto rank = tv::engine::tryParseInt32(f[1]); rank && *rank >= 1 && *rank <= 3)
                    ranks.emplace(*rank, option);
        }
    return ranks;
}

// The four counts a,b,c,d, or nothing when the text is malformed (reported).
std::optional<std::array<int32_t, 4>> readCounts(Sink& sink, const TolvaneCityLv& l) {
    // Split2 keeps empty parts, so "3,1,,2" has four parts and fails in the loop at part 3, while
    // "3,1,2" fails here on its length.
    auto parts = CommonUtil::Split2(l.eventCount);
    if (parts.size() != 4) {
        sink.error(kLevels, levelRow(l), "eventCount",
                   fmt::format("\"{}\" must be four integers a,b,c,d (ordinary, elite, boss, event cells)",
                               l.eventCount));
        return std::nullopt;
    }
    std::array<int32_t, 4> counts{};
    for (size_t i = 0; i < 4; ++i) {
        auto v = tv::engine::tryParseInt32(parts[i]);
        if (!v || *v < 0) {
            sink.error(kLevels, levelRow(l), "eventCount",
                       fmt::format("\"{}\": part {} is not a non-negative integer", l.eventCount, i + 1));
            return std::nullopt;
        }
        counts[i] = *v;
    }
    // Each count may be as large as a 32-bit integer allows, so the sum is taken in 64 bits.
    // "3,1,0,2" makes 6 cells and passes; "0,0,0,0" makes none and "5,2,1,1" makes 9, so both are
    // refused.
    int64_t total = int64_t(counts[0]) + counts[1] + counts[2] + counts[3];
    if (total < 1 || total > 8) {
        sink.error(kLevels, levelRow(l), "eventCount",
                   fmt::format("\"{}\" makes {} cells; a level needs 1 to 8 (the board shows eight)",
                               l.eventCount, total));
        return std::nullopt;
    }
    return counts;
}

// A boss stands alone on its level: the last level's first resolved cell
// clears the city, and on any other level a rebuilt board could be counted off
// by its easier cells without ever beating the boss.
void checkBossAlone(Sink& sink, const TolvaneCityLv& l, const std::array<int32_t, 4>& counts, bool last) {
    const int32_t cells = counts[0] + counts[1] + counts[2] + counts[3];
    if (last && (cells != 1 || counts[2] != 1))
        sink.error(kLevels, levelRow(l), "eventCount",
                   fmt::format("\"{}\": the last level holds the city's lord alone (0,0,1,0); the first cell "
                               "resolved there clears the city",
                               l.eventCount));
    else if (!last && counts[2] > 0 && cells > 1)
        sink.error(kLevels, levelRow(l), "eventCount",
                   fmt::format("\"{}\" makes {} cells: a boss level holds one boss alone (0,0,1,0), or a "
                               "rebuilt board is counted off without beating it",
                               l.eventCount, cells));
}

void checkGroup(Sink& sink, const TolvaneCityLv& l, const char* field, const std::string& group, bool drawn,
                const std::string& why) {
    // An empty text means no group and is a fault only when something draws from it. A "0" gets no
    // such treatment: it is looked up as a monster id like other parts.
    if (group.empty()) {
        if (drawn) sink.error(kLevels, levelRow(l), field, fmt::format("is empty, but {}", why));
        return;
    }
    // The ids are checked even when nothing draws from the group, so a bad id shows up before a
    // later change of eventCount brings it into play.
    for (const std::string& part : CommonUtil::Split2(group)) {
        auto id = tv::engine::tryParseInt32(part);
        if (!id) {
            sink.error(kLevels, levelRow(l), field, fmt::format("\"{}\" is not a monster id", part));
        } else if (!TolvaneMonsterUtils::Dict.contains(*id)) {
            sink.error(kLevels, levelRow(l), field,
                       fmt::format("monster {} is not a monster of tolvane_role", *id));
        }
    }
}

void checkModifier(Sink& sink, const TolvaneCityLv& l, const char* field, const std::string& text) {
    // "0" has to be taken before the split, because as a single part it would otherwise be
    // reported as malformed.
    if (text == "0") {
        sink.warn(kLevels, levelRow(l), field,
                  "\"0\" sets the monsters' stat to 0; write 1,0 to keep the table value");
        return;
    }
    auto parts = CommonUtil::Split2(text);
    // The length is tested before parts[0] is parsed, so a code that is present also proves that
    // parts[1] exists for the branch below. "1,5" passes, "5" fails on its length and "1,x" on its
    // value.
    auto code = parts.size() == 2 ? tv::engine::tryParseInt32(parts[0]) : std::nullopt;
    if (!code) {
        sink.error(
            kLevels, levelRow(l), field,
            fmt::format(
                "\"{}\" must be \"0\" or kind,value (1,n adds n; another kind scales elites and bosses)",
                text));
    } else if (*code == 1 && !tv::engine::tryParseInt32(parts[1])) {
        sink.error(kLevels, levelRow(l), field,
                   fmt::format("\"{}\": a flat modifier needs an integer value", text));
    }
}

using Markers = std::map<int32_t, std::pair<double, double>>;

// One city's levels as the per-city checks see them.
struct CityLevels {
    // The struct borrows levels and markers from the level table and the check options, so it must
    // not outlive them. checkLevels sets the id, the rows and the count; byNum stays empty until
    // checkNumbering has run, and markers stays null until checkLevelMap finds some.
    int32_t cityId = 0;
    const std::vector<const TolvaneCityLv*>& levels;
    int32_t count = 0;                              // how many rows the city has
    std::map<int32_t, const TolvaneCityLv*> byNum;  // the first row of each level number
    const Markers* markers = nullptr;               // its level map's markers, when the check has them
    std::string cityRow() const { return fmt::format("- (city {})", cityId); }
};

// What every level's fights may draw on, the same for every city.
struct FightSources {
    // Filled once by ranksEventsFight before the first city, since the event table does not depend
    // on the city.
    std::map<int32_t, const TolvaneEvent*> eventRanks;
};

// The problem is pinned to the city's first level row, so the list of levels must not be empty.
void checkCityKnown(Sink& sink, const CityLevels& city) {
    const TolvaneCity* row = nullptr;
    if (!TolvaneCityUtils::getCity(city.cityId, row))
        sink.error(kLevels, levelRow(*city.levels.front()), "cityId",
                   fmt::format("city {} is not in tolvane_city", city.cityId));
}

// Level numbers run 1 to the city's number of levels. That no number (and no
// row id) is used twice, the loader has made sure already (TableFaults.h).
void checkNumbering(Sink& sink, CityLevels& city) {
    // emplace leaves an entry alone when its number is already there, which is what makes byNum
    // hold the first row of each number.
    for (const TolvaneCityLv* l : city.levels)
        city.byNum.emplace(l->num, l);
    // With no number used twice, checking the range is enough to find gaps. Three levels numbered
    // 1, 2 and 4 leave out 3, and that shows as 4 being above the count of 3.
    for (const auto& [num, l] : city.byNum)
        if (num < 1 || num > city.count)
            sink.error(kLevels, levelRow(*l), "num",
                       fmt::format("city {} has {} levels, so its levels must be numbered 1 to {}",
                                   city.cityId, city.count, city.count));
}

// The level map has a marker per level; finds the city's markers for the
// exit checks.
void checkLevelMap(Sink& sink, CityLevels& city, const DataCheckOptions& options) {
    // A city without an entry in mapMarkerCounts is not compared at all; only a count that is
    // present and differs is reported.
    if (auto it = options.mapMarkerCounts.find(city.cityId);
        it != options.mapMarkerCounts.end() && it->second != city.count)
        sink.error(kLevels, city.cityRow(), "num",
                   fmt::format("city {} has {} levels but its level map has {} markers", city.cityId,
                               city.count, it->second));
    // The pointer leads into the options, which therefore have to stay alive and unchanged while
    // the city is checked.
    const auto markers = options.markers.find(city.cityId);
    if (markers != options.markers.end()) {
        // From here on a non-null markers switches on checkMarker and checkArrowOnMap for this
        // city.
        city.markers = &markers->second;
    } else if (!options.markers.empty() && options.mapMarkerCounts.contains(city.cityId)) {
        // Reported only when the options hold markers for some city and a marker count for this
        // one. With no markers at all the position checks are simply left out.
        sink.error(kLevels, city.cityRow(), "num",
                   fmt::format("city {} has a level map but no markers in the markers file", city.cityId));
    }
}

// The cells a level is generated with, and the monster groups they (and its
// events' fights) draw from.
void checkCellsAndGroups(Sink& sink, const TolvaneCityLv& l, const CityLevels& city,
                         const FightSources& fights) {
    auto counts = readCounts(sink, l);
    const bool hasEvents = counts && (*counts)[3] > 0;
    if (counts) checkBossAlone(sink, l, *counts, l.num == city.count);

    const char* groupFields[] = {"monster_group", "elite_group", "boss_group"};
    const std::string* groups[] = {&l.monster_group, &l.elite_group, &l.boss_group};
    const char* rankNames[] = {"ordinary", "elite", "boss"};
    for (int rank = 1; rank <= 3; ++rank) {
        bool drawnByCells = counts && (*counts)[rank - 1] > 0;
        auto ev = fights.eventRanks.find(rank);
        bool drawnByEvents = hasEvents && ev != fights.eventRanks.end();
        std::string why =
            drawnByCells ? fmt::format("the level has {} {} cells", (*counts)[rank - 1], rankNames[rank - 1])
            : drawnByEvents
                ? fmt::format("the level has events and event {} option {} ({}) fights a {} monster",
                              ev->second->eventId, ev->second->id, ev->second->eventOpt, rankNames[rank - 1])
                : "";
        checkGroup(sink, l, groupFields[rank - 1], *groups[rank - 1], drawnByCells || drawnByEvents, why);
    }
}

// The board picture, the monsters' modifiers and what a won fight pays.
void checkFiguresAndDrops(Sink& sink, const TolvaneCityLv& l) {
    // The ten pictures are numbered from 0, so 0 is a valid choice here and does not mean none.
    if (l.mapNum < 0 || l.mapNum > 9)
        sink.error(kLevels, levelRow(l), "mapNum",
                   fmt::format("{} is not a board picture (0 to 9)", l.mapNum));

    checkModifier(sink, l, "atk", l.atk);
    checkModifier(sink, l, "def", l.def);
    checkModifier(sink, l, "hp", l.hp);

    // Both item lists may be "0", as a won fight need not drop anything. The sound entries that
    // checkItemList returns are not needed here.
    checkAmount(sink, kLevels, levelRow(l), "output_gold", l.output_gold);
    checkItemList(sink, kLevels, levelRow(l), "output_item", l.output_item, true);
    checkItemList(sink, kLevels, levelRow(l), "output_item_tt", l.output_item_tt, true);
}

// An arrow must point the way its level lies on the level map.
void checkArrowOnMap(Sink& sink, const TolvaneCityLv& l, const std::string& entry, const std::string& dir,
                     int32_t to, const Markers& markers) {
    auto from = markers.find(l.num);
    auto target = markers.find(to);
    if (from == markers.end() || target == markers.end()) return;  // reported as a missing marker
    // The offset runs from this level to its target. Y grows downwards, so a positive dy means the
    // target lies below.
    double dx = target->second.first - from->second.first;
    double dy = target->second.second - from->second.second;
    // The arrow must follow the longer of the two offsets. From (10, 50) to (40, 40) the offset is
    // 30 and -10, so mright agrees and mup does not. On an exact diagonal both neighbouring
    // directions agree; two markers on the same spot satisfy none, because the sign tests are
    // strict.
    bool agrees = dir == "mright"  ? dx > 0 && std::abs(dx) >= std::abs(dy)
                  : dir == "mleft" ? dx < 0 && std::abs(dx) >= std::abs(dy)
                  : dir == "mdown" ? dy > 0 && std::abs(dy) >= std::abs(dx)
                                   : dy < 0 && std::abs(dy) >= std::abs(dx);
    if (!agrees)
        sink.error(kLevels, levelRow(l), "mapBtn",
                   fmt::format("exit \"{}\" points {} but level {} lies at ({}, {}) from ({}, "
                               "{}) on the level map",
                               entry, dir.substr(1), to, target->second.first, target->second.second,
                               from->second.first, from->second.second));
}

// Exits: every entry is dir,num to a level of this city; one exit per
// direction. Returns the levels the arrows lead to: only an arrow moves the
// hero, so an exit without one opens its level but never leads there.
std::vector<int32_t> checkExits(Sink& sink, const TolvaneCityLv& l, const CityLevels& city) {
    // Holds the targets that passed every test below that ends in continue. checkLevels collects
    // them for checkReachable.
    std::vector<int32_t> arrows;
    std::set<std::string> dirs;
    // An empty mapBtn cuts to one empty entry and "0" to one entry without a level, so both are
    // reported as malformed rather than read as having no exits.
    for (const std::string& entry : CommonUtil::Split1(l.mapBtn)) {
        auto parts = CommonUtil::Split2(entry);
        auto to = parts.size() == 2 ? tv::engine::tryParseInt32(parts[1]) : std::nullopt;
        if (!to) {
            sink.error(kLevels, levelRow(l), "mapBtn",
                       fmt::format("entry \"{}\" must be direction,level", entry));
            continue;
        }
        // byNum must be complete before this test, which is why checkNumbering covers all rows of
        // the city first. It also guarantees that checkReachable meets only levels that exist.
        if (!city.byNum.contains(*to)) {
            sink.error(kLevels, levelRow(l), "mapBtn",
                       fmt::format("exit \"{}\" leads to level {}, which city {} does not have", entry, *to,
                                   city.cityId));
            continue;
        }
        // This is a warning because the entry still opens its level. It skips the rest because
        // there is no arrow to compare with the map and none for the hero to follow.
        if (!isDirection(parts[0])) {
            sink.warn(
                kLevels, levelRow(l), "mapBtn",
                fmt::format("exit \"{}\" has no button (mup, mdown, mleft, mright); it only opens level {}",
                            entry, *to));
            continue;
        }
        // insert reports false in second when the direction was already used by an earlier entry
        // of this level.
        if (!dirs.insert(parts[0]).second)
            sink.error(kLevels, levelRow(l), "mapBtn",
                       fmt::format("two exits {}: the board keeps only the last one", parts[0]));
        arrows.push_back(*to);
        if (city.markers) checkArrowOnMap(sink, l, entry, parts[0], *to, *city.markers);
    }
    return arrows;
}

// Run for every row of the city, this also covers the target levels that checkArrowOnMap silently
// passes over for want of a marker.
void checkMarker(Sink& sink, const TolvaneCityLv& l, const CityLevels& city) {
    if (city.markers && !city.markers->contains(l.num))
        sink.error(kLevels, levelRow(l), "num",
                   fmt::format("level {} has no marker on the level map", l.num));
}

// Every level must be reachable from the entrance, level 1, by the arrows.
void checkReachable(Sink& sink, const CityLevels& city, std::map<int32_t, std::vector<int32_t>>& arrows) {
    // Without a starting point the search below would call every level unreachable, so one message
    // about the city replaces them all.
    if (!city.byNum.contains(1)) {
        sink.error(kLevels, city.cityRow(), "num", "the city has no level 1, where every visit starts");
        return;
    }
    // A breadth-first walk along the arrows. With 1 to 2, 2 to 3 and 4 to 3, it reaches 1, 2 and
    // 3; level 4 is reported, since its own exit does not help the hero get there.
    std::set<int32_t> reached{1};
    std::deque<int32_t> queue{1};
    while (!queue.empty()) {
        int32_t at = queue.front();
        queue.pop_front();
        // operator[] adds an empty list for a level without arrows, which is why the map is not
        // passed as const. A level joins the queue only on its first insertion into reached, so
        // arrows that lead back cannot keep the loop going.
        for (int32_t to : arrows[at])
            if (reached.insert(to).second) queue.push_back(to);
    }
    for (const auto& [num, l] : city.byNum)
        if (!reached.contains(num))
            sink.error(kLevels, levelRow(*l), "num",
                       fmt::format("level {} cannot be reached from level 1 through the exit arrows", num));
}

}  // namespace

// First checks each city row by itself, then works out which cities can open at all. The options
// are not used; the parameter keeps the signature in line with checkLevels.
void checkCities(Sink& sink, const DataCheckOptions&) {
    bool anyOpen = false;
    for (const auto& [id, city] : TolvaneCityUtils::Dict) {
        const std::string row = std::to_string(id);
        if (city->unlock == "0") {
            anyOpen = true;
        } else {
            // A text with several ids asks for all of them, so each part is checked on its own and
            // one bad part does not hide the next.
            for (const std::string& part : CommonUtil::Split2(city->unlock)) {
                auto other = tv::engine::tryParseInt32(part);
                const TolvaneCity* required = nullptr;
                if (!other) {
                    sink.error(kCities, row, "unlock", fmt::format("\"{}\" is not a city id", part));
                } else if (*other == id) {
                    sink.error(kCities, row, "unlock", "a city cannot require itself");
                } else if (!TolvaneCityUtils::getCity(*other, required)) {
                    sink.error(kCities, row, "unlock", fmt::format("city {} is not in tolvane_city", *other));
                }
            }
        }
        checkAmount(sink, kCities, row, "output_gold", city->output_gold);
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        if (!TolvaneCityLvUtils::getCityLvList(id, levels))
            sink.warn(kCities, row, "id", "the city has no levels, so the city list leaves it out");
    }
    // An empty table gets no message here, as there is no city that could be open.
    if (!TolvaneCityUtils::Dict.empty() && !anyOpen)
        sink.error(kCities, "-", "unlock", "no city is open from the start (unlock \"0\")");

    // A city is reachable when every city it requires is; requirements in a
    // circle never open.
    std::set<int32_t> open;
    // Passes repeat until one opens nothing new, so the order of the table does not affect the
    // result. With 1 on "0", 2 on "1", 3 on "2,4" and 4 on "3", cities 1 and 2 open while 3 and 4
    // wait for each other for ever.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, city] : TolvaneCityUtils::Dict) {
            if (open.contains(id)) continue;
            bool ok = true;
            if (city->unlock != "0")
                for (const std::string& part : CommonUtil::Split2(city->unlock)) {
                    // An unreadable id or a city missing from the table can never be in open, so
                    // whatever requires it stays closed.
                    auto other = tv::engine::tryParseInt32(part);
                    ok = ok && other && open.contains(*other);
                }
            // The insertion stands before || so that it is carried out even when grew is already
            // true.
            if (ok) grew = open.insert(id).second || grew;
        }
    }
    // When no city is open from the start, nothing can open, and the single message above says so;
    // anyOpen prevents repeating it for every city.
    for (const auto& [id, city] : TolvaneCityUtils::Dict)
        if (!open.contains(id) && anyOpen)
            sink.error(kCities, std::to_string(id), "unlock",
                       "can never be unlocked: its requirements form a circle or name a missing city");
}

// For each city the order matters: checkNumbering and checkLevelMap fill the byNum and markers
// that the checks of the single levels read, and checkReachable needs the arrows of all levels.
void checkLevels(Sink& sink, const DataCheckOptions& options) {
    const FightSources fights{ranksEventsFight()};
    for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict) {
        // byNum and markers start out empty. The count is the number of rows, not the highest
        // level number, which is what lets checkNumbering compare the two.
        CityLevels city{cityId, levels, static_cast<int32_t>(levels.size()), {}, nullptr};
        checkCityKnown(sink, city);
        checkNumbering(sink, city);
        checkLevelMap(sink, city, options);
        // Maps a level number to the levels its arrows lead to. It is made anew for each city
        // because level numbers repeat from city to city.
        std::map<int32_t, std::vector<int32_t>> arrows;
        for (const TolvaneCityLv* l : levels) {
            checkCellsAndGroups(sink, *l, city, fights);
            checkFiguresAndDrops(sink, *l);
            for (int32_t to : checkExits(sink, *l, city))
                arrows[l->num].push_back(to);
            checkMarker(sink, *l, city);
        }
        checkReachable(sink, city, arrows);
    }
}

}  // namespace datacheck
