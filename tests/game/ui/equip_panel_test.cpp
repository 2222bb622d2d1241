// The inventory popup on the shipped package with small tables of the test's
// own: what each tab lists, the worn markers and notice of wearing, the tab
// kept between openings, PACK_SHOW, what a close tells the camp and the board,
// and the two buttons that open it.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/player/Player.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/EquipPanel.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/TextPanelMgr.h"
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

// Works the inventory popup by taps and reads the outcome from its rows, the newest notice and the
// player. SetUp fills the tables before it builds the player and opens no popup, so each test does
// that itself. The row helpers all go through `panel`, which open() sets; a test that reaches the
// popup by another button has to set it before using them. The two counters record the messages a
// close sends, and they are file-wide because the listeners are plain functions.
int homeBaseFired = 0;
int goldFired = 0;
void onHomeBase(const std::vector<std::any>&) {
    ++homeBaseFired;
}
void onGold(const std::vector<std::any>&) {
    ++goldFired;
}

class EquipPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreensOverShippedPackage();
        tv::engine::seedRandom(7);
        tables.hero(101, 10, 5, 20);
        // Effects 1 and 2 give attack 8 and 20, effects 12 and 15 give defence 3 and 7. The item
        // groups below name these ids, so "12,15" adds up to defence 10.
        tables.effect(1, "1,8");
        tables.effect(2, "1,20");
        tables.effect(12, "0", "1,3");
        tables.effect(15, "0", "1,7");
        item(1001, 1, "1", "燧石短刀", "w_flint");
        item(1002, 1, "2", "开山柴刀", "w_chopper");
        item(1003, 1, "0", "木棍", "w_iron");
        item(2001, 2, "12,15", "树皮圆盾", "s_bark");
        // No effect row has id 99, so this group tests that an unknown id is passed over and the 3
        // from effect 12 still counts.
        item(2002, 2, "99,12", "兽皮短甲", "s_hide");
        item(3001, 3, "0", "草编护符", "r_grass");
        item(4001, 4, "0", "枯枝", "m_twig");
        item(4002, 4, "0", "松脂", "m_resin");
        // map order, not id order: the list follows it
        player = &PlayerBuilder("p1", 0, "守火人")
                      .hero(101)
                      .item(4002, 12)
                      .item(1002, 1)
                      .item(2001, 2)
                      .item(1001, 0)
                      .item(3001, 1)
                      .item(2002, 5)
                      .item(1003, 7)
                      .item(4001, 2147483647)
                      .makeCurrent();
        player->baseInfo.heroId = 101;
        // The counters outlive a test, so they start from zero here for each one.
        homeBaseFired = goldFired = 0;
        MsgListenerMgr::AddMsgListener(MsgType::HomeBase, MsgListenerMgr::MsgListener::Of<&onHomeBase>());
        MsgListenerMgr::AddMsgListener(MsgType::FIGHT_GOLD_ZUANSHI, MsgListenerMgr::MsgListener::Of<&onGold>());
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        GameNetwork::Player.reset();
    }

    void item(int32_t id, int32_t type, std::string group, std::string name, std::string icon) {
        // The dictionary keeps the address of the stored item, so the items live in a deque:
        // adding at its end leaves earlier elements where they are, while a growing vector would
        // move them.
        items.push_back({id, std::move(name), type, "说明" + std::to_string(id), std::move(icon), std::move(group)});
        TolvaneItemUtils::Dict.insert_or_assign(id, &items.back());
    }
    EquipPanel* open() { return panel = PopupPanelManager::Open<EquipPanel>({}); }
    tv::gui::Component* row(int i) { return panel->lsSigns->getChildAt(i)->asComponent(); }
    tv::gui::Button* wear(int i) { return row(i)->require<tv::gui::Button>("n33"); }
    // The rows' item ids, in list order.
    std::vector<int32_t> ids() {
        std::vector<int32_t> out;
        // Each row carries its item id as an int32_t in its user data; the cast throws if another
        // type is stored there.
        for (int i = 0; i < panel->lsSigns->numChildren(); ++i)
            out.push_back(std::any_cast<int32_t>(row(i)->userData()));
        return out;
    }
    // The rows whose worn marker shows.
    std::vector<int32_t> marked() {
        // Gives item ids rather than row numbers, so an expectation reads the same wherever the
        // item stands in the list.
        std::vector<int32_t> out;
        for (int i = 0; i < panel->lsSigns->numChildren(); ++i)
            if (wear(i)->require<tv::gui::Node>("n8")->visible()) out.push_back(ids()[i]);
        return out;
    }
    std::string notice() {
        FlyTextPanel* n = TextPanelMgr::Newest();
        return n ? n->tfText->text() : "<none>";
    }
    // Moves whenever a notice is shown.
    uint64_t serial() {
        FlyTextPanel* n = TextPanelMgr::Newest();
        return n ? n->showSerial() : 0;
    }
    bool tap(tv::gui::Node* node) { return tv::gui::Root::inst().click(node); }

    TestTables tables;
    std::deque<TolvaneItem> items;
    Player* player = nullptr;
    EquipPanel* panel = nullptr;
};

