/*
 * Follows one visit to a city through CityRun: entering it, building a level from its table row,
 * reading the row's exits and moving along them. Enter resets the level and the counter and looks
 * up the player's hero, BuildLevel then fills the cell count and titles from the row of the
 * current level, and Move changes the level only if the player's record holds it as open for this
 * city. Move does not build the new level, so BuildLevel has to follow it. The fixture has already
 * entered the city and built level 1 when a test begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/adventure/CityRun.h"
#include "game/player/Hero.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

class Visit : public ::testing::Test {
protected:
    void SetUp() override {
        // The hero exists only as a table row at this point; the player does not hold it, so the
        // Enter below finds none.
        tables.hero(101, 10, 5, 20);
        // Levels 1 and 3 get rows and level 2 deliberately none. The cell total is the sum of
        // eventCount: 4+3+2+1 = 10 for level 1, and 1 for level 3.
        TolvaneCityLv& first = tables.cityLevel(1, 1, "mup,3");
        first.mapNum = 3;
        first.eventCount = "4,3,2,1";
        TolvaneCityLv& third = tables.cityLevel(1, 3, "mdown,1");
        third.mapNum = 5;
        third.eventCount = "1,0,0,0";
        run.Enter(player, &city, 3);
        run.BuildLevel();
    }

    // Members initialise in this order and the later ones depend on it: city refers to a row made
    // through tables, and player refers into builder.
    TestTables tables;
    const TolvaneCity& city = tables.city(1);
    PlayerBuilder builder;
    Player& player = builder.player();
    CityRun run;
};

TEST_F(Visit, ExitsShowTheFourWordsOnlyTheLastEntryOfAWordWinning) {
    struct Case {
        std::string mapBtn;
        std::vector<std::string> shown;  // direction:target
    };
    // Entries are separated by | and each is a direction and a target. An unknown word such as
    // portal is dropped, and both "0" and an empty text mean no exits.
    const std::vector<Case> cases = {
        {"mup,3", {"mup:3"}},
        {"mright,2|mdown,5", {"mright:2", "mdown:5"}},
        {"mright,2|portal,7|mleft,4|mright,6", {"mright:6", "mleft:4"}},
        {"0", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapBtn);
        TolvaneCityLv row;
        row.mapBtn = c.mapBtn;
        std::vector<std::string> shown;
        for (const auto& exit : CityRun::Exits(row)) shown.push_back(exit.direction + ":" + exit.target);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Visit, AVisitStartsOnLevelOneWithItsHeroAndBuildsTheLevelFromItsRow) {
    EXPECT_EQ(run.currNum, 1);
    EXPECT_EQ(run.currNumOK, 0);
    EXPECT_EQ(run.cityNum, 3);
    EXPECT_EQ(run.hero, nullptr);  // the player holds no hero yet
    EXPECT_EQ(run.mapNum, 3);
    EXPECT_EQ(run.currCount, 10);  // all ten cells count, though a board shows eight
    EXPECT_EQ(run.Title(), "城市1(血月祭祀之地)");
    EXPECT_EQ(run.WelcomeText(), "欢迎来到城市1!!!");

    // The hero and the dirtied level and counter are set before entering again, so the checks
    // below show what Enter itself resets and looks up.
    builder.hero(101).opened(1, 3);
    player.baseInfo.heroId = 101;
    run.currNum = 3;
    run.currNumOK = 2;
    run.Enter(player, &city, 3);
    EXPECT_EQ(run.currNum, 1);  // whatever levels are open already
    EXPECT_EQ(run.currNumOK, 0);
    std::shared_ptr<Hero> held;
    ASSERT_TRUE(player.fightHeroMemory.Get(101, held));
    EXPECT_EQ(run.hero, held);
    EXPECT_EQ(run.hero->Attribute.Get(AttributeType::ATK_add), 10);

    // A level without a row leaves the board as it was.
    run.currNum = 2;
    EXPECT_EQ(run.BuildLevel(), nullptr);
    EXPECT_EQ(run.mapNum, 3);
    EXPECT_EQ(run.currCount, 10);
}

TEST_F(Visit, AnExitMovesOnlyToAnOpenLevelOfThisCity) {
    run.currNumOK = 2;
    const std::string notice = "城市1(血月祭祀之地)您还没有挑战通过！！";

    builder.opened(2, 3);  // open in another city only
    // The target may come as text, as it stands in an exit, or as a number.
    MoveResult closed = run.Move(player, std::string_view("3"));
    EXPECT_FALSE(closed.moved);
    EXPECT_EQ(closed.notice, notice);
    EXPECT_EQ(run.currNum, 1);
    EXPECT_EQ(run.ClosedExitNotice(), notice);

    builder.opened(1, 3);
    MoveResult open = run.Move(player, 3);
    EXPECT_TRUE(open.moved);
    EXPECT_EQ(open.notice, "");
    EXPECT_EQ(run.currNum, 3);
    EXPECT_EQ(run.currNumOK, 2);  // a move keeps the counter
    ASSERT_NE(run.BuildLevel(), nullptr);
    EXPECT_EQ(run.Title(), "城市1(流浪者宿营地)");
    EXPECT_EQ(run.currCount, 1);

    // Level 1 itself was never opened by a completion: it cannot be walked back to.
    EXPECT_EQ(run.Move(player, 1).notice, "城市1(流浪者宿营地)您还没有挑战通过！！");
    // A target that is not a number is a data error, not a closed exit, so it throws instead of
    // returning a notice.
    EXPECT_THROW(run.Move(player, std::string_view("x")), tv::engine::DataError);
}

}  // namespace
