// The event popup over the board: its rows, what each kind of option does to
// the board, and a tap outside the list.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

// Each test sets the option rows, builds the city, then taps slot 1, where openWithEvent puts the
// event. The tables hold plain pointers into this fixture, so what they point at must live as long
// as the test.
class EventListTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        tables.item(7);
        tables.item(8);
        tables.monster(210, 1, 0, 1);     // the hero beats it
        tables.monster(211, 99, 0, 999);  // it beats the hero
        // The table keeps the address of this fixture's own event. gtest makes a new fixture for
        // each test, so insert_or_assign has to replace a pointer left by an earlier one; a plain
        // insert would keep the old address.
        TolvaneEventlistUtils::Dict.insert_or_assign(event.id, &event);
    }
    // Level 1 of a city of `levels`: an event then two monsters, exits to 2.
    void openWithEvent(int32_t levels, std::string bossGroup = "210") {
        // The boss group names the monster that a fight option calls up: "210" gives a fight the
        // hero wins, "211" one he loses.
        TolvaneCityLv& one = level(1, "2,0,0,1", 2, "mright,2");
        one.boss_group = std::move(bossGroup);
        level(2, "1,0,0,0", 0, "mleft,1");
        // Slots count from 1 in this order, so slot(1) is the event and slot(2) the first monster.
        cells(1, {eventCell(event, one), monsterCell(210, 1, one), monsterCell(210, 1, one)});
        open(levels);
    }
    // The event's options, in table order.
    void options(std::vector<std::pair<std::string, std::string>> rows) {
        // Rows and table are emptied together, because the table's pointers lead into the rows and
        // would dangle if only the rows went.
        optionRows.clear();
        TolvaneEventUtils::Dict.clear();
        int32_t id = 1;
        for (auto& [info, opt] : rows)
            optionRows.push_back({id++, event.id, 0, info, opt});
        // The loop variable must be a reference, since its address is what the table stores; a
        // copy would be gone after the loop. With no rows the loop doesn't run, and the event gets
        // no entry in the table at all.
        for (const TolvaneEvent& row : optionRows)
            TolvaneEventUtils::Dict[event.id].push_back(&row);
    }
    EventListPanel* list() { return PopupPanelManager::Get<EventListPanel>(); }
    tv::gui::Node* row(int i) { return list()->lsSigns->getChildAt(i); }

    const TolvaneEventlist event{3, "路边的篝火", "", "一堆还在冒烟的篝火，旁边似乎有人刚刚离开。"};
    // A deque, because push_back leaves the addresses of its earlier elements valid while the
    // table points at them.
    std::deque<TolvaneEvent> optionRows;
};

TEST_F(EventListTest, TappingAnEventCellUsesItAndListsItsOptions) {
    options({{"翻找背包", "2|7,1"}, {"悄悄离开", "3"}});
    openWithEvent(3);
    ASSERT_TRUE(tap(slot(1)));
    // The cell is used up by the tap itself, before an option is chosen.
    EXPECT_FALSE(slot(1)->visible());
    ASSERT_TRUE(list()->IsVisible);
    EXPECT_EQ(text(list()->nameT), "路边的篝火");
    EXPECT_EQ(text(list()->infoT), event.info);
    EXPECT_EQ(list()->currNum, 1);
    EXPECT_EQ(list()->tolvaneCity, city);
    EXPECT_EQ(list()->eventData, &event);
    EXPECT_EQ(list()->hero, board->hero);
    ASSERT_EQ(list()->lsSigns->numChildren(), 2);
    EXPECT_EQ(row(0)->asComponent()->require<tv::gui::TextField>("n4")->text(), "翻找背包");
    EXPECT_EQ(row(1)->asComponent()->require<tv::gui::TextField>("n4")->text(), "悄悄离开");
    EXPECT_EQ(row(0)->resourceUrl(), EventListPanel::OptionItemUrl);
    // the popup stands over the board
    const auto& top = tv::gui::Root::inst().children();
    EXPECT_EQ(top.back(), list()->view);

    // opened again for another event: the rows are rebuilt, not appended
    options({{"只看看", "3"}});
    // Opened while still showing, with the same four values the checks above read back. Two old
    // rows plus one new would make three if they were appended.
    PopupPanelManager::Open<EventListPanel>({city, 1, &event, board->hero});
    EXPECT_EQ(list()->lsSigns->numChildren(), 1);
}

