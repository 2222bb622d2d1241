// The requests are rules: with no UI linked and no screen hooks registered,
// the start request still loads or creates the player, and says in the log
// what it would have shown.
#include <gtest/gtest.h>

#include "game/core/InOptUtils.h"
#include "game/core/ScreenHooks.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "support/log_capture.h"
#include "support/test_tables.h"

namespace {

// Keeps the hooks unset at the start of each test; a test that wants screens sets its own.
class RequestsWithoutScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenHooks::Reset();
        tables.hero(101, 10, 5, 20);
        GameNetwork::ClientGuId = "1";
    }
    // Tests set hooks that capture their locals by reference, so these must be gone before another
    // test can call them.
    void TearDown() override { ScreenHooks::Reset(); }
    TestTables tables;
};

TEST_F(RequestsWithoutScreens, AFirstStartCreatesThePlayerAndOpensNothing) {
    LogCapture log;
    InOptUtils::SendStart();
    ASSERT_NE(GameNetwork::Player, nullptr);
    EXPECT_EQ(GameNetwork::Player->Id, "1");
    EXPECT_EQ(log.count("no screens are registered: the main screen is not opened"), 1u);
}

TEST_F(RequestsWithoutScreens, ADamagedSaveIsToldInTheLogAndTheHooksWhenSet) {
    // Three fields, where a complete player row has twenty.
    DBUtils::Save(DBUtils::playerMemory, "1,0,short");
    std::vector<std::string> shown;
    int opened = 0;
    {
        // Scoped to the first start, which has no hooks; the second start below reports through
        // the hooks instead.
        LogCapture log;
        InOptUtils::SendStart();
        EXPECT_EQ(log.count("no screens are registered; notice: "), 1u);
    }
    // Prepares a second start from the same damaged row. The id is set after Reset so that Reset
    // cannot undo it, and any hold on writes is lifted before the row is saved again.
    GameNetwork::Reset();
    GameNetwork::ClientGuId = "1";
    DBUtils::HoldWrites(false);
    DBUtils::Save(DBUtils::playerMemory, "1,0,short");
    ScreenHooks::OpenMainScreen = [&] { ++opened; };
    ScreenHooks::ShowNotice = [&](const std::string& text) { shown.push_back(text); };
    InOptUtils::SendStart();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].empty());
}

TEST_F(RequestsWithoutScreens, TheStoryIsAskedForOnlyAfterThePlayerIsCreatedByThisStart) {
    const struct {
        const char* name;
        const char* save;  // the player row, none for a first start
        bool story;
    } cases[] = {
        {"first start", nullptr, true},
        {"loaded save", "9,0,,0,350,0,20,0,3,0,1,1,0,0,0,205,0,12,0,0", false},
        {"damaged save, started new", "1,0,short", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameNetwork::Reset();
        GameNetwork::ClientGuId = "1";
        DBUtils::HoldWrites(false);
        // Clears the previous case's rows; otherwise a case without a save would load them and not
        // be a first start.
        DBUtils::DeleteaLL();
        if (c.save) {
            for (std::string_view key : DBUtils::PlayerKeys)
                DBUtils::Save(key, "0");
            DBUtils::Save(DBUtils::playerMemory, c.save);
            DBUtils::Save(DBUtils::fightHeroMemory, "101,101");
        }
        // All three hooks append to this one list, so the comparison checks their order as well as
        // which were called.
        std::vector<std::string> asked;
        ScreenHooks::OpenMainScreen = [&] { asked.push_back("main"); };
        ScreenHooks::ShowStory = [&] { asked.push_back("story"); };
        ScreenHooks::ShowNotice = [&](const std::string&) { asked.push_back("notice"); };
        InOptUtils::SendStart();
        // The first start expects main, story; the loaded save main alone; the damaged save main,
        // story, notice.
        std::vector<std::string> expected{"main"};
        if (c.story) expected.push_back("story");  // right after the main screen opens
        if (c.save && c.story) expected.push_back("notice");  // the damaged save's notice, over the story
        EXPECT_EQ(asked, expected);
    }
    LogCapture log;
    // The hooks left by the last case still refer to its list, which ended with the loop body, so
    // they are dropped before the next start. The store is emptied too, which makes that start
    // create a player and so have a story to report.
    ScreenHooks::Reset();
    GameNetwork::Reset();
    GameNetwork::ClientGuId = "1";
    DBUtils::DeleteaLL();
    InOptUtils::SendStart();
    EXPECT_EQ(log.count("no screens are registered: the opening story is not shown"), 1u);
}

}  // namespace
