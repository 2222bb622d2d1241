/*
 * Reads the static tables from JSON into one static Dict per table and answers lookups by id or by
 * group. A load reads the file, replaces the Dict, moves the good rows into a permanent store and
 * puts their addresses in the Dict, then throws if the table had faults. Role rows are split on
 * the way: heroes go to their own Dict and monsters to TolvaneMonsterUtils, whose Init must run
 * first. The Dicts have no lock, so a load begun on a worker must be finished or abandoned before
 * a lookup runs.
 */
#include "game/data/TolvaneTables.h"

#include <deque>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "game/data/StaticDataReader.h"
#include "game/data/TableFaults.h"
#include "platform/engine/background_work.h"
#include "platform/engine/number_text.h"

namespace {

// Records of every load, kept for the life of the process: a deque never moves
// its elements, so a pointer handed out once stays valid even after a reload
// replaced the Dict that held it.
template <typename T>
std::deque<T>& store() {
    // One deque per record type, made on first use. A reload adds a full new set of records beside
    // the old ones, so memory grows with each load.
    static std::deque<T> records;
    return records;
}

// Moves the row in and returns its lasting address. Only rvalues compile: for an lvalue, T would
// be deduced as a reference, which a deque cannot hold.
template <typename T>
const T* keep(T&& record) {
    return &store<T>().emplace_back(std::move(record));
}

// Inserts the rows that were read, in table order, as far as the table is
// whole: one that is not keeps the rows before its first fault and throws, so
// start-up ends there. The caller has replaced its map already.
template <typename T, typename Insert>
void insertWhole(const char* fileName, std::optional<std::vector<T>>& list, Insert insert) {
    std::vector<TableFault> faults = FindTableFaults(fileName, list);
    // A first fault at index 3 lets rows 0, 1 and 2 through; a fault without an index gives 0, so
    // no row goes in. The list's size is read only when there are no faults, so FindTableFaults
    // has to report an absent list as a fault.
    const size_t whole = faults.empty() ? list->size() : faults.front().index.value_or(0);
    for (size_t i = 0; i < whole; ++i) {
        insert(std::move((*list)[i]));
    }
    // Thrown after the inserts, so the good rows are already in the Dict when the error reaches
    // the caller.
    if (!faults.empty()) {
        throw TableError(std::move(faults));
    }
}

template <typename T>
void fillById(TableDict<T>& dict, const char* fileName) {
    // Reading comes before the Dict is replaced, so if the reader throws, the earlier rows are
    // still there.
    auto list = StaticDataReader::LoadJsonFromFile<T>(fileName);
    dict = TableDict<T>();
    if (list) dict.reserve(list->size());
    insertWhole(fileName, list, [&](T&& record) {
        const int32_t id = record.id;
        // emplace does not overwrite, so the first row under an id is the one that counts.
        dict.emplace(id, keep(std::move(record)));
    });
}

template <typename T, typename Key>
void fillGrouped(GroupDict<T>& dict, const char* fileName, Key key) {
    auto list = StaticDataReader::LoadJsonFromFile<T>(fileName);
    dict = GroupDict<T>();
    insertWhole(fileName, list, [&](T&& record) {
        const T* kept = keep(std::move(record));
        // The first row of a key creates its list, so groups stand in order of first appearance:
        // cityIds 1, 2, 1 give group 1 with two rows, then group 2 with one. The key is read
        // through kept because record has been moved from.
        dict[kept->*key].push_back(kept);
    });
}

// Builds a new vector on each call, in Dict order, so a caller may sort or trim it without
// touching the Dict; the records themselves stay shared.
template <typename T>
std::vector<const T*> listOf(const TableDict<T>& dict) {
    std::vector<const T*> list;
    list.reserve(dict.size());
    for (const auto& [id, record] : dict) {
        list.push_back(record);
    }
    return list;
}

template <typename Dict, typename Out>
bool lookup(const Dict& dict, int32_t id, Out& out) {
    const auto it = dict.find(id);
    if (it == dict.end()) {
        // Resets the output so that a pointer left from an earlier lookup cannot pass for a hit.
        out = nullptr;
        return false;
    }
    out = it->second;
    return true;
}

// The table's own list for the key, not a copy.
template <typename T>
bool lookupGroup(const GroupDict<T>& dict, int32_t key, const std::vector<const T*>*& out) {
    // The list lives inside the Dict, so unlike a record pointer it is no longer valid once that
    // table is loaded again or cleared.
    const auto it = dict.find(key);
    out = it == dict.end() ? nullptr : &it->second;
    return out != nullptr;
}

}  // namespace