TEST_F(EventListTest, EachKindOfOptionSettlesTheEventOnTheBoard) {
    struct Case {
        const char* what;
        const char* opt;
        std::string message;  // empty: checked apart
        int held7;
        bool listCloses;
        int counted;
    };
    // The number before the first bar is the kind. "2|7,1" gives one of item 7, "3" just leaves,
    // and "1|3" fights. Item 99 is in no table, so its message ends without a name, yet the event
    // is still counted. In the last two cases the welcome text stays, which shows that nothing was
    // done.
    const Case cases[] = {
        {"find one entry", "2|7,1", "点击事件成功:触发获得道具【道具7+1】", 1, true, 1},
        {"leave", "3", "点击事件成功:", 0, true, 1},
        {"unknown item", "2|99,4", "点击事件成功:触发获得道具", 0, true, 1},
        {"boss won", "1|3", "战胜了【怪物210】掉落:", 0, true, 1},
        {"kind that does nothing", "9|7,1", "欢迎来到城市1!!!", 0, false, 0},
        {"rank out of range", "1|4", "欢迎来到城市1!!!", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one fixture, so the levels and the player's city memory are cleared
        // each time. Otherwise item 7 from the first round could still be counted in the second,
        // which expects none.
        TolvaneCityLvUtils::Dict.clear();
        player->cityItemEffectMemory = {};
        options({{"选项", c.opt}});
        openWithEvent(3);
        ASSERT_TRUE(tap(slot(1)));
        ASSERT_TRUE(tap(row(0)));
        EXPECT_EQ(board->Message(), c.message);
        EXPECT_EQ(HeldCount(*player, 7), c.held7);
        EXPECT_EQ(list()->IsVisible, !c.listCloses);
        EXPECT_EQ(board->currNumOK, c.counted);
        EXPECT_TRUE(board->IsVisible);
        // For the last two cases the list is still open here, and the next round has to start with
        // both popups shut.
        list()->Close();
        board->Close();
    }
}

// Split at the bars, "2|7,1|8,2" gives the fields "2", "7,1" and "8,2". The draw may pick only the
// second or third; picking the first would give neither of the two messages accepted in the loop.
TEST_F(EventListTest, FindOptionNeverDrawsTheKindField) {
    options({{"翻找", "2|7,1|8,2"}});
    int sevens = 0, eights = 0;
    for (int i = 0; i < 40; ++i) {
        TolvaneCityLvUtils::Dict.clear();
        player->cityItemEffectMemory = {};
        openWithEvent(3);
        ASSERT_TRUE(tap(slot(1)));
        ASSERT_TRUE(tap(row(0)));
        const std::string m = board->Message();
        ASSERT_TRUE(m == "点击事件成功:触发获得道具【道具7+1】" || m == "点击事件成功:触发获得道具【道具8+2】") << m;
        sevens += HeldCount(*player, 7);
        // Item 8 comes two at a time, so halving the count turns it back into a number of draws.
        // The two sums must then make exactly 40.
        eights += HeldCount(*player, 8) / 2;
        board->Close();
    }
    EXPECT_EQ(sevens + eights, 40);
    // If both entries are equally likely, each is expected about 20 times, and five or fewer in 40
    // draws has a chance below one in a million. The bounds therefore catch an entry that is
    // hardly ever drawn without failing by luck.
    EXPECT_GT(sevens, 5);
    EXPECT_GT(eights, 5);
}

TEST_F(EventListTest, ALostFightCalledUpByAnEventStillCounts) {
    options({{"挑战守卫", "1|3"}});
    openWithEvent(3, "211");
    ASSERT_TRUE(tap(slot(1)));
    ASSERT_TRUE(tap(row(0)));
    // rfind with position 0 tests the start of the text only, so whatever follows the monster's
    // name is left open.
    EXPECT_EQ(board->Message().rfind("被【怪物211】打败", 0), 0u) << board->Message();
    EXPECT_EQ(board->currNumOK, 1);
    EXPECT_FALSE(list()->IsVisible);
    EXPECT_EQ(board->hero->Attribute.Get(AttributeType::HP_add), 20) << "the hero is whole again";
}

// A city of one level makes level 1 the last, so settling its event ends the city whichever way it
// is settled: leaving, finding an item or winning the fight.
TEST_F(EventListTest, OnTheLastLevelAnyOptionClearsTheCity) {
    for (const char* opt : {"3", "2|7,1", "1|3"}) {
        SCOPED_TRACE(opt);
        TolvaneCityLvUtils::Dict.clear();
        // Without this the entry for city 1 from the previous option would satisfy the check
        // below.
        player->cityMemory = {};
        options({{"选项", opt}});
        openWithEvent(1);
        ASSERT_TRUE(tap(slot(1)));
        ASSERT_TRUE(tap(row(0)));
        std::shared_ptr<City> cleared;
        EXPECT_TRUE(player->cityMemory.Get(1, cleared));
        EXPECT_FALSE(board->IsVisible);
        EXPECT_FALSE(list()->IsVisible);
    }
}

TEST_F(EventListTest, ATapOutsideTheListLeavesTheEventUsedUntilTheLevelIsBuiltAgain) {
    options({{"翻找背包", "2|7,1"}});
    openWithEvent(3);
    player->fightMapCityMemory.Add(1, 2);
    player->fightMapCityMemory.Add(1, 1);
    ASSERT_TRUE(tap(slot(1)));
    ASSERT_TRUE(list()->IsVisible);
    tapAt(8, 8);  // the dimmed backdrop above the window
    EXPECT_FALSE(list()->IsVisible);
    EXPECT_TRUE(board->IsVisible) << "the tap reached the list's backdrop, not the board";
    EXPECT_FALSE(slot(1)->visible());
    EXPECT_EQ(board->currNumOK, 0);
    EXPECT_EQ(HeldCount(*player, 7), 0);
    // The welcome text is still there, so closing the list is not taken as choosing an option: no
    // item, no count, no message.
    EXPECT_EQ(board->Message(), "欢迎来到城市1!!!");

    ASSERT_TRUE(tap(slot(2)));  // the board's other cells still fight
    // Going right to level 2 and back left makes the board build level 1 anew, which is what
    // restores the used event.
    ASSERT_TRUE(tap(board->btnRight));
    ASSERT_TRUE(tap(board->btnLeft));
    ASSERT_TRUE(slot(1)->visible()) << "building the level again brings the event back";
    ASSERT_TRUE(tap(slot(1)));
    ASSERT_TRUE(tap(list()->nameT));
    EXPECT_TRUE(list()->IsVisible) << "a tap on the window itself keeps the list open";
    ASSERT_TRUE(tap(row(0)));
    EXPECT_EQ(HeldCount(*player, 7), 1);
}

// Here the event has no entry in the option table, not an empty one, and the list must still open.
// With no row to press, the test closes it by a tap outside.
TEST_F(EventListTest, AnEventWithoutOptionsShowsAnEmptyList) {
    options({});
    openWithEvent(3);
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_TRUE(list()->IsVisible);
    EXPECT_EQ(list()->lsSigns->numChildren(), 0);
    tapAt(8, 8);
    EXPECT_FALSE(list()->IsVisible);
}

}  // namespace
