/*
 * Rolls the cells of a city's levels and stores them in the player's cityFightMemory. CreateCity
 * walks the level rows and calls CreateLevel, which first has CellCode draw the whole level as
 * text and then turns the entries into cells through cityFightCreated. All random draws happen
 * while the text is built, and parsing it draws nothing. The writer and the parser therefore share
 * one format, and a change to an entry's fields has to be made in both.
 */
#include "game/adventure/LevelGeneration.h"

#include <stdexcept>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/number_text.h"

namespace {

std::string levelWhat(const TolvaneCityLv& level, std::string_view field) {
    return fmt::format("tolvane_city_lv {}-{} {}", level.cityId, level.num, field);
}

// Appends `count` monster entries of one rank, each id drawn from the group.
void drawMonsters(std::string& code, const std::string& group, int32_t count, char rank) {
    // Split even when nothing is drawn, as the draw order expects nothing of it.
    const auto ids = CommonUtil::Split2(group);
    for (int32_t i = 0; i < count; ++i) {
        // Drawn anew on each pass without removing the id, so a count larger than the group is
        // fine and simply repeats ids.
        const auto& id = ids[static_cast<size_t>(CommonUtil::random(0, static_cast<int32_t>(ids.size())))];
        // The leading 1 marks a monster cell and is not the rank: an elite with id 201 becomes
        // "1,2,201|".
        code += "1,";
        code += rank;
        code += ',';
        code += id;
        code += '|';
    }
}

}  // namespace

// For "3,2,1,4" the result is three normal monsters, two elites, one boss and four events, ten
// cells in total. Fields after the fourth are ignored.
EventCounts LevelGeneration::Counts(const TolvaneCityLv& level) {
    const auto fields = CommonUtil::Split2(level.eventCount);
    const std::string what = levelWhat(level, "eventCount");
    if (fields.size() < 4)
        throw tv::engine::DataError(what + " \"" + level.eventCount + "\": expected four counts a,b,c,d");
    EventCounts counts{tv::engine::parseInt32(fields[0], what), tv::engine::parseInt32(fields[1], what),
                       tv::engine::parseInt32(fields[2], what), tv::engine::parseInt32(fields[3], what)};
    // Negative counts are refused here because CellCode casts the total to an unsigned size for
    // its reservation, where a negative total would become enormous.
    if (counts.normal < 0 || counts.elite < 0 || counts.boss < 0 || counts.events < 0)
        throw tv::engine::DataError(what + " \"" + level.eventCount + "\": a count below 0");
    return counts;
}

std::string LevelGeneration::CellCode(const TolvaneCityLv& level, int32_t eventPoolSize) {
    // Parsed before the first draw, so a malformed row throws without using up random numbers.
    const EventCounts counts = Counts(level);
    std::string code;
    // Ten characters per entry is only an estimate to save reallocations ("1,1,201|" takes eight);
    // longer ids still fit, as the string grows.
    code.reserve(static_cast<size_t>(counts.total()) * 10);
    for (int32_t i = 0; i < counts.events; ++i) {
        code += "2,";
        // The index counts from 0 to eventPoolSize - 1, so the size must be that of the list later
        // given to cityFightCreated.
        code += std::to_string(CommonUtil::random(0, eventPoolSize));
        code += '|';
    }
    drawMonsters(code, level.monster_group, counts.normal, '1');
    drawMonsters(code, level.elite_group, counts.elite, '2');
    drawMonsters(code, level.boss_group, counts.boss, '3');
    // The code is built with a separator after every entry; drop the last one.
    // A level of four zero counts has none to drop and keeps the empty code.
    if (!code.empty()) code.pop_back();
    return code;
}

// The cells refer to the table rows: the monster is given the address of level, and an event cell
// the pointer held in eventList. Those rows have to outlive the cells, while the vector itself is
// needed only during the call.
std::shared_ptr<CityFight> LevelGeneration::cityFightCreated(std::string_view data, const TolvaneCityLv& level,
                                                             const std::vector<const TolvaneEventlist*>& eventList) {
    const auto fields = CommonUtil::Split2(data);
    const std::string what = levelWhat(level, fmt::format("cell \"{}\"", data));
    if (fields[0] == "1") {
        if (fields.size() < 3) throw tv::engine::DataError(what + ": a monster cell needs a rank and an id");
        const int32_t rank = tv::engine::parseInt32(fields[1], what);
        const int32_t id = tv::engine::parseInt32(fields[2], what);
        return std::make_shared<CityFight>(level.num, CityFight::MonsterCell,
                                           std::make_shared<Monster>(id, rank, &level), nullptr);
    }
    if (fields[0] == "2") {
        if (fields.size() < 2) throw tv::engine::DataError(what + ": an event cell needs an index");
        const int32_t index = tv::engine::parseInt32(fields[1], what);
        // Indexes written by CellCode for this same list pass; the check matters for an entry from
        // elsewhere, or one rolled against a longer list.
        if (index < 0 || static_cast<size_t>(index) >= eventList.size())
            throw tv::engine::DataError(what + fmt::format(": no event {} among {}", index, eventList.size()));
        return std::make_shared<CityFight>(level.num, CityFight::EventCell, nullptr,
                                           eventList[static_cast<size_t>(index)]);
    }
    return nullptr;
}

CityFightMemory::CellList LevelGeneration::CreateLevel(const TolvaneCityLv& level,
                                                       const std::vector<const TolvaneEventlist*>& eventList) {
    // The pool size is taken from the very list used for the lookup below, which keeps the drawn
    // indexes in range.
    const std::string code = CellCode(level, static_cast<int32_t>(eventList.size()));
    CityFightMemory::CellList cells;
    // Splitting the empty code would give one empty entry; a level without
    // counts simply has no cells.
    if (code.empty()) return cells;
    const auto entries = CommonUtil::Split1(code);
    cells.reserve(entries.size());
    for (const auto& entry : entries) {
        // An entry of unknown kind comes back null and is dropped, so the list holds no null cells
        // but can be shorter than entries.
        if (auto cell = cityFightCreated(entry, level, eventList)) cells.push_back(std::move(cell));
    }
    return cells;
}

bool LevelGeneration::CreateCity(int32_t cityId) {
    if (!GameNetwork::Player) throw std::logic_error("CreateCity: there is no current player");
    return CreateCity(*GameNetwork::Player, cityId);
}

bool LevelGeneration::CreateCity(Player& player, int32_t cityId) {
    const std::vector<const TolvaneCityLv*>* levels = nullptr;
    // Returns before anything is rolled, so an unknown city neither uses up draws nor touches the
    // stored levels.
    if (!TolvaneCityLvUtils::getCityLvList(cityId, levels) || levels == nullptr) return false;
    // Fetched once and shared by all levels, so their event indexes refer to the same list.
    const auto eventList = TolvaneEventlistUtils::Getlist();
    // The loop order is also the draw order: visiting the levels differently would give a seeded
    // run other boards.
    for (const TolvaneCityLv* level : *levels) player.cityFightMemory.Add(level->num, CreateLevel(*level, eventList));
    return true;
}