TEST_F(EquipPanelTest, EachTabListsItsTypeInMapOrder) {
    open();
    struct Tab {
        tv::gui::Button* button;
        int32_t type;
        const char* title;
        std::vector<int32_t> ids;
        std::vector<std::string> names, infos;
    };
    // Weapons come last although the popup opens on them, so every tap really changes the tab and
    // the last one returns to the start.
    const Tab tabs[] = {
        {panel->shieldCom, 2, "防御道具", {2001, 2002},
         {"树皮圆盾【数量:2】", "兽皮短甲【数量:5】"}, {"防御+3 防御+7", "防御+3"}},
        {panel->ringCom, 3, "HP道具", {3001}, {"草编护符【数量:1】"}, {""}},
        {panel->cailiaoCom, 4, "材料道具", {4002, 4001},
         {"松脂【数量:12】", "枯枝【数量:2147483647】"}, {"说明4002", "说明4001"}},
        {panel->weaponCom, 1, "战斗道具", {1002, 1001, 1003},
         {"开山柴刀【数量:1】", "燧石短刀【数量:0】", "木棍【数量:7】"}, {"攻击+20", "攻击+8", ""}},
    };
    // opens on the weapons
    EXPECT_EQ(panel->dataIndex, 1);
    EXPECT_EQ(ids(), tabs[3].ids);
    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.title);
        ASSERT_TRUE(tap(t.button));
        EXPECT_EQ(panel->dataIndex, t.type);
        EXPECT_EQ(panel->nametf->text(), t.title);
        // Exactly one tab may look chosen: the mark must show on the tapped button and be hidden
        // on the other three.
        for (tv::gui::Button* b : {panel->weaponCom, panel->shieldCom, panel->ringCom, panel->cailiaoCom})
            EXPECT_EQ(b->getChild("n8")->visible(), b == t.button);
        // Stops the test on a mismatch, because the loop below takes rows by the expected ids'
        // positions.
        ASSERT_EQ(ids(), t.ids);
        for (size_t i = 0; i < t.ids.size(); ++i) {
            EXPECT_EQ(row(int(i))->require<tv::gui::TextField>("n23")->text(), t.names[i]);
            EXPECT_EQ(row(int(i))->require<tv::gui::TextField>("n13")->text(), t.infos[i]);
            // Materials cannot be worn, so type 4 is the one whose rows hide the button.
            EXPECT_EQ(wear(int(i))->visible(), t.type != 4);
            const TolvaneItem* rec = nullptr;
            ASSERT_TRUE(TolvaneItemUtils::getItem(t.ids[i], rec));
            auto* icons = row(int(i))->require<tv::gui::Component>("n32");
            // A row holds its icons side by side as children, and the item's icon field picks the
            // one to show by name.
            for (int k = 0; k < icons->numChildren(); ++k)
                EXPECT_EQ(icons->getChildAt(k)->visible(), icons->getChildAt(k)->name() == rec->icon);
        }
    }
}

