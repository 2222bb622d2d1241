// The adventure board: what a level shows, the fights read from the hero's hit
// points, the counting with level completion and city clearing, the exits, the
// status texts and the bus handlers.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/adventure/FightInfoUtils.h"
#include "game/data/CommonUtil.h"
#include "game/ui/MapPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/image.h"
#include "platform/engine/sound.h"
#include "support/log_capture.h"

namespace {

// Runs the real board panel over tables and cells laid out by hand, taps it like a player, and
// reads the outcome from the panel, the player's memories and the message bus. A test makes the
// level rows first, since each cell is built on its row, then stores the cells under the level
// number and opens the board last. The number given to open() is the last level of the city:
// open(1) makes level 1 the final one, where a single win clears the city and closes the board, so
// tests that need the board to stay open pass a higher number. Loops that open the board once per
// case clear the level table or close the panel, so that one case does not leak into the next.
const std::string kHotpot = "[color=#33cc00]熔炼火锅[/color]";

// Slots are reported counting from 1, as the fixture's slot() does, while mCom counts from 0: a
// visible mCom[0] comes back as 1. The ascending order lets a test compare the result directly
// with a list such as {1, 2, 3, 4}.
std::vector<int> visibleSlots(CityFightPanel* board) {
    std::vector<int> out;
    for (int k = 1; k <= CityFightPanel::SlotCount; ++k)
        if (board->mCom[k - 1]->visible()) out.push_back(k);
    return out;
}

TEST_F(BoardTest, OpensOnLevelOneWithTheWelcomeLineTitleAndFigures) {
    tables.monster(201, 8, 2, 19);
    TolvaneCityLv& one = level(1, "1,0,0,0", 3);
    // Level 2 gets a different map, 5, so the picture and title checked below prove that level 1
    // was built although level 2 is already open.
    level(2, "1,0,0,0", 5);
    player->fightMapCityMemory.Add(1, 2);  // an open level does not change where a visit starts
    player->baseInfo.Gold = 123;
    cells(1, {monsterCell(201, Monster::Normal, one)});
    open(2);

    EXPECT_TRUE(board->IsVisible);
    EXPECT_EQ(board->currNum, 1);
    EXPECT_EQ(board->currNumOK, 0);
    EXPECT_EQ(board->currCount, 1);
    EXPECT_EQ(board->mapNum, 3);
    EXPECT_EQ(board->Message(), "欢迎来到城市1!!!");
    EXPECT_EQ(text(board->titleT), "城市1(血月祭祀之地)");
    EXPECT_EQ(text(board->gongjiT), "10");
    EXPECT_EQ(text(board->fangyuT), "5");
    EXPECT_EQ(text(board->hpT), "20");
    EXPECT_EQ(text(board->chaihuoT), "柴火:123");
    // only map picture 3 shows
    for (int map = 0; map <= 9; ++map)
        EXPECT_EQ(board->frame->getChild(std::to_string(map))->visible(), map == 3) << map;
    // The map pictures are children of the frame named by their number, so mapNum 3 must lead to
    // the child "3". The title's place name follows mapNum as well, not the level number: level 1
    // has other names in the tests that give it map 0 or 4.
    EXPECT_EQ(board->mapCom, board->frame->getChild("3"));
}

TEST_F(BoardTest, ShowsTheFirstEightCellsInListOrder) {
    tables.monster(201, 8, 2, 19);
    tables.monster(202, 9, 3, 30);
    const TolvaneEventlist event{4, "神秘宝箱", "", "一只落满灰尘的箱子"};
    TolvaneEventlistUtils::Dict.insert_or_assign(4, &event);

    struct Case {
        const char* eventCount;
        int cellCount;
        std::vector<int> shown;
    };
    // The first number of eventCount counts normal monsters, the second elites and the last
    // events. "2,1,0,1" is therefore four cells, and the list below puts the event in front of the
    // monsters, because slots follow the order of the list and not that of the counts.
    const Case cases[] = {
        {"2,1,0,1", 4, {1, 2, 3, 4}},  // an event, two normal monsters, an elite
        {"10,0,0,0", 10, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"0,0,0,0", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventCount);
        TolvaneCityLvUtils::Dict.clear();
        TolvaneCityLv& lv = level(1, c.eventCount, 0);
        CityFightMemory::CellList list;
        if (std::string(c.eventCount) == "2,1,0,1") {
            list = {eventCell(event, lv), monsterCell(201, 1, lv), monsterCell(202, 1, lv), monsterCell(201, 2, lv)};
        } else {
            for (int i = 0; i < c.cellCount; ++i)
                list.push_back(monsterCell(201, 1, lv));
        }
        cells(1, list);
        open(1);
        // currCount keeps the full size of the level even when the board cannot show it:
        // "10,0,0,0" gives 10 here while only slots 1 to 8 are visible.
        EXPECT_EQ(board->currCount, c.cellCount);
        EXPECT_EQ(visibleSlots(board), c.shown);
        if (std::string(c.eventCount) == "2,1,0,1") {
            // the event first, then the monsters with their ranks
            EXPECT_EQ(slotText(1, "n14"), "神秘宝箱");
            // An event has no fighting figures, so its card hides the attack field. Its picture is
            // the child of n15 named by the event's id, 4, just as a monster's picture is named by
            // the monster's id.
            EXPECT_FALSE(slot(1)->require<tv::gui::Node>("n16")->visible());
            EXPECT_TRUE(slot(1)->require<tv::gui::Node>("n15/4")->visible());
            EXPECT_EQ(slotText(2, "n14"), "怪物201");
            EXPECT_EQ(slotText(3, "n14"), "怪物202");
            EXPECT_EQ(slotText(4, "n14"), "怪物201-精英");
        }
        board->Close();
    }
}

TEST_F(BoardTest, MonsterSlotShowsNameByRankIconAndFiguresRoundedDown) {
    tables.monster(205, 10, 2, 19);
    struct Case {
        int32_t rank;
        const char* name;
        const char* atk;
    };
    // The table attack of 10 becomes 10 by 1.1 = 11 for the elite and 10 by 1.3 = 13 for the boss.
    const Case cases[] = {{Monster::Normal, "怪物205", "10"},
                          {Monster::Elite, "怪物205-精英", "11"},
                          {Monster::Boss, "怪物205-毁灭", "13"}};
    for (const Case& c : cases) {
        TolvaneCityLvUtils::Dict.clear();
        TolvaneCityLv& lv = level(1, "1,0,0,0", 0);
        lv.atk = "2,0";  // scaled by the rank multiplier (1.1 elite, 1.3 boss)
        cells(1, {monsterCell(205, c.rank, lv)});
        open(1);
        EXPECT_EQ(slotText(1, "n14"), c.name);
        EXPECT_EQ(slotText(1, "n16"), c.atk) << c.name;
        // Defence and hit points keep the fixture's "1,0", which leaves table values alone, so
        // they stay 2 and 19 for every rank. Were the rank applied to them too, an elite's 19
        // would become 20.9 and show as 20.
        EXPECT_EQ(slotText(1, "n17"), "2");
        EXPECT_EQ(slotText(1, "n18"), "19");
        auto* icons = slot(1)->require<tv::gui::Component>("n15");
        for (tv::gui::Node* icon : icons->children())
            EXPECT_EQ(icon->visible(), icon->name() == "205") << icon->name();
        board->Close();
    }
}

TEST_F(BoardTest, SlotThatShowedAnEventShowsTheMonsterOfTheNextLevel) {
    tables.monster(201, 8, 2, 19);
    const TolvaneEventlist event{4, "神秘宝箱", "", "说明"};
    TolvaneEventlistUtils::Dict.insert_or_assign(4, &event);
    // Both levels use map 3, so the move reuses the same slot button. What the event hid on it has
    // to be shown again and what it showed has to be hidden, or the monster would appear without
    // figures or under the chest's picture.
    TolvaneCityLv& one = level(1, "0,0,0,1", 3, "mright,2");
    TolvaneCityLv& two = level(2, "1,0,0,0", 3, "mleft,1");
    cells(1, {eventCell(event, one)});
    cells(2, {monsterCell(201, Monster::Normal, two)});
    player->fightMapCityMemory.Add(1, 2);
    open(2);
    ASSERT_TRUE(tap(board->btnRight));
    EXPECT_EQ(board->currNum, 2);
    EXPECT_EQ(board->mapCom, board->frame->getChild("3"));
    EXPECT_EQ(slotText(1, "n14"), "怪物201");
    for (const char* child : {"n16", "n17", "n18", "n19", "n20", "n21"})
        EXPECT_TRUE(slot(1)->require<tv::gui::Node>(child)->visible()) << child;
    EXPECT_EQ(slotText(1, "n16"), "8");
    EXPECT_TRUE(slot(1)->require<tv::gui::Node>("n15/201")->visible());
    EXPECT_FALSE(slot(1)->require<tv::gui::Node>("n15/4")->visible());
    // the event's handler went with the event: the tap fights and opens no list
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_EQ(PopupPanelManager::Find("EventListPanel"), nullptr);
    EXPECT_EQ(board->Message(), "战胜了【怪物201】掉落:");
}

// A picture drawn for an id the tables gained later (or any other name in the
// slot's icon set) is hidden like the rest when the slot shows another level's
// cell, so no two pictures ever sit on one card.
TEST_F(BoardTest, SlotHidesEveryPictureItHoldsWhenItShowsAnother) {
    tables.monster(201, 8, 2, 19);
    tables.monster(202, 9, 2, 19);
    TolvaneCityLv& one = level(1, "1,0,0,0", 3, "mright,2");
    TolvaneCityLv& two = level(2, "1,0,0,0", 3, "mleft,1");
    cells(1, {monsterCell(201, Monster::Normal, one)});
    cells(2, {monsterCell(202, Monster::Normal, two)});
    player->fightMapCityMemory.Add(1, 2);
    open(1);
    auto* icons = slot(1)->require<tv::gui::Component>("n15");
    // just outside each end of the ids the board once knew, and a name that is no id
    const char* extras[] = {"0", "13", "199", "216", "300", "icon_new"};
    for (const char* name : extras) {
        auto* picture = new tv::gui::Image;
        picture->setName(name);
        icons->addChild(picture);
        // A new picture starts out visible, so the check after the move passes only if the board
        // itself hid it.
        ASSERT_TRUE(picture->visible()) << name;
    }
    // Level 2 stands on the same map, so its monster 202 is drawn into the very slot that now
    // holds the extra pictures.
    ASSERT_TRUE(tap(board->btnRight));
    ASSERT_EQ(board->currNum, 2);
    for (tv::gui::Node* icon : icons->children())
        EXPECT_EQ(icon->visible(), icon->name() == "202") << icon->name();
}

// The fight is read from the hero's hit points after it. Hero 10/5/20 (pool 25).
TEST_F(BoardTest, FightResultIsReadFromTheHerosHitPoints) {
    struct Case {
        const char* what;
        int32_t heroAtk, monsterAtk, monsterDef, monsterHp;
        bool won;
        const char* monsterHpAfter;
    };
    // A pool is hit points plus defence, and each blow takes the attack from it. In the first case
    // the monster has 19 + 2 = 21, so two blows of 10 leave 1 and a third ends it, while three
    // blows of 8 still leave the hero 25 - 24 = 1. In the lost case one blow of 30 exceeds the
    // hero's 25. In the stalemate nobody can do harm, and unlike the undecided fight it pays
    // nothing and reads as a defeat.
    const Case cases[] = {
        {"won outright", 10, 8, 2, 19, true, "0"},
        // after two exchanges the monster's pool is exactly 0 and the hero's 9:
        // nothing changes, the hero stands, so it pays as a win
        {"undecided 25/20", 10, 8, 2, 18, true, "18"},
        {"lost", 10, 30, 2, 100, false, "100"},
        {"stalemate", 0, 0, 2, 19, false, "19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TolvaneCityLvUtils::Dict.clear();
        // SetUp already gave the player hero 101 with attack 10. The row and the player's hero are
        // both set again, so that the stalemate case really fights with attack 0.
        tables.hero(101, c.heroAtk, 5, 20);
        PlayerBuilder(GameNetwork::Player).hero(101);
        tables.monster(201, c.monsterAtk, c.monsterDef, c.monsterHp);
        // Three cells, and a second level behind this one, keep a single win from completing the
        // level or clearing the city. The counter can then be read as 1 and the board is still
        // open for the checks.
        TolvaneCityLv& lv = level(1, "3,0,0,0", 0, "mright,2");
        level(2, "1,0,0,0", 0);
        lv.output_gold = "7";
        player->baseInfo.Gold = 0;
        cells(1, {monsterCell(201, 1, lv), monsterCell(201, 1, lv), monsterCell(201, 1, lv)});
        open(2);
        ASSERT_TRUE(tap(slot(1)));
        EXPECT_EQ(slot(1)->visible(), !c.won);
        EXPECT_EQ(board->currNumOK, c.won ? 1 : 0);
        EXPECT_EQ(player->baseInfo.Gold, c.won ? 7 : 0);
        if (c.won) {
            EXPECT_EQ(board->Message(), "战胜了【怪物201】掉落:柴火:【7】");
        } else {
            EXPECT_EQ(board->Message(), "被【怪物201】打败，您可以在" + kHotpot + "熔炼装备，战胜怪物201可以随机获得");
            EXPECT_EQ(NewestNoticeText(), "被【怪物201】打败，您可以在" + kHotpot + "熔炼装备来战胜它");
        }
        // the monster keeps what the fight left it; the hero is whole again
        auto monster = player->cityFightMemory.Get(1)[0]->monster;
        EXPECT_EQ(std::to_string(CommonUtil::GetLong(monster->Attribute.Get(AttributeType::HP_add))),
                  c.monsterHpAfter);
        EXPECT_EQ(board->hero->Attribute.Get(AttributeType::HP_add), 20);
        board->Close();
    }
}

TEST_F(BoardTest, WonAndLostTextsNameTheMonsterAndTheDrops) {
    const TolvaneItem& a = tables.item(5);
    const TolvaneItem& b = tables.item(6);
    tables.monster(201, 1, 0, 1);    // falls at once
    tables.monster(202, 99, 0, 999);  // wins at once
    TolvaneCityLv& lv = level(1, "3,0,0,0", 0);
    // Drops are item and count pairs parted by "|": one of item 5, or two of item 6. The defeat
    // text lists both as what could be won, while a win hands out just one of the pairs.
    lv.output_item = "5,1|6,2";
    cells(1, {monsterCell(202, 1, lv), monsterCell(201, 1, lv), monsterCell(201, 1, lv)});
    open(1);

    ASSERT_TRUE(tap(slot(1)));
    EXPECT_EQ(board->Message(), "被【怪物202】打败，您可以在" + kHotpot + "熔炼装备，战胜怪物202可以随机获得道具:【" +
                                    a.name + "+1】【" + b.name + "+2】");
    EXPECT_TRUE(slot(1)->visible()) << "a lost fight leaves the cell to be fought again";
    EXPECT_EQ(board->currNumOK, 0);
    EXPECT_EQ(HeldCount(*player, 5) + HeldCount(*player, 6), 0) << "the preview pays nothing";

    ASSERT_TRUE(tap(slot(2)));
    const std::string won = board->Message();
    EXPECT_TRUE(won == "战胜了【怪物201】掉落:道具:【" + a.name + "+1】" ||
                won == "战胜了【怪物201】掉落:道具:【" + b.name + "+2】")
        << won;
    // Holds for exactly one drop: one of item 5 gives 1 + 0, two of item 6 give 0 + 2 / 2. Both
    // drops together would give 2, and a single item 6 would give 0 by integer division.
    EXPECT_EQ(HeldCount(*player, 5) + HeldCount(*player, 6) / 2, 1);
}

TEST_F(BoardTest, FirewoodShowsOnlyAfterTheNextBuildOrStatusRefresh) {
    tables.monster(201, 1, 0, 1);
    TolvaneCityLv& lv = level(1, "3,0,0,0", 0);
    lv.output_gold = "40";
    cells(1, {monsterCell(201, 1, lv), monsterCell(201, 1, lv), monsterCell(201, 1, lv)});
    player->baseInfo.Gold = 10;
    open(2);
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_EQ(player->baseInfo.Gold, 50);
    EXPECT_EQ(text(board->chaihuoT), "柴火:10");

    // Changing the attribute redraws nothing by itself; the message below does. The half point
    // shows that the hero's figures keep their fraction, where a monster's are rounded down.
    board->hero->Attribute.Update(AttributeType::ATK_add, 22.5);
    MsgListenerMgr::FireMsg(MsgType::FIGHT_GOLD_ZUANSHI, {});
    EXPECT_EQ(text(board->chaihuoT), "柴火:50");
    // The refresh writes a label in front of the hero's figures, while opening the board writes
    // the bare number, such as "10".
    EXPECT_EQ(text(board->gongjiT), "攻击:22.5");
    EXPECT_EQ(text(board->fangyuT), "防御:5");
    EXPECT_EQ(text(board->hpT), "HP:20");
    EXPECT_EQ(text(board->titleT), "城市1(篝火营地)");

    // Figures scaled by percentages carry binary noise; the status shows two
    // decimals at most, so a long tail never runs out of its box.
    board->hero->Attribute.Update(AttributeType::ATK_add, 90 * 1.15);
    board->hero->Attribute.Update(AttributeType::HP_add, 462.00000000000006);
    MsgListenerMgr::FireMsg(MsgType::FIGHT_GOLD_ZUANSHI, {});
    EXPECT_EQ(text(board->gongjiT), "攻击:103.5");
    EXPECT_EQ(text(board->hpT), "HP:462");
}

TEST_F(BoardTest, ThirdCountedCellOpensEveryExitAndResetsTheCounter) {
    tables.monster(201, 1, 0, 1);
    // Exits are name and level pairs parted by "|". "far" is none of the four directions that have
    // a button, yet completing the level must open its level 7 as well.
    TolvaneCityLv& lv = level(1, "3,0,0,0", 0, "mright,2|mdown,5|far,7");
    for (int n : {2, 5, 7})
        level(n, "1,0,0,0", 0);
    cells(1, {monsterCell(201, 1, lv), monsterCell(201, 1, lv), monsterCell(201, 1, lv)});
    open(7);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(player->fightMapCityMemory.IsMap(1, 2)) << "not before the third cell";
        ASSERT_TRUE(tap(slot(k)));
    }
    EXPECT_EQ(board->currNumOK, 0);
    for (int n : {2, 5, 7})
        EXPECT_TRUE(player->fightMapCityMemory.IsMap(1, n)) << n;
    EXPECT_TRUE(board->IsVisible);
    // Completing a level that is not the last one opens the ways onward but does not count as
    // clearing the city.
    EXPECT_EQ(player->cityMemory.GetAll().size(), 0u);
}

TEST_F(BoardTest, LastLevelClearsTheCityOnTheFirstCountedCell) {
    tables.monster(201, 1, 0, 1);
    TolvaneCityLv& lv = level(1, "3,0,0,0", 0);
    cells(1, {monsterCell(201, 1, lv), monsterCell(201, 1, lv), monsterCell(201, 1, lv)});
    // The second visit fights the same beaten monster again. It must clear the city again without
    // adding it twice, and the counter reads 1 both times because opening the board starts it from
    // zero.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        open(1);
        ASSERT_TRUE(tap(slot(1)));
        EXPECT_EQ(board->currNumOK, 1);
        EXPECT_FALSE(board->IsVisible);
        EXPECT_FALSE(tv::gui::Root::inst().isAncestorOf(board->view));
        std::shared_ptr<City> cleared;
        EXPECT_TRUE(player->cityMemory.Get(1, cleared));
        EXPECT_EQ(player->cityMemory.GetAll().size(), 1u) << "the city is added once";
        auto* list = PopupPanelManager::Find("CityPanel");
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsVisible) << "the city list opens again";
        // Closed here so that the second visit finds the list visible only if its own win opened
        // it.
        list->Close();
        for (MsgType t : {MsgType::FIGHT_GOLD_ZUANSHI, MsgType::MONSTER_SHOW, MsgType::EVENT_SHOW,
                          MsgType::MESSAGE_SYSTEM_FIGHT})
            EXPECT_EQ(MsgListenerMgr::ListenerCount(t), 0u);
    }
}

