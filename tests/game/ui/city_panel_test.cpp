// The city list and the three level maps on the shipped package, with small
// tables of the test's own: what each row says, which rows are locked, the list
// made anew on every Show, entering a city, the camp's city button, and the
// markers of the maps; the marks of a cleared city and of the level last
// played, and the summary and ending a clear brings.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/player/CityFightMemory.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/CityClearPanel.h"
#include "game/ui/CityPanel.h"
#include "game/ui/EndingPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MapPanel.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

namespace {

class CityScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreensOverShippedPackage();
        tv::engine::seedRandom(3);
        tables.hero(101, 10, 5, 20);
        tables.monster(201, 1, 0, 1);
        player = &PlayerBuilder("p1", 0, "守火人").hero(101).makeCurrent();
        player->baseInfo.heroId = 101;
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        GameNetwork::Player.reset();
    }

    // A city whose every level holds one normal monster of `group`.
    const TolvaneCity& city(int32_t id, std::string name, std::string unlock, int32_t levels,
                            const std::string& group = "201") {
        cities.push_back({id, std::move(name), "0", std::move(unlock)});
        TolvaneCityUtils::Dict.insert_or_assign(id, &cities.back());
        for (int32_t n = 1; n <= levels; ++n) {
            TolvaneCityLv& row = tables.cityLevel(id, n);
            row.eventCount = "1,0,0,0";
            row.monster_group = group;
            row.elite_group = row.boss_group = "0";
            row.atk = row.def = row.hp = "1,0";
        }
        return cities.back();
    }

    struct Row {
        std::string name, unlock;
        bool locked, enterVisible;
    };
    std::vector<Row> rows() {
        std::vector<Row> out;
        tv::gui::List* list = PopupPanelManager::Get<CityPanel>()->lsItems;
        for (int i = 0; i < list->numChildren(); ++i) {
            auto* row = list->getChildAt(i)->asComponent();
            const bool locked = row->getChild("n8")->visible();
            EXPECT_NE(locked, row->getChild("n9")->visible()) << "exactly one of the lock marks shows";
            out.push_back({row->require<tv::gui::TextField>("n4")->text(),
                           row->require<tv::gui::TextField>("n5")->text(), locked,
                           row->getChild("n7")->visible()});
        }
        return out;
    }
    tv::gui::Button* enterButton(int row) {
        return PopupPanelManager::Get<CityPanel>()->lsItems->getChildAt(row)->asComponent()->require<tv::gui::Button>(
            "n7");
    }
    bool tap(tv::gui::Node* node) { return tv::gui::Root::inst().click(node); }

    TestTables tables;
    std::deque<TolvaneCity> cities;
    Player* player = nullptr;
};

TEST_F(CityScreens, RowsSayWhatEachCityIsAndWhatUnlocksIt) {
    city(1, "篝火荒原", "0", 12);
    city(2, "雾锁古镇", "1", 3);
    city(4, "无人之地", "0", 0);  // no level rows: no row at all
    city(3, "地火深渊", "99", 2);  // names a city the table does not hold
    city(5, "双城之约", "1,2", 1);  // a list of ids: the text reads it as one id
    PopupPanelManager::Open<CityPanel>({});

    const std::vector<Row> got = rows();
    const Row want[] = {{"篝火荒原(共12层)", "解锁条件:无", false, true},
                        {"雾锁古镇(共3层)", "解锁条件:通关【篝火荒原】", true, false},
                        {"地火深渊(共2层)", "解锁条件:", true, false},
                        {"双城之约(共1层)", "解锁条件:", true, false}};
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << i;
        EXPECT_EQ(got[i].unlock, want[i].unlock) << i;
        EXPECT_EQ(got[i].locked, want[i].locked) << i;
        EXPECT_EQ(got[i].enterVisible, want[i].enterVisible) << i;
    }
    // the unlocked row's button carries the city and its number of levels
    const auto& data = std::any_cast<const std::vector<std::any>&>(enterButton(0)->userData());
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(std::any_cast<const TolvaneCity*>(data[0])->id, 1);
    EXPECT_EQ(std::any_cast<int32_t>(data[1]), 12);
}