TEST_F(EquipPanelTest, WearingMovesTheMarkersAndShowsTheNotice) {
    struct Step {
        int tab;  // 1..3
        int rowIndex;
        std::string notice;  // "<none>": no notice at all
        std::vector<int32_t> marked;
        int32_t zhandou, fangyu;
    };
    // The steps build on each other: what one wears is still worn in the next. That is why step
    // three, which wears nothing, still expects 1001, and the shield steps keep it as the weapon.
    const Step steps[] = {
        {1, 0, "获得:攻击+20", {1002}, 1002, 0},
        {1, 1, "获得:攻击+8", {1001}, 1001, 0},  // over a worn weapon: only the new marker
        {1, 2, "<none>", {1001}, 1001, 0},       // group "0": nothing worn
        {2, 0, "获得:防御+3 防御+7", {2001}, 1001, 2001},
        {2, 1, "获得:防御+3", {2002}, 1001, 2002},  // the unknown id skipped
    };
    open();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "tab " << s.tab << " row " << s.rowIndex);
        ASSERT_TRUE(tap(s.tab == 1 ? panel->weaponCom : panel->shieldCom));
        // Taken after the tab tap, since changing tabs fills the list anew; from here on only the
        // wearing could replace the row.
        tv::gui::Node* before = row(0);
        const uint64_t shown = serial();
        ASSERT_TRUE(tap(wear(s.rowIndex)));
        // In the third step the notice of the second may still be the newest, so an unchanged
        // serial counts as no notice, whatever the text says.
        EXPECT_EQ(serial() == shown ? "<none>" : notice(), s.notice);
        EXPECT_EQ(marked(), s.marked);
        EXPECT_EQ(row(0), before) << "wearing does not rebuild the list";
        EXPECT_EQ(player->zhandou, s.zhandou);
        EXPECT_EQ(player->fangyu, s.fangyu);
    }
    std::shared_ptr<Hero> hero;
    ASSERT_TRUE(player->fightHeroMemory.Get(101, hero));
    // Only the last item worn in each place counts: attack 10 + 8 from 1001, with the 20 of 1002
    // taken off again, and defence 5 + 3 from 2002, with the 10 of 2001 gone.
    EXPECT_EQ(hero->Attribute.Get(AttributeType::ATK_add), 18);
    EXPECT_EQ(hero->Attribute.Get(AttributeType::DEF_add), 8);
    EXPECT_EQ(HeldCount(*player, 1001), 0) << "wearing uses nothing up, and an entry at 0 wears";
}

TEST_F(EquipPanelTest, AGroupZeroStillRefreshesTheMarkersFromThePlayer) {
    open();
    player->zhandou = 1002;  // changed behind the popup's back
    // Row 2 is 1003, whose group "0" wears nothing, so the marker on 1002 can only come from
    // reading the player again.
    ASSERT_TRUE(tap(wear(2)));
    EXPECT_EQ(marked(), (std::vector<int32_t>{1002}));
    EXPECT_EQ(TextPanelMgr::Newest(), nullptr);
}

TEST_F(EquipPanelTest, ReopensOnTheTabItWasLeftOn) {
    open();
    ASSERT_TRUE(tap(panel->cailiaoCom));
    ASSERT_TRUE(tap(panel->btnClose));
    EXPECT_FALSE(panel->IsVisible);
    open();
    EXPECT_EQ(panel->dataIndex, 4);
    EXPECT_EQ(panel->nametf->text(), "材料道具");
    EXPECT_TRUE(panel->cailiaoCom->getChild("n8")->visible());
    EXPECT_FALSE(panel->weaponCom->getChild("n8")->visible());
    ASSERT_EQ(ids(), (std::vector<int32_t>{4002, 4001}));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(wear(i)->visible());
}