TEST_F(BoardTest, ExitToALevelNotYetOpenShowsTheNoticeAndAnOpenOneMovesKeepingTheCounter) {
    tables.monster(201, 1, 0, 1);
    TolvaneCityLv& one = level(1, "3,0,0,0", 4, "mup,3");
    TolvaneCityLv& three = level(3, "1,0,0,0", 8, "mdown,1");
    cells(1, {monsterCell(201, 1, one), monsterCell(201, 1, one), monsterCell(201, 1, one)});
    cells(3, {monsterCell(201, 1, three)});
    open(5);
    EXPECT_TRUE(board->btnUp->visible());
    EXPECT_FALSE(board->btnDown->visible());
    EXPECT_FALSE(board->btnLeft->visible());
    EXPECT_FALSE(board->btnRight->visible());
    // The button carries its target level as a string, not a number. The any_cast by value throws
    // if the stored type is anything else.
    EXPECT_EQ(std::any_cast<std::string>(board->btnUp->userData()), "3");

    // A win before the move brings the counter to 1, so a counter that is kept can be told from
    // one that starts over at 0.
    ASSERT_TRUE(tap(slot(1)));
    ASSERT_TRUE(tap(board->btnUp));
    // The notice names the level the player stands on, which has still to be beaten, and not the
    // one behind the exit: map 4 is this level's, level 3 has map 8.
    EXPECT_EQ(NewestNoticeText(), "城市1(昏暗的走廊)您还没有挑战通过！！");
    EXPECT_EQ(board->currNum, 1);
    EXPECT_EQ(text(board->titleT), "城市1(昏暗的走廊)");

    player->fightMapCityMemory.Add(1, 3);
    ASSERT_TRUE(tap(board->btnUp));
    EXPECT_EQ(board->currNum, 3);
    EXPECT_EQ(board->currNumOK, 1) << "a move keeps the counter";
    EXPECT_EQ(board->currCount, 1);
    EXPECT_EQ(text(board->titleT), "城市1(无人的书店)");
    EXPECT_TRUE(board->btnDown->visible());
    EXPECT_FALSE(board->btnUp->visible());
}