TEST_F(CityScreens, AClearedCityUnlocksItsFollowerTheNextTimeTheListOpens) {
    city(1, "篝火荒原", "0", 2);
    city(2, "雾锁古镇", "1", 2);
    city(3, "地火深渊", "1,2", 2);
    CityPanel* list = PopupPanelManager::Open<CityPanel>({});
    EXPECT_TRUE(rows()[1].locked);

    // cleared while the list stands open: nothing changes until it is shown again
    PlayerBuilder(GameNetwork::Player).cleared(1);
    EXPECT_TRUE(rows()[1].locked);
    list->Close();
    PopupPanelManager::Open<CityPanel>({});
    std::vector<Row> now = rows();
    ASSERT_EQ(now.size(), 3u);  // made anew, not added to
    EXPECT_FALSE(now[1].locked);
    EXPECT_TRUE(now[1].enterVisible);
    EXPECT_TRUE(now[2].locked);  // the comma list needs both cities

    PlayerBuilder(GameNetwork::Player).cleared(2);
    PopupPanelManager::Open<CityPanel>({});  // shown again while open: rebuilt too
    EXPECT_FALSE(rows()[2].locked);
}

TEST_F(CityScreens, RowsMarkClearedCitiesApartAndWhereThePlayerLastStood) {
    city(1, "篝火荒原", "0", 2);
    city(2, "雾锁古镇", "1", 3);
    city(3, "地火深渊", "2", 2);
    PlayerBuilder(GameNetwork::Player).cleared(1);
    player->stats.Stand(2, 3);
    PopupPanelManager::Open<CityPanel>({});

    struct Marks {
        bool cleared, last;
        std::string lastText;
        bool operator==(const Marks&) const = default;
    };
    std::vector<Marks> got;
    tv::gui::List* list = PopupPanelManager::Get<CityPanel>()->lsItems;
    for (int i = 0; i < list->numChildren(); ++i) {
        auto* row = list->getChildAt(i)->asComponent();
        got.push_back({row->getChild("cleared")->visible(), row->getChild("last")->visible(),
                       row->require<tv::gui::TextField>("last/title")->text()});
    }
    // Cleared, merely unlocked (with where the player left off), locked.
    EXPECT_EQ(got, (std::vector<Marks>{{true, false, ""}, {false, true, "上次:第3层"}, {false, false, ""}}));
    const std::vector<Row> unlock = rows();  // the unlock rule's marks stay as they were
    EXPECT_FALSE(unlock[0].locked);
    EXPECT_FALSE(unlock[1].locked);
    EXPECT_TRUE(unlock[2].locked);
}

TEST_F(CityScreens, AClearShowsItsSummaryOverTheListAndTheLastCitysEndingOnce) {
    city(1, "篝火荒原", "0", 1);
    city(2, "雾锁古镇", "1", 1);  // the table's last city
    auto clearCity = [&](int row) {
        PopupPanelManager::Open<CityPanel>({});
        ASSERT_TRUE(tap(enterButton(row)));
        CityFightPanel* board = PopupPanelManager::Get<CityFightPanel>();
        ASSERT_TRUE(tap(board->mCom[0]));  // the level's one monster, beaten at once
        EXPECT_FALSE(board->IsVisible);    // the board closes on the clear, as ever
        EXPECT_TRUE(PopupPanelManager::Get<CityPanel>()->IsVisible);
    };
    auto* summary = PopupPanelManager::Get<CityClearPanel>();
    auto* ending = PopupPanelManager::Get<EndingPanel>();

    clearCity(0);
    ASSERT_TRUE(summary->IsVisible);
    EXPECT_EQ(summary->cityT->text(), "篝火荒原");
    EXPECT_EQ(summary->lastLabelT->text(), "最后一战");
    // From the visit's record of the fight that cleared it (the fixture's
    // level pays nothing).
    EXPECT_EQ(summary->lastT->text(), "战胜了【怪物201】，共1回合\n掉落:");
    EXPECT_EQ(summary->tookT->text(), "用时0秒 · 战斗1场");
    EXPECT_EQ(summary->nextT->text(), "【雾锁古镇】已解锁");
    ASSERT_TRUE(tap(summary->frame));  // a tap on the window closes it too
    EXPECT_FALSE(summary->IsVisible);
    EXPECT_FALSE(ending->IsVisible);  // not the last city

    clearCity(1);
    EXPECT_EQ(summary->nextT->text(), "");
    ASSERT_TRUE(tap(summary->frame));
    ASSERT_TRUE(ending->IsVisible);
    EXPECT_TRUE(player->stats.endingSeen);
    EXPECT_TRUE(PlayStats::FromText(*tv::engine::prefs().get(PlayStats::StoreKey)).endingSeen);
    ASSERT_TRUE(tap(ending->btnClose));
    EXPECT_FALSE(ending->IsVisible);

    clearCity(1);  // cleared again: the summary, never the ending
    ASSERT_TRUE(tap(summary->frame));
    EXPECT_FALSE(ending->IsVisible);
    EXPECT_EQ(player->stats.citiesCleared, 3);
    EXPECT_EQ(player->stats.fightsWon, 3);
}