// The Dicts start empty, so a lookup made before loading is an ordinary miss.
TableDict<TolvaneItem> TolvaneItemUtils::Dict;
TableDict<TolvaneMonster> TolvaneMonsterUtils::Dict;
TableDict<TolvaneCity> TolvaneCityUtils::Dict;
GroupDict<TolvaneCityLv> TolvaneCityLvUtils::Dict;
TableDict<TolvaneSign> TolvaneSignUtils::Dict;
TableDict<TolvaneHero> TolvaneHeroUtils::Dict;
TableDict<TolvanePlayername> TolvanePlayernameUtils::Dict;
TableDict<TolvaneEffect> TolvaneEffectUtils::Dict;
TableDict<TolvaneEventlist> TolvaneEventlistUtils::Dict;
GroupDict<TolvaneEvent> TolvaneEventUtils::Dict;
TableDict<TolvaneRongLianHuoGuo> TolvaneRongLianHuoGuoUtils::Dict;
TableDict<TolvaneResource> TolvaneResourceUtils::Dict;

// Items

void TolvaneItemUtils::Load() {
    fillById(Dict, "tolvane_item");
}

bool TolvaneItemUtils::getItem(int32_t id, const TolvaneItem*& out) {
    return lookup(Dict, id, out);
}

// Monsters, made from the role table

void TolvaneMonsterUtils::Init() {
    // Reads no file: the monster rows arrive later, through Add, while TolvaneHeroUtils::Load
    // runs.
    Dict = TableDict<TolvaneMonster>();
}

void TolvaneMonsterUtils::Add(const TolvaneHero& role) {
    // Also catches a role table loaded again without Init in between, since the earlier monsters
    // are still present.
    if (Dict.contains(role.id)) {
        throw tv::engine::DataError(
            fmt::format("data/tolvane_role: monster id {} appears twice; ids must be unique", role.id));
    }
    TolvaneMonster monster;
    monster.id = role.id;
    monster.name = role.name;
    monster.roleType = role.roleType;
    monster.hp = role.hp;
    monster.atk = role.atk;
    monster.def = role.def;
    monster.type = 0;
    // The evaluation order of the two arguments is unspecified, but the id is a plain integer and
    // keeps its value when the monster is moved from.
    Dict.emplace(monster.id, keep(std::move(monster)));
}

// Cities and their levels

void TolvaneCityUtils::Load() {
    fillById(Dict, "tolvane_city");
}

std::vector<const TolvaneCity*> TolvaneCityUtils::getList() {
    return listOf(Dict);
}

bool TolvaneCityUtils::getCity(int32_t id, const TolvaneCity*& out) {
    return lookup(Dict, id, out);
}

void TolvaneCityLvUtils::Load() {
    fillGrouped(Dict, "tolvane_city_lv", &TolvaneCityLv::cityId);
}

bool TolvaneCityLvUtils::getCityLvList(int32_t cityId, const std::vector<const TolvaneCityLv*>*& out) {
    return lookupGroup(Dict, cityId, out);
}

// Scans the city's levels for the first whose num field matches; num is not a position in the
// list. The output is set to the shared blank record before the search, so it covers both an
// unknown city and a num the city lacks, and only the return value tells a hit from a miss.
bool TolvaneCityLvUtils::getCityLv(int32_t cityId, int32_t num, const TolvaneCityLv*& out) {
    static const TolvaneCityLv blank{};
    out = &blank;
    const std::vector<const TolvaneCityLv*>* levels = nullptr;
    if (!getCityLvList(cityId, levels)) {
        return false;
    }
    for (const TolvaneCityLv* level : *levels) {
        if (level->num == num) {
            out = level;
            return true;
        }
    }
    return false;
}

// Sign-in days

void TolvaneSignUtils::Load() {
    fillById(Dict, "tolvane_sign");
}

std::vector<const TolvaneSign*> TolvaneSignUtils::getList() {
    return listOf(Dict);
}

bool TolvaneSignUtils::getSign(int32_t id, const TolvaneSign*& out) {
    return lookup(Dict, id, out);
}

// Roles: heroes stay here, monsters go to TolvaneMonsterUtils

void TolvaneHeroUtils::Load() {
    constexpr const char* fileName = "tolvane_role";
    auto list = StaticDataReader::LoadJsonFromFile<TolvaneHero>(fileName);
    Dict = TableDict<TolvaneHero>();
    // Faults are sought over the whole role list before it is split. Rows with roleType 1, 2 and 7
    // then give one hero, one monster and nothing.
    insertWhole(fileName, list, [](TolvaneHero&& role) {
        switch (role.roleType) {
            case 1:
                Dict.emplace(role.id, keep(std::move(role)));
                break;
            case 2:
            case 3:
                // Add copies what it needs, so a monster's role row is not kept, whereas a hero's
                // row is itself moved into the store.
                TolvaneMonsterUtils::Add(role);
                break;
            default:
                break;  // not a role the game knows; skipped
        }
    });
}

bool TolvaneHeroUtils::Get(int32_t id, const TolvaneHero*& out) {
    return lookup(Dict, id, out);
}

// Names

void TolvanePlayernameUtils::Load() {
    fillById(Dict, "tolvane_playername");
}

std::vector<const TolvanePlayername*> TolvanePlayernameUtils::getList() {
    return listOf(Dict);
}

