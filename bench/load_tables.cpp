// Start-up's table load: the twelve steps over tables the size of the shipped
// game (ten cities of thirty levels, a few hundred items, roles, effects and
// event options), written once into a temporary resource folder; and the
// tables the game ships.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/TolvaneTables.h"
#include "platform/engine/resources.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Wraps the rows in an object with the single key RECORDS and writes it to data/<name>.json under
// dir. The data folder must already exist, since an output stream creates the file but not its
// parent folders.
void writeTable(const fs::path& dir, const char* name, const json& records) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a load can read it.
    std::ofstream(dir / "data" / (std::string(name) + ".json")) << json{{"RECORDS", records}}.dump();
}

// Builds every table in memory, then writes them out together at the end. Ids are chosen so that
// rows refer to one another across tables; changing a loop's bounds can leave such references
// without a row.
fs::path makeTables() {
    const fs::path dir = fs::temp_directory_path() / "tv_bench_tables";
    // The folder name is fixed, so files left by an earlier run are cleared first; a missing
    // folder is no error here.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");

    json items = json::array(), effects = json::array(), roles = json::array();
    for (int i = 1; i <= 300; ++i) {
        // Both effect ids stay within 1 to 150, the ids of the effects table: item 1 gets "2,8",
        // and item 150 wraps round to "1,1".
        items.push_back({{"id", i},
                         {"name", fmt::format("道具{}", i)},
                         {"type", i % 4 + 1},
                         {"info", "一件用来做测试的道具"},
                         {"icon", fmt::format("icon{}", i)},
                         {"effect_group", fmt::format("{},{}", i % 150 + 1, (i * 7) % 150 + 1)}});
    }
    for (int i = 1; i <= 150; ++i) {
        effects.push_back({{"id", i},
                           {"name", fmt::format("效果{}", i)},
                           {"atk", "1,10|3,5"},
                           {"def", "0"},
                           {"hp", "1,100"},
                           {"info", "攻击与生命"}});
    }
    for (int i = 1; i <= 200; ++i) {
        // Ids run from 101 to 300. The first five roles have roleType 1 and the rest alternate:
        // 106 gets 2, 107 gets 3. The levels' monster, elite and boss groups name roles 106 to
        // 111, so none of them has roleType 1.
        roles.push_back({{"id", 100 + i},
                         {"name", fmt::format("角色{}", i)},
                         {"roleType", i <= 5 ? 1 : 2 + i % 2},
                         {"pic", "pic"},
                         {"hp", 100 * i},
                         {"atk", 10 + i},
                         {"def", 5 + i}});
    }
    json cities = json::array(), levels = json::array();
    // Runs on across cities, so level ids are unique in the whole table: city 1 has 1 to 30, city
    // 2 has 31 to 60, up to 300.
    int levelId = 1;
    for (int c = 1; c <= 10; ++c) {
        // Each city after the first holds the id of the one before it in unlock, as text: city 3
        // has "2".
        cities.push_back({{"id", c},
                          {"name", fmt::format("城市{}", c)},
                          {"output_gold", "0"},
                          {"unlock", c == 1 ? "0" : std::to_string(c - 1)}});
        for (int n = 1; n <= 30; ++n) {
            // num restarts at 1 in each city, unlike id. For n = 1 mapBtn is "mright,2|mdown,3";
            // mapNum cycles through 0 to 9, with level 10 giving 0.
            levels.push_back({{"id", levelId++},
                              {"cityId", c},
                              {"name", fmt::format("{}-{}", c, n)},
                              {"num", n},
                              {"mapBtn", fmt::format("mright,{}|mdown,{}", n + 1, n + 2)},
                              {"monster_group", "106,107,108"},
                              {"elite_group", "109,110"},
                              {"boss_group", "111"},
                              {"mapNum", n % 10},
                              {"eventCount", "3,2,1,2"},
                              {"atk", "1,10"},
                              {"def", "3,5"},
                              {"hp", "1,100"},
                              {"output_item", "1,1|2,1|3,2"},
                              {"output_item_tt", "4,1"},
                              {"output_gold", "25"}});
        }
    }
    json eventlist = json::array(), events = json::array(), signs = json::array(), names = json::array(),
         recipes = json::array(), resources = json::array();
    for (int e = 1; e <= 60; ++e) {
        eventlist.push_back({{"id", e},
                             {"eventName", fmt::format("事件{}", e)},
                             {"icon", "e"},
                             {"info", "一段事件描述文字"}});
        for (int o = 1; o <= 3; ++o) {
            // Ids stay unique because o is below 10: event 1 has options 11 to 13, event 60 has
            // 601 to 603.
            events.push_back({{"id", e * 10 + o},
                              {"eventId", e},
                              {"option", o},
                              {"info", fmt::format("选项{}", o)},
                              {"eventOpt", "2|1,1|2,1"}});
        }
    }
    for (int d = 1; d <= 15; ++d) {
        signs.push_back({{"id", d}, {"itemId", "0"}, {"materialId", "0"}, {"item", std::to_string(d * 100)}});
    }
    for (int i = 1; i <= 200; ++i)
        names.push_back({{"id", i}, {"name", fmt::format("名字{}", i)}});
    for (int i = 1; i <= 80; ++i) {
        recipes.push_back({{"id", i},
                           {"name", fmt::format("配方{}", i)},
                           {"type", i % 4 + 1},
                           {"itemId", i},
                           {"info", ""},
                           {"inMelt", "1,3|2,2"},
                           {"outMelt", 0},
                           {"price", 50}});
    }
    for (int i = 1; i <= 5; ++i) {
        resources.push_back({{"id", i}, {"itemId", fmt::format("{},1", i)}, {"info", ""}, {"gold", "0"}});
    }
    writeTable(dir, "tolvane_item", items);
    writeTable(dir, "tolvane_city", cities);
    writeTable(dir, "tolvane_city_lv", levels);
    writeTable(dir, "tolvane_sign", signs);
    writeTable(dir, "tolvane_role", roles);
    writeTable(dir, "tolvane_playername", names);
    writeTable(dir, "tolvane_effect", effects);
    writeTable(dir, "tolvane_eventlist", eventlist);
    writeTable(dir, "tolvane_event", events);
    writeTable(dir, "tolvane_ronglianhuoguo", recipes);
    writeTable(dir, "tolvane_resuorce", resources);
    return dir;
}