TEST_F(CityScreens, EnteringACityRollsEveryLevelAndOpensTheBoardOnLevelOne) {
    city(1, "篝火荒原", "0", 1);
    city(2, "雾锁古镇", "0", 3);
    PopupPanelManager::Open<CityPanel>({});
    // several Shows before the tap: still one handler on the button
    PopupPanelManager::Open<CityPanel>({});
    PopupPanelManager::Open<CityPanel>({});
    player->cityFightMemory.Add(7, {});  // a number city 2 does not have stays

    ASSERT_TRUE(tap(enterButton(1)));
    EXPECT_FALSE(PopupPanelManager::Get<CityPanel>()->IsVisible);
    CityFightPanel* board = PopupPanelManager::Get<CityFightPanel>();
    EXPECT_TRUE(board->IsVisible);
    EXPECT_EQ(board->tolvaneCity->id, 2);
    EXPECT_EQ(board->cityNum, 3);
    EXPECT_EQ(board->currNum, 1);
    EXPECT_EQ(board->Message(), "欢迎来到雾锁古镇!!!");
    std::vector<int32_t> keys;
    for (const auto& [num, cells] : player->cityFightMemory.CityFights)
        keys.push_back(num);
    EXPECT_EQ(keys, (std::vector<int32_t>{7, 1, 2, 3}));
    for (int32_t n = 1; n <= 3; ++n) {
        const CityFightMemory::CellList cells = player->cityFightMemory.Get(n);
        ASSERT_EQ(cells.size(), 1u) << n;
        EXPECT_EQ(cells[0]->monster->id, 201);
    }
}

TEST_F(CityScreens, EnteringAgainRollsAnewAndAnotherCityReplacesTheLevelsBothHave) {
    tables.monster(202, 1, 0, 1);
    city(1, "篝火荒原", "0", 2);
    city(2, "雾锁古镇", "0", 1, "202");
    auto enter = [&](int row) {
        PopupPanelManager::Open<CityPanel>({});
        ASSERT_TRUE(tap(enterButton(row)));
    };
    enter(0);
    const auto first = player->cityFightMemory.Get(1).at(0)->monster;
    PopupPanelManager::Get<CityFightPanel>()->Close();
    enter(0);
    const auto again = player->cityFightMemory.Get(1).at(0)->monster;
    EXPECT_NE(again, first);  // a new monster, not the one met before
    EXPECT_EQ(again->id, 201);

    enter(1);
    EXPECT_EQ(player->cityFightMemory.Get(1).at(0)->monster->id, 202);  // city 2's level 1
    EXPECT_EQ(player->cityFightMemory.Get(2).at(0)->monster->id, 201);  // city 1's level 2 stays, unseen
    CityFightPanel* board = PopupPanelManager::Get<CityFightPanel>();
    EXPECT_EQ(board->tolvaneCity->id, 2);
    EXPECT_EQ(board->mCom[0]->require<tv::gui::TextField>("n14")->text(), "怪物202");
}

TEST_F(CityScreens, CloseButtonAndOutsideTapCloseTheList) {
    city(1, "篝火荒原", "0", 1);
    CityPanel* list = PopupPanelManager::Open<CityPanel>({});
    tap(list->btnClose);
    EXPECT_FALSE(list->IsVisible);
    PopupPanelManager::Open<CityPanel>({});
    tv::gui::Root::inst().touchDown(0, 5, 5);  // the dimmed backdrop, outside the window
    tv::gui::Root::inst().touchUp(0, 5, 5);
    EXPECT_FALSE(list->IsVisible);
    EXPECT_FALSE(tv::gui::Root::inst().isAncestorOf(list->view));
}