TEST_F(BoardTest, BeatenMonsterComesBackWithHitPointsZeroAndPaysAgain) {
    tables.monster(201, 1, 3, 5);
    TolvaneCityLv& one = level(1, "2,0,0,0", 0, "mright,2");
    TolvaneCityLv& two = level(2, "1,0,0,0", 0, "mleft,1");
    one.output_gold = "4";
    cells(1, {monsterCell(201, 1, one), monsterCell(201, 1, one)});
    cells(2, {monsterCell(201, 1, two)});
    // An exit lets the player through only to a level marked as open, so both ends of the trip are
    // marked, level 1 for the way back.
    player->fightMapCityMemory.Add(1, 2);
    player->fightMapCityMemory.Add(1, 1);
    open(3);
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_FALSE(slot(1)->visible());
    ASSERT_TRUE(tap(board->btnRight));
    ASSERT_TRUE(tap(board->btnLeft));
    EXPECT_EQ(board->currNum, 1);
    ASSERT_TRUE(slot(1)->visible());
    EXPECT_EQ(slotText(1, "n18"), "0");
    EXPECT_EQ(slotText(1, "n17"), "3");
    ASSERT_TRUE(tap(slot(1)));
    // The same cell pays 4 twice, 8 in total, and counts twice, so the level completes although
    // slot 2 was not fought.
    EXPECT_EQ(player->baseInfo.Gold, 8);
    EXPECT_EQ(board->currNumOK, 0) << "two counted cells of two: the level completed";
}