bool TolvanePlayernameUtils::getName(int32_t id, const TolvanePlayername*& out) {
    return lookup(Dict, id, out);
}

// Effects

void TolvaneEffectUtils::Load() {
    fillById(Dict, "tolvane_effect");
}

std::vector<const TolvaneEffect*> TolvaneEffectUtils::getList() {
    return listOf(Dict);
}

bool TolvaneEffectUtils::getEffect(int32_t id, const TolvaneEffect*& out) {
    return lookup(Dict, id, out);
}

// Events and their options

void TolvaneEventlistUtils::Load() {
    fillById(Dict, "tolvane_eventlist");
}

std::vector<const TolvaneEventlist*> TolvaneEventlistUtils::Getlist() {
    return listOf(Dict);
}

bool TolvaneEventlistUtils::Get(int32_t id, const TolvaneEventlist*& out) {
    return lookup(Dict, id, out);
}

void TolvaneEventUtils::Load() {
    fillGrouped(Dict, "tolvane_event", &TolvaneEvent::eventId);
}

bool TolvaneEventUtils::GetEvent(int32_t eventId, const std::vector<const TolvaneEvent*>*& out) {
    return lookupGroup(Dict, eventId, out);
}

// Smelting recipes and idle resources

void TolvaneRongLianHuoGuoUtils::Load() {
    fillById(Dict, "tolvane_ronglianhuoguo");
}

std::vector<const TolvaneRongLianHuoGuo*> TolvaneRongLianHuoGuoUtils::getList() {
    return listOf(Dict);
}

void TolvaneResourceUtils::Load() {
    fillById(Dict, "tolvane_resuorce");
}

std::vector<const TolvaneResource*> TolvaneResourceUtils::getList() {
    return listOf(Dict);
}

bool TolvaneResourceUtils::getResource(int32_t id, const TolvaneResource*& out) {
    return lookup(Dict, id, out);
}

namespace {

// Guards the loadAhead pointer only, not the tables.
std::mutex aheadMutex;
std::unique_ptr<tv::engine::BackgroundWork> loadAhead;

// Takes the load begun ahead, if any, out of the shared slot.
std::unique_ptr<tv::engine::BackgroundWork> takeLoadAhead() {
    // The lock covers just the move, so callers wait for the worker without holding it. The slot
    // is null afterwards, so only one caller gets the work.
    std::lock_guard lock(aheadMutex);
    return std::move(loadAhead);
}

void loadTables() {
    TolvaneItemUtils::Load();
    // Must come before TolvaneHeroUtils::Load; otherwise a second load would meet the monsters of
    // the first and throw in Add.
    TolvaneMonsterUtils::Init();
    TolvaneCityUtils::Load();
    TolvaneCityLvUtils::Load();
    TolvaneSignUtils::Load();
    TolvaneHeroUtils::Load();
    TolvanePlayernameUtils::Load();
    TolvaneEffectUtils::Load();
    TolvaneEventlistUtils::Load();
    TolvaneEventUtils::Load();
    TolvaneRongLianHuoGuoUtils::Load();
    TolvaneResourceUtils::Load();
}

}  // namespace

void LoadStaticTables() {
    // Even a completed load ahead is discarded here, and the tables are read afresh.
    AbandonLoadStaticTables();
    loadTables();
}

void BeginLoadStaticTables() {
    std::lock_guard lock(aheadMutex);
    // While a load sits in the slot, a further call starts no second worker on the same Dicts.
    if (loadAhead) return;
    loadAhead = std::make_unique<tv::engine::BackgroundWork>(loadTables);
    // No thread to be had: FinishLoadStaticTables loads in place.
    if (!loadAhead->started()) loadAhead.reset();
}

// Uses up the load ahead, so a later call finds the slot empty and reads the tables again in
// place.
void FinishLoadStaticTables() {
    if (auto ahead = takeLoadAhead()) {
        ahead->finish();
    } else {
        loadTables();
    }
}

void AbandonLoadStaticTables() {
    if (auto ahead = takeLoadAhead()) ahead->abandon();
}

void ClearStaticTables() {
    // Comes first because the worker may still be filling the Dicts. The clears below leave the
    // record stores alone, so record pointers taken earlier still hold.
    AbandonLoadStaticTables();
    TolvaneItemUtils::Dict.clear();
    TolvaneMonsterUtils::Dict.clear();
    TolvaneCityUtils::Dict.clear();
    TolvaneCityLvUtils::Dict.clear();
    TolvaneSignUtils::Dict.clear();
    TolvaneHeroUtils::Dict.clear();
    TolvanePlayernameUtils::Dict.clear();
    TolvaneEffectUtils::Dict.clear();
    TolvaneEventlistUtils::Dict.clear();
    TolvaneEventUtils::Dict.clear();
    TolvaneRongLianHuoGuoUtils::Dict.clear();
    TolvaneResourceUtils::Dict.clear();
}
