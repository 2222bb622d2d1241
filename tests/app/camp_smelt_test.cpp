// The camp's smelting and wearing end to end on the shipped tables: a first run starts a
// new player on a store file, the test gives that save what the fights of
// city 1 drop for the first weapon, and a second run on the same store plays
// tests/app/seeded/camp_smelt.txt through the console.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/run_game.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "support/screens_reset.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Exit {
    int code = 0;
    std::string out;
    std::string err;
};

class CampSmeltScript : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of this process's own: another run of the suite (the
        // sanitizer build's, another checkout's) may be here at the same time.
        dir = fs::path(::testing::TempDir()) / ("tolvane_camp_smelt_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = dir / "save.sqlite";
    }
    void TearDown() override {
        reset();
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
        fs::remove_all(dir);
    }
    // One process runs one game; two runs here must not leave the first run's
    // screens listening on the bus.
    static void reset() {
        ResetScreens();
        MsgListenerMgr::Reset();
        ClearStaticTables();
        GameNetwork::Reset();
        tv::engine::clearLifecycleListeners();
    }
    Exit run(std::istream& script) {
        tv::app::Options options;
        options.headless = true;
        options.seed = 1;
        options.date = "2026/12/23";
        options.store = store.string();
        options.script = "-";
        std::ostringstream out, err;
        const fs::path here = fs::current_path();
        fs::current_path(dir);  // the script's screenshot lands here
        Exit exit;
        exit.code = tv::app::runGame(options, script, out, err);
        fs::current_path(here);
        exit.out = out.str();
        exit.err = err.str();
        reset();
        return exit;
    }
    // The save on the store file, changed by `change` and written back.
    template <typename Change>
    void seed(Change change) {
        tv::engine::setPrefs(tv::engine::PrefsStore::openFile(store));
        tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
        LoadStaticTables();
        std::shared_ptr<Player> player = DBUtils::LoadPlayer();
        ASSERT_NE(player, nullptr);
        change(*player);
        DBUtils::cd(*player);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        ClearStaticTables();
    }
    static void grant(Player& player, int32_t itemId, int32_t count) {
        const TolvaneItem* row = nullptr;
        ASSERT_TRUE(TolvaneItemUtils::getItem(itemId, row));
        GrantItem(player, *row, count);
    }

    fs::path dir;
    fs::path store;
};

TEST_F(CampSmeltScript, SmeltTheFirstWearableOfCityOneAndWearIt) {
    std::istringstream first("quit\n");
    Exit started = run(first);
    ASSERT_EQ(started.code, 0) << started.err;

    seed([](Player& player) {
        // What city 1's first levels drop: 枯枝 and 兽骨, and the firewood.
        grant(player, 4001, 6);
        grant(player, 4003, 3);
        player.baseInfo.Gold = 110;  // the price and 50 over, short of a second smelt
    });

    std::ifstream script(std::string(TV_SOURCE_DIR) + "/tests/app/seeded/camp_smelt.txt");
    ASSERT_TRUE(script) << "camp_smelt.txt";
    Exit smelted = run(script);
    EXPECT_EQ(smelted.code, 0) << smelted.err;
    EXPECT_EQ(smelted.err, "");
    // The player line: the weapon owned once and worn, both materials gone.
    EXPECT_THAT(smelted.out, HasSubstr("\"itemId\":1001,\"count\":1"));
    EXPECT_THAT(smelted.out, HasSubstr("\"zhandou\":1001"));
    EXPECT_THAT(smelted.out, ::testing::Not(HasSubstr("\"itemId\":4001")));
    EXPECT_THAT(smelted.out, ::testing::Not(HasSubstr("\"itemId\":4003")));
    EXPECT_TRUE(fs::exists(dir / "camp_smelt_done.png"));
}

}  // namespace