TEST_F(BoardTest, ARebuiltSlotRunsOneHandlerPerTap) {
    tables.monster(201, 1, 0, 1);
    // The exit leads back to level 1 itself, so each tap on it builds the same slots again. With
    // the opening that makes four builds; if each left its handler behind, one tap on the slot
    // would fight several times and the counter would pass 1. Five cells keep that one tap from
    // completing the level and hiding the count behind a reset.
    TolvaneCityLv& one = level(1, "5,0,0,0", 0, "mright,1");
    CityFightMemory::CellList list;
    for (int i = 0; i < 5; ++i)
        list.push_back(monsterCell(201, 1, one));
    cells(1, list);
    player->fightMapCityMemory.Add(1, 1);
    open(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tap(board->btnRight));  // the level built again, onto itself
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_EQ(board->currNumOK, 1);
}

TEST_F(BoardTest, BusHandlersLiveFromShowToClose) {
    level(1, "0,0,0,0", 0);
    const MsgType types[] = {MsgType::FIGHT_GOLD_ZUANSHI, MsgType::MONSTER_SHOW, MsgType::EVENT_SHOW,
                             MsgType::MESSAGE_SYSTEM_FIGHT};
    open(1);
    // The second opening comes without a close between, so handlers added on each showing without
    // a check would be counted as 2.
    open(1);  // shown again while open: still one of each
    for (MsgType t : types)
        EXPECT_EQ(MsgListenerMgr::ListenerCount(t), 1u) << int(t);
    ASSERT_TRUE(tap(board->btnClose));
    EXPECT_FALSE(board->IsVisible);
    for (MsgType t : types)
        EXPECT_EQ(MsgListenerMgr::ListenerCount(t), 0u) << int(t);
    // a tap outside the window closes through the same Close
    open(1);
    tapAt(2, 2);
    EXPECT_FALSE(board->IsVisible);
    for (MsgType t : types)
        EXPECT_EQ(MsgListenerMgr::ListenerCount(t), 0u) << int(t);
}