TEST_F(EquipPanelTest, PackShowRebuildsOnlyTheTabItNames) {
    open();
    tv::gui::Node* first = row(0);
    // Changes a material and a weapon at once without any message, so the weapon row keeps its old
    // count of 7 until a message names tab 1.
    PlayerBuilder(GameNetwork::Player).item(4001, 1).item(1003, 9);
    MsgListenerMgr::FireMsg(MsgType::PACK_SHOW, {std::any(4)});
    EXPECT_EQ(row(0), first) << "another tab's message changes nothing";
    EXPECT_EQ(row(2)->require<tv::gui::TextField>("n23")->text(), "木棍【数量:7】");

    MsgListenerMgr::FireMsg(MsgType::PACK_SHOW, {std::any(1)});
    // The old pointer is only compared, never followed, as the rebuild may have destroyed its row.
    EXPECT_NE(row(0), first);
    EXPECT_EQ(row(2)->require<tv::gui::TextField>("n23")->text(), "木棍【数量:9】");

    // shown twice, heard once; closed, not heard
    open();
    // The popup was open already when shown again, so a second listener here would make each
    // message rebuild the list twice.
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::PACK_SHOW), 1u);
    panel->Close();
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::PACK_SHOW), 0u);
}

TEST_F(EquipPanelTest, OnlyTheCloseButtonTellsTheCampAndTheBoard) {
    open();
    tv::gui::Root::inst().touchDown(0, 5, 5);  // the dimmed backdrop, outside the window
    tv::gui::Root::inst().touchUp(0, 5, 5);
    EXPECT_FALSE(panel->IsVisible);
    // Checks both counters in one go: they only ever rise, so a sum of 0 means neither message was
    // sent.
    EXPECT_EQ(homeBaseFired + goldFired, 0);

    open();
    ASSERT_TRUE(tap(panel->nametf));  // inside the window: stays open
    EXPECT_TRUE(panel->IsVisible);
    ASSERT_TRUE(tap(panel->btnClose));
    EXPECT_FALSE(panel->IsVisible);
    EXPECT_EQ(homeBaseFired, 1);
    EXPECT_EQ(goldFired, 1);
}

TEST_F(EquipPanelTest, CampAndBoardButtonsOpenItAndSeeTheWornItemOnClose) {
    MainPanel* camp = PanelManager::Open<MainPanel>({});
    ASSERT_TRUE(tap(camp->btnPack));
    // The camp's button opened the popup, not open(), so `panel` has to be fetched before wear()
    // can use it.
    panel = PopupPanelManager::Get<EquipPanel>();
    EXPECT_TRUE(panel->IsVisible);
    ASSERT_TRUE(tap(wear(0)));  // 开山柴刀, attack +20
    EXPECT_EQ(camp->atkText->text(), "攻击:10") << "the camp waits for the close";
    ASSERT_TRUE(tap(panel->btnClose));
    // The hero's own 10 plus 20 from the weapon.
    EXPECT_EQ(camp->atkText->text(), "攻击:30");

    TolvaneCityLv& one = tables.cityLevel(1, 1);
    // The level asks for no events, since the test needs only the board's button and its figures.
    one.eventCount = "0,0,0,0";
    tables.city(1);
    const TolvaneCity* city = nullptr;
    ASSERT_TRUE(TolvaneCityUtils::getCity(1, city));
    CityFightPanel* board = PopupPanelManager::Open<CityFightPanel>({city, 1});
    ASSERT_TRUE(tap(board->btnPack));
    EXPECT_TRUE(panel->IsVisible);
    ASSERT_TRUE(tap(panel->shieldCom));
    ASSERT_TRUE(tap(wear(0)));  // 树皮圆盾, defence +7 in the end
    ASSERT_TRUE(tap(panel->btnClose));
    // The hero's 5 plus 3 and 7 from the shield's two effects. A single close brings both the
    // board and the camp beneath it up to date.
    EXPECT_EQ(board->fangyuT->text(), "防御:12");
    EXPECT_EQ(camp->defText->text(), "防御:12");
}

}  // namespace
