// Damaged tables through the game as a player starts it (the headless run,
// with a save in a store file) and through the data checker: a table that is
// not whole stops the start-up with a message naming table, row and field,
// exits 1 and leaves the save as it was; the checker names the same row. The
// fields the game never reads are the checker's alone: the game starts.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/run_game.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "platform/gui/timers.h"
#include "platform/sdk/verification.h"
#include "support/screens_reset.h"
#include "tools/FixtureTables.h"
#include "tools/checkdata/CheckDataCommand.h"

namespace {

using ::testing::HasSubstr;

struct Damage {
    std::string name;
    std::string table;    // data/<table>.json is damaged
    nlohmann::json edit;  // a FixtureTables edit
    std::string startup;  // in the start-up's message; empty when the game starts
    std::string checker;  // in the checker's report
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// Every table of the shipped content, with the ids of its first two rows.
struct Shipped {
    const char* table;
    int first, second;
};
constexpr Shipped kTables[] = {
    {"tolvane_item", 1001, 1011},     {"tolvane_city", 1, 2},      {"tolvane_city_lv", 1001, 1002},
    {"tolvane_sign", 1, 2},           {"tolvane_role", 200, 201},  {"tolvane_playername", 1, 2},
    {"tolvane_effect", 1, 2},         {"tolvane_eventlist", 1, 2}, {"tolvane_event", 101, 102},
    {"tolvane_ronglianhuoguo", 1, 2}, {"tolvane_resuorce", 1, 2},
};

// The FixtureTables edit that sets one field of the row with this id.
nlohmann::json setField(int id, const char* field, const nlohmann::json& value) {
    return {{"where", {{"id", id}}}, {"set", {{field, value}}}};
}

std::vector<Damage> damages() {
    std::vector<Damage> out;
    for (const Shipped& t : kTables) {
        const std::string empty = fmt::format("data/{}: RECORDS: the table has no rows", t.table);
        const std::string emptyLine = fmt::format("{}, row -, RECORDS: the table has no rows", t.table);
        out.push_back({fmt::format("{}_empty_file", t.table), t.table, {{"text", ""}}, empty, emptyLine});
        out.push_back({fmt::format("{}_no_records", t.table),
                       t.table,
                       {{"records", nlohmann::json::array()}},
                       empty,
                       emptyLine});
        if (std::string(t.table) == "tolvane_role" || std::string(t.table) == "tolvane_city_lv") continue;
        out.push_back(
            {fmt::format("{}_id_twice", t.table), t.table, setField(t.second, "id", t.first),
             fmt::format(
                 "data/{}: RECORDS[1] (id {}): field \"id\": id {} appears twice (first at RECORDS[0])",
                 t.table, t.first, t.first),
             fmt::format("{}, row {}, id: id {} appears twice", t.table, t.first, t.first)});
    }
    const nlohmann::json hero = {{"id", 101}, {"name", "守火人"}, {"roleType", 1}, {"pic", "hero_101"},
                                 {"hp", 1},   {"atk", 1},         {"def", 1}};
    const Damage special[] = {
        // The role table's heroes and monsters are told apart: only two of a kind clash.
        {"tolvane_role_monster_id_twice", "tolvane_role", setField(201, "id", 200),
         "data/tolvane_role: RECORDS[2] (id 200): field \"id\": monster id 200 appears twice (first at "
         "RECORDS[1])",
         "tolvane_role, row 200, id: monster id 200 appears twice"},
        {"tolvane_role_hero_id_twice",
         "tolvane_role",
         {{"append", hero}},
         "data/tolvane_role: RECORDS[25] (id 101): field \"id\": hero id 101 appears twice (first at "
         "RECORDS[0])",
         "tolvane_role, row 101, id: hero id 101 appears twice"},
        // A level is its row id, and its number within its city.
        {"tolvane_city_lv_id_twice", "tolvane_city_lv", setField(1002, "id", 1001),
         "data/tolvane_city_lv: RECORDS[1] (id 1001): field \"id\": id 1001 appears twice (first at "
         "RECORDS[0])",
         "tolvane_city_lv, row 1001 (city 1, level 2), id: id 1001 appears twice"},
        {"tolvane_city_lv_level_twice", "tolvane_city_lv", setField(1002, "num", 1),
         "data/tolvane_city_lv: RECORDS[1] (id 1002): field \"num\": city 1 has level 1 twice (first at "
         "RECORDS[0])",
         "tolvane_city_lv, row 1002 (city 1, level 1), num: city 1 has level 1 twice"},
        // Fields the game never reads: the checker's to report, the game starts.
        {"sign_itemId_junk", "tolvane_sign", setField(1, "itemId", "x,y|"), "",
         "tolvane_sign, row 1, itemId: entry \"x,y\" must be two integers itemId,count"},
        {"sign_itemId_unknown_item", "tolvane_sign", setField(2, "itemId", "9999,1"), "",
         "tolvane_sign, row 2, itemId: item 9999 is not in tolvane_item"},
        {"role_pic_junk", "tolvane_role", setField(200, "pic", "x,y|"), "",
         "tolvane_role, row 200, pic: \"x,y|\" is not a picture name"},
        {"city_output_gold_junk", "tolvane_city", setField(1, "output_gold", "x,y|"), "",
         "tolvane_city, row 1, output_gold: \"x,y|\" must be \"0\" or a non-negative integer"},
    };
    out.insert(out.end(), std::begin(special), std::end(special));
    return out;
}

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Back to no game at all, and the store file closed.
void resetGame() {
    GameNetwork::Reset();
    ResetScreens();
    ClearStaticTables();
    tv::gui::Timers::inst().clear();
    tv::engine::clearLifecycleListeners();
    tv::sdk::verificationSettings() = {};
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
}

struct HeadlessRun {
    int code;
    std::string err;
};

HeadlessRun runHeadless(const std::filesystem::path& resources, const std::filesystem::path& store,
                        const std::string& script = "") {
    tv::app::Options o;
    o.headless = true;
    o.resources = resources.string();
    o.store = store.string();
    if (!script.empty()) o.script = "-";
    std::istringstream in(script);
    std::ostringstream out, err;
    const int code = tv::app::runGame(o, in, out, err);
    resetGame();
    return {code, err.str()};
}

class DamagedTables : public testing::TestWithParam<Damage> {
protected:
    // One save to start from: the shipped game played for one tick, so the
    // player holds the idle resources' items.
    static void SetUpTestSuite() {
        tv::engine::setLogToStderr(false);
        FixtureTables shipped(TOLVANE_RESOURCE_DIR);
        seeded_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            fmt::format("tolvane-damaged-seed-{}.sqlite", ::getpid()));
        std::filesystem::remove(*seeded_);
        HeadlessRun seed = runHeadless(shipped.root(), *seeded_, "wait 21\nquit\n");
        ASSERT_EQ(seed.code, 0) << seed.err;
        auto check = tv::engine::PrefsStore::openFile(*seeded_);
        ASSERT_EQ(check->get(DBUtils::cityItemEffectMemory), "4001,2$4002,1");
    }
    static void TearDownTestSuite() {
        std::filesystem::remove(*seeded_);
        delete seeded_;
        tv::engine::setLogToStderr(true);
    }
    static inline std::filesystem::path* seeded_ = nullptr;
};

TEST_P(DamagedTables, StopTheStartUpAndTheCheckerNamingTableRowAndField) {
    const Damage& d = GetParam();
    FixtureTables tables(TOLVANE_RESOURCE_DIR);
    tables.apply("data/" + d.table + ".json", d.edit);
    const auto store = tables.root() / "save.sqlite";
    std::filesystem::copy_file(*seeded_, store);
    const std::string before = fileBytes(store);

    // A player left in memory, as an earlier start-up that got halfway would
    // leave one: a failed start-up must not save it over the stored one.
    GameNetwork::Player = std::make_shared<Player>("stale", 0, "");
    HeadlessRun game = runHeadless(tables.root(), store);
    if (d.startup.empty()) {
        EXPECT_EQ(game.code, 0) << game.err;
    } else {
        EXPECT_EQ(game.code, 1);
        EXPECT_THAT(game.err, HasSubstr("TolvaneMain.start: " + d.startup));
        EXPECT_EQ(fileBytes(store), before) << "the failed start-up wrote to the store";
    }

    tv::engine::setResourceRoot(tables.root());
    std::ostringstream report;
    EXPECT_EQ(tv::checkdata::RunCheckData(report, false), 1);
    EXPECT_THAT(report.str(), HasSubstr(d.checker)) << report.str();
    ClearStaticTables();
}

INSTANTIATE_TEST_SUITE_P(EveryTable, DamagedTables, testing::ValuesIn(damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// A broken component of the package: a start that does not show it goes on, one
// that shows it (here inside the camp's screen) ends on the error screen with
// the message a load of the whole package gives; the checker names it always.
TEST(DamagedPackage, StopsTheStartUpWhereItIsShownAndTheCheckerAlways) {
    struct Case {
        const char* component;
        bool shownAtStart;
    };
    for (const Case c : {Case{"panel_sign_1", false}, Case{"btn_home_city", true}}) {
        FixtureTables tables(TOLVANE_RESOURCE_DIR);
        const auto file = tables.root() / "ui/Main/package.json";
        auto doc = nlohmann::ordered_json::parse(std::ifstream(file));
        for (auto& component : doc["components"])
            if (component["name"] == c.component) component["colour"] = "#ffffff";
        std::ofstream(file, std::ios::trunc) << doc.dump(1);
        std::string whole;
        try {
            tv::gui::Package::loadFile(file);
            ADD_FAILURE() << c.component << ": the package loads whole";
        } catch (const tv::gui::PackageError& e) {
            whole = e.what();
        }
        EXPECT_THAT(whole, HasSubstr(fmt::format("component '{}': unknown property 'colour'", c.component)));

        HeadlessRun game = runHeadless(tables.root(), tables.root() / "save.sqlite");
        if (c.shownAtStart) {
            EXPECT_EQ(game.code, 1) << c.component;
            EXPECT_THAT(game.err, HasSubstr(whole));
        } else {
            EXPECT_EQ(game.code, 0) << c.component << ": " << game.err;
        }
        tv::engine::setResourceRoot(tables.root());
        std::ostringstream report;
        EXPECT_EQ(tv::checkdata::RunCheckData(report, false), 1) << c.component;
        EXPECT_THAT(report.str(), HasSubstr("package, row -, components: " + whole));
        ClearStaticTables();
    }
}

}  // namespace