TEST_F(BoardTest, IdleGrantWritesThePickedUpItems) {
    const TolvaneItem& wood = tables.item(3);
    const TolvaneItem& stone = tables.item(4);
    // A resource row holds an item id and a count, so "3,5" reads as five of item 3. The message
    // carries no payload: the text comes from these rows, in their order, and a row whose item is
    // unknown is passed over without stopping the ones after it.
    tables.resource(1, "3,5");
    tables.resource(2, "99,1");  // not in the item table: left out
    tables.resource(3, "4,12");
    level(1, "0,0,0,0", 0);
    open(1);
    MsgListenerMgr::FireMsg(MsgType::MESSAGE_SYSTEM_FIGHT, {});
    EXPECT_EQ(board->Message(), "您捡到了:" + wood.name + "【5】" + stone.name + "【12】");
}

TEST_F(BoardTest, MapButtonOpensTheLevelMapOfTheCityWithTheCurrentLevel) {
    struct Case {
        int32_t cityId;
        const char* panel;
    };
    // Cities 1 to 3 each have a map panel of their own. City 4 has none, and there the button must
    // leave every map closed.
    const Case cases[] = {{1, "MapPanel1"}, {2, "MapPanel2"}, {3, "MapPanel3"}, {4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cityId);
        city = &tables.city(c.cityId);
        TolvaneCityLv& one = tables.cityLevel(c.cityId, 1, "mright,2");
        one.eventCount = "0,0,0,0";
        tables.cityLevel(c.cityId, 2).eventCount = "0,0,0,0";
        player->fightMapCityMemory.Add(c.cityId, 2);
        open(3);
        // Moving to level 2 first shows that the map receives the level the player is on, not the
        // level 1 a visit starts with.
        ASSERT_TRUE(tap(board->btnRight));
        ASSERT_TRUE(tap(board->minMax));
        if (!c.panel) {
            for (const char* name : {"MapPanel1", "MapPanel2", "MapPanel3"}) {
                // The panels of the earlier cases may still be found by name after they were
                // closed, so the check is on being visible and not on being absent.
                if (auto* map = PopupPanelManager::Find(name)) {
                    EXPECT_FALSE(map->IsVisible) << name;
                }
            }
            continue;
        }
        auto* map = dynamic_cast<MapPanel*>(PopupPanelManager::Find(c.panel));
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->IsVisible);
        EXPECT_EQ(map->tolvaneCity, city);
        EXPECT_EQ(map->currNum, 2);
        // The root draws its children in order, so the last one lies on top.
        EXPECT_EQ(tv::gui::Root::inst().children().back(), map->view) << "the map stands over the board";
        map->Close();
        board->Close();
    }
}

}  // namespace