TEST_F(CityScreens, TheCampsCityButtonOpensTheList) {
    city(1, "篝火荒原", "0", 1);
    MainPanel* camp = PanelManager::Open<MainPanel>({});
    ASSERT_TRUE(tap(camp->btnCity));
    CityPanel* list = PopupPanelManager::Get<CityPanel>();
    EXPECT_TRUE(list->IsVisible);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(camp->IsVisible);  // a popup over the camp
}

// Which markers show, and which of them shows the hero.
struct MarkerView {
    std::vector<int32_t> shown;
    std::vector<int32_t> hero;
};
MarkerView markers(const MapPanel& map) {
    MarkerView out;
    for (size_t i = 0; i < map.buttons.size(); ++i) {
        const tv::gui::Button* b = map.buttons[i];
        if (!b->visible()) continue;
        out.shown.push_back(static_cast<int32_t>(i) + 1);
        const bool hero = b->getChild("n2")->visible();
        EXPECT_NE(hero, b->getChild("n3")->visible()) << "marker " << i + 1;
        if (hero) out.hero.push_back(static_cast<int32_t>(i) + 1);
    }
    return out;
}

TEST_F(CityScreens, MapsShowOpenLevelsAndTheHeroOnlyWhereALevelIsOpen) {
    const TolvaneCity& one = city(1, "篝火荒原", "0", 1);
    const TolvaneCity& two = city(2, "雾锁古镇", "1", 1);
    PlayerBuilder(GameNetwork::Player).opened(1, 2).opened(1, 5).opened(2, 3).opened(3, 1);

    MapPanel1* map1 = PopupPanelManager::Open<MapPanel1>({&one, int32_t{5}});
    ASSERT_EQ(map1->buttons.size(), 71u);
    EXPECT_EQ(map1->currNum, 5);
    MarkerView v = markers(*map1);
    EXPECT_EQ(v.shown, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(v.hero, (std::vector<int32_t>{5}));

    // shown again with the board's new level (as its decimal text)
    PopupPanelManager::Open<MapPanel1>({&one, std::string("2")});
    v = markers(*map1);
    EXPECT_EQ(v.shown, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(v.hero, (std::vector<int32_t>{2}));

    // the hero's level 1 is not open: no marker shows the hero
    MapPanel2* map2 = PopupPanelManager::Open<MapPanel2>({&two, int32_t{1}});
    ASSERT_EQ(map2->buttons.size(), 92u);
    v = markers(*map2);
    EXPECT_EQ(v.shown, (std::vector<int32_t>{3}));
    EXPECT_TRUE(v.hero.empty());

    EXPECT_EQ(PopupPanelManager::Open<MapPanel3>({&two, int32_t{1}})->buttons.size(), 126u);
}

TEST_F(CityScreens, MapMarkersTakeNoTapsAndTheMapClosesWithItsButton) {
    const TolvaneCity& one = city(1, "篝火荒原", "0", 1);
    PlayerBuilder(GameNetwork::Player).opened(1, 1);
    MapPanel1* map = PopupPanelManager::Open<MapPanel1>({&one, int32_t{1}});
    tv::gui::Button* marker = map->buttons[0];
    const tv::gui::Point centre = marker->localToRoot({marker->width() / 2, marker->height() / 2});
    tv::gui::Root::inst().touchDown(0, centre.x, centre.y);
    tv::gui::Root::inst().touchUp(0, centre.x, centre.y);
    EXPECT_TRUE(map->IsVisible);  // the tap fell on the window, not outside it
    tap(map->btnClose);
    EXPECT_FALSE(map->IsVisible);
}

TEST_F(CityScreens, AMapOpenedWithoutItsCityIsRefused) {
    EXPECT_THROW(PopupPanelManager::Open<MapPanel1>({}), std::invalid_argument);
    EXPECT_THROW(PopupPanelManager::Open<MapPanel1>({std::string("1"), int32_t{1}}), std::invalid_argument);
}

}  // namespace