// The static folder is built on the first call only, so the library's repeated calls to find an
// iteration count reuse it, and the writing stays outside the timed loop.
void BM_LoadStaticTables(benchmark::State& state) {
    static const fs::path dir = makeTables();
    // Set on each call because the root is shared with the other benchmark, which points it
    // elsewhere.
    tv::engine::setResourceRoot(dir);
    for (auto _ : state) {
        LoadStaticTables();
        benchmark::DoNotOptimize(TolvaneCityLvUtils::Dict.size());
    }
    // Multiplying city 1's level count by the number of cities works only because each generated
    // city has the same number: 30 × 10 = 300.
    state.counters["levels"] =
        static_cast<double>(TolvaneCityLvUtils::Dict.at(1).size() * TolvaneCityLvUtils::Dict.size());
}
BENCHMARK(BM_LoadStaticTables)->Unit(benchmark::kMillisecond);

// The tables the game ships, as start-up reads them.
void BM_LoadShippedTables(benchmark::State& state) {
    tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
    for (auto _ : state) {
        LoadStaticTables();
        benchmark::DoNotOptimize(TolvaneCityLvUtils::Dict.size());
    }
    // Summed city by city, since shipped cities need not have equal numbers of levels. This runs
    // after the timed loop and adds nothing to the measurement.
    size_t levels = 0;
    for (const auto& [cityId, list] : TolvaneCityLvUtils::Dict)
        levels += list.size();
    state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMillisecond);

}  // namespace