namespace {
// Records effects in the order they are played, so a test can compare the whole sequence at once.
// Changes of ambience are ignored and leave no trace in the list.
struct HeardSounds : tv::engine::sound::Output {
    std::vector<tv::engine::sound::Effect> heard;
    void play(tv::engine::sound::Effect e) override { heard.push_back(e); }
    void ambienceChanged(bool) override {}
};
}  // namespace

// Each tap on a monster sounds the tap, then the fight's result.
TEST_F(BoardTest, AFightIsHeardAsATapThenItsResult) {
    HeardSounds sounds;
    tv::engine::sound::setOutput(&sounds);
    tables.monster(201, 1, 0, 1);
    tables.monster(202, 99, 0, 999);
    TolvaneCityLv& lv = level(1, "3,0,0,0", 0);
    cells(1, {monsterCell(202, 1, lv), monsterCell(201, 1, lv), monsterCell(201, 1, lv)});
    open(1);
    tap(slot(1));
    tap(slot(2));
    // The recorder is a local of this test, so it is taken out before it goes out of scope; a
    // sound played later would otherwise reach a destroyed object.
    tv::engine::sound::setOutput(nullptr);
    using E = tv::engine::sound::Effect;
    // The comparison is exact, so an extra or doubled sound fails too. The win also clears the
    // city, level 1 being the last, and that must add no effect of its own.
    EXPECT_EQ(sounds.heard, (std::vector<E>{E::Tap, E::FightLost, E::Tap, E::FightWon}));
}
