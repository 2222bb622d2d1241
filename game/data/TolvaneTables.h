#pragma once
#include <cstdint>
#include <vector>

#include <tsl/ordered_map.h>

#include "game/data/TolvaneRecords.h"

// The holders of the static tables. Each has a static Dict in table order (the
// order the records were inserted) and the lookups the game uses. Lookups return
// false on a miss and leave the output null, except getCityLv, which always hands
// back a record (a blank one on a miss). Records are owned by a process-lifetime
// store, so a pointer taken from a Dict stays valid even after a table is loaded
// again.

template <typename T>
using TableDict = tsl::ordered_map<int32_t, const T*>;
template <typename T>
using GroupDict = tsl::ordered_map<int32_t, std::vector<const T*>>;

class TolvaneItemUtils {
public:
    static TableDict<TolvaneItem> Dict;
    static void Load();
    static bool getItem(int32_t id, const TolvaneItem*& out);
};

class TolvaneMonsterUtils {
public:
    static TableDict<TolvaneMonster> Dict;
    static void Init();
    // Makes a monster from a role row (roleType 2 or 3) and inserts it; a repeated
    // monster id throws.
    static void Add(const TolvaneHero& role);
};

class TolvaneCityUtils {
public:
    static TableDict<TolvaneCity> Dict;
    static void Load();
    static std::vector<const TolvaneCity*> getList();
    static bool getCity(int32_t id, const TolvaneCity*& out);
};

class TolvaneCityLvUtils {
public:
    static GroupDict<TolvaneCityLv> Dict;  // cityId -> levels in table order
    static void Load();
    static bool getCityLvList(int32_t cityId, const std::vector<const TolvaneCityLv*>*& out);
    static bool getCityLv(int32_t cityId, int32_t num, const TolvaneCityLv*& out);
};

class TolvaneSignUtils {
public:
    static TableDict<TolvaneSign> Dict;
    static void Load();
    static std::vector<const TolvaneSign*> getList();
    static bool getSign(int32_t id, const TolvaneSign*& out);
};

class TolvaneHeroUtils {
public:
    static TableDict<TolvaneHero> Dict;  // heroes only; monsters go to TolvaneMonsterUtils
    static void Load();
    static bool Get(int32_t id, const TolvaneHero*& out);
};

class TolvanePlayernameUtils {
public:
    static TableDict<TolvanePlayername> Dict;
    static void Load();
    static std::vector<const TolvanePlayername*> getList();
    static bool getName(int32_t id, const TolvanePlayername*& out);
};

class TolvaneEffectUtils {
public:
    static TableDict<TolvaneEffect> Dict;
    static void Load();
    static std::vector<const TolvaneEffect*> getList();
    static bool getEffect(int32_t id, const TolvaneEffect*& out);
};

class TolvaneEventlistUtils {
public:
    static TableDict<TolvaneEventlist> Dict;
    static void Load();
    static std::vector<const TolvaneEventlist*> Getlist();
    static bool Get(int32_t id, const TolvaneEventlist*& out);
};

class TolvaneEventUtils {
public:
    static GroupDict<TolvaneEvent> Dict;  // eventId -> options in table order
    static void Load();
    static bool GetEvent(int32_t eventId, const std::vector<const TolvaneEvent*>*& out);
};

class TolvaneRongLianHuoGuoUtils {
public:
    static TableDict<TolvaneRongLianHuoGuo> Dict;
    static void Load();
    static std::vector<const TolvaneRongLianHuoGuo*> getList();
};

class TolvaneResourceUtils {
public:
    static TableDict<TolvaneResource> Dict;
    static void Load();
    static std::vector<const TolvaneResource*> getList();
    static bool getResource(int32_t id, const TolvaneResource*& out);
};

// Runs the twelve load steps in their fixed order (items, monsters, cities,
// levels, sign-in days, roles, names, effects, events, event options, recipes,
// resources). An error stops at the table that failed; earlier tables stay.
// Besides a resource that cannot be read, a table that is not whole (empty,
// or two rows under one key: TableFaults.h) is an error, a TableError naming
// every fault.
void LoadStaticTables();
// Empties every table, for tests that load fixtures of their own.
void ClearStaticTables();

// Loading the tables ahead: BeginLoadStaticTables runs LoadStaticTables on a
// worker thread, so a start-up can do other work meanwhile (the app starts it
// while SDL sets up), and FinishLoadStaticTables, where the tables are first
// needed, waits for it and rethrows what it threw: a broken table stops the
// start-up there with the same error as a load in place, and the tables
// before it stay. Without a load begun, FinishLoadStaticTables loads in place.
// Between the two nothing may read the tables. A worker that has not begun
// by then leaves the load to FinishLoadStaticTables, which does it at once.
// AbandonLoadStaticTables waits for a load under way (one not begun is
// skipped) and drops its error, for a run that ends before it needs the
// tables; LoadStaticTables and ClearStaticTables do the same
// first, so they never race the worker. A thread that cannot be started
// leaves the load to FinishLoadStaticTables.
void BeginLoadStaticTables();
void FinishLoadStaticTables();
void AbandonLoadStaticTables();
