// The smelting hotpot on the shipped package with small tables of the test's
// own: its tabs and rows, a smelt pressed on a row, the firewood line, the bus
// messages it hears and fires, and the two buttons that open it.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "board_fixture.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/RongLianHuoGuoPanel.h"

namespace {

// Counters at file level, because the listeners are plain functions passed as template arguments
// and can't reach the fixture. SetUp sets them back to zero for each test.
int homeBase = 0;
int figures = 0;
int videos = 0;
void OnHomeBase(const std::vector<std::any>&) { ++homeBase; }
void OnFigures(const std::vector<std::any>&) { ++figures; }
void OnVideo(const std::vector<std::any>&) { ++videos; }

// Adds a small set of items and recipes to the board fixture, so that names, prices and amounts in
// the tests can be followed by hand.
class HuoGuoTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The short knife 1001 names this effect in its group field, and "1,10" is what its row
        // shows as attack +10. The other items have group "0" and no effect.
        tables.effect(12, "1,10");
        item(4001, "燧石", 4, "m_ore", "0", "河滩上的燧石");
        item(4003, "松脂", 4, "m_herb", "0", "黏手的松脂");
        item(1001, "燧石短刀", 1, "w_flint", "12", "");
        item(2001, "树皮圆盾", 2, "s_bark", "0", "");
        item(4010, "木炭", 4, "m_twig", "0", "烧透的木炭");
        // Ingredients are item and amount pairs split by bars: two of 4001 and one of 4003 make
        // one 1001 for 100 firewood.
        recipe(1, 1, 1001, "4001,2|4003,1", 100);
        recipe(2, 2, 2001, "4001,8", 100);
        recipe(3, 1, 404, "4001,1", 1);  // no such output: not listed
        recipe(4, 4, 4010, "4003,3", 5);
        // Four entries, with items repeated on purpose, fill all four ingredient places of a row.
        // It makes 1001 as recipe 1 does, so the weapon tab lists the same name twice.
        recipe(5, 1, 1001, "4001,1|4003,1|4001,1|4003,1", 1);
        homeBase = figures = videos = 0;
        MsgListenerMgr::AddMsgListener(MsgType::HomeBase, MsgListenerMgr::MsgListener::Of<&OnHomeBase>());
        MsgListenerMgr::AddMsgListener(MsgType::FIGHT_GOLD_ZUANSHI, MsgListenerMgr::MsgListener::Of<&OnFigures>());
        MsgListenerMgr::AddMsgListener(MsgType::VIDEOGG, MsgListenerMgr::MsgListener::Of<&OnVideo>());
    }
    void item(int32_t id, std::string name, int32_t type, std::string icon, std::string group, std::string info) {
        // The row's fields are in another order than the parameters: the info text comes before
        // icon and group. All of them are strings, so a mix-up would compile. The table then
        // points into the deque, whose elements stay in place as it grows.
        items.push_back({id, std::move(name), type, std::move(info), std::move(icon), std::move(group)});
        TolvaneItemUtils::Dict.insert_or_assign(id, &items.back());
    }
    void recipe(int32_t id, int32_t type, int32_t itemId, std::string inMelt, int32_t price) {
        recipes.push_back({id, "配方" + std::to_string(id), type, itemId, "", std::move(inMelt), 1, price});
        TolvaneRongLianHuoGuoUtils::Dict.insert_or_assign(id, &recipes.back());
    }
    RongLianHuoGuoPanel* openPot() { return PopupPanelManager::Open<RongLianHuoGuoPanel>({}); }
    RongLianHuoGuoPanel* pot() { return PopupPanelManager::Get<RongLianHuoGuoPanel>(); }
    tv::gui::Component* row(int i) { return pot()->lsSigns->getChildAt(i)->asComponent(); }
    std::string rowText(int i, const char* path) { return row(i)->require<tv::gui::TextField>(path)->text(); }
    bool shown(tv::gui::Component* c, const char* path) { return c->require<tv::gui::Node>(path)->visible(); }
    // Needs a notice still on the screen, since Newest is null when none is playing.
    std::string notice() { return TextPanelMgr::Newest()->view->require<tv::gui::TextField>("n1")->text(); }

    std::deque<TolvaneItem> items;
    std::deque<TolvaneRongLianHuoGuo> recipes;
};

TEST_F(HuoGuoTest, EachTabListsItsRecipesWithTheOutputAndIngredients) {
    player->baseInfo.Gold = 250;
    openPot();
    EXPECT_EQ(pot()->dataIndex, 1);
    EXPECT_EQ(text(pot()->goldT), "柴火:250");
    struct Tab {
        tv::gui::Button* button;
        int32_t index;
        const char* title;
        std::vector<std::string> names;
    };
    const Tab tabs[] = {{pot()->shieldCom, 2, "防御道具", {"树皮圆盾"}},
                        {pot()->ringCom, 3, "HP道具", {}},
                        {pot()->cailiaoCom, 4, "材料道具", {"木炭"}},
                        {pot()->weaponCom, 1, "战斗道具", {"燧石短刀", "燧石短刀"}}};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.title);
        ASSERT_TRUE(tap(tab.button));
        EXPECT_EQ(pot()->dataIndex, tab.index);
        EXPECT_EQ(text(pot()->nametf), tab.title);
        for (tv::gui::Button* b : {pot()->weaponCom, pot()->shieldCom, pot()->ringCom, pot()->cailiaoCom})
            EXPECT_EQ(shown(b, "n8"), b == tab.button);
        ASSERT_EQ(pot()->lsSigns->numChildren(), int(tab.names.size()));
        for (size_t i = 0; i < tab.names.size(); ++i)
            EXPECT_EQ(rowText(int(i), "n23"), tab.names[i]);
    }
    // The weapon row: effect line, price, icon and its two ingredients.
    EXPECT_EQ(row(0)->resourceUrl(), RongLianHuoGuoPanel::ItemUrl);
    EXPECT_EQ(rowText(0, "n13"), "攻击+10");
    EXPECT_EQ(rowText(0, "n30/n13"), "100");
    EXPECT_TRUE(shown(row(0), "n32/w_flint"));
    EXPECT_FALSE(shown(row(0), "n32/m_ore"));
    EXPECT_EQ(rowText(0, "he1/n22"), "燧石+2");
    EXPECT_TRUE(shown(row(0), "he1/n23/m_ore"));
    EXPECT_EQ(rowText(0, "he2/n22"), "松脂+1");
    EXPECT_TRUE(shown(row(0), "he2"));
    EXPECT_FALSE(shown(row(0), "he3"));
    EXPECT_TRUE(shown(row(1), "he4"));
    // A row is as tall as its chips need (the package's row holds the most
    // ingredients, on two lines): the two-ingredient row is shorter, its
    // picture with it, and both keep the same room under their last chip,
    // where the row's separator is drawn.
    auto roomUnder = [&](int i, const char* last) {
        const auto* chip = row(i)->require<tv::gui::Node>(last);
        return row(i)->height() - (chip->y() + chip->height());
    };
    EXPECT_LT(row(0)->height(), row(1)->height());
    EXPECT_EQ(row(0)->require<tv::gui::Node>("bg")->height(), row(0)->height());
    EXPECT_EQ(roomUnder(0, "he2"), roomUnder(1, "he4"));
    // A material's row shows the item's own text.
    ASSERT_TRUE(tap(pot()->cailiaoCom));
    EXPECT_EQ(rowText(0, "n13"), "烧透的木炭");

    // The tab is kept between openings.
    ASSERT_TRUE(tap(pot()->btnClose));
    openPot();
    EXPECT_EQ(pot()->dataIndex, 4);
    EXPECT_EQ(text(pot()->nametf), "材料道具");
}

TEST_F(HuoGuoTest, PressingARowSmeltsOneUnitAndUpdatesOnlyTheFirewood) {
    // Exactly what recipe 1 needs, so that firewood alone decides the first press.
    PlayerBuilder(GameNetwork::Player).item(4001, 2).item(4003, 1);
    player->baseInfo.Gold = 99;
    openPot();
    tv::gui::Component* first = row(0);
    ASSERT_TRUE(tap(first->require<tv::gui::Button>("n30")));
    // Each lack adds its own piece ending in a space, hence the space at the end. A refused smelt
    // takes nothing.
    EXPECT_EQ(notice(), "柴火数量不够 ");
    EXPECT_EQ(HeldCount(*player, 4001), 2);

    // Exactly the price is enough: 100 less 100 leaves 0.
    player->baseInfo.Gold = 100;
    ASSERT_TRUE(tap(first->require<tv::gui::Button>("n30")));
    EXPECT_EQ(notice(), "配方1熔炼成功");
    EXPECT_EQ(text(pot()->goldT), "柴火:0");
    EXPECT_EQ(HeldCount(*player, 4001), 0);
    EXPECT_EQ(HeldCount(*player, 1001), 1);
    EXPECT_EQ(row(0), first);  // the list is not rebuilt

    ASSERT_TRUE(tap(first->require<tv::gui::Button>("n30")));
    // Everything is used up by now, and all lacks are named in one notice: the ingredients in
    // recipe order, then the firewood.
    EXPECT_EQ(notice(), "燧石数量不够 松脂数量不够 柴火数量不够 ");
}

// Beside each ingredient's name and count: what the player holds over what
// one smelt takes of that item in all (recipe 5 names 燧石 twice, so each of
// its chips reads x/2), green or red; an unaffordable recipe is marked with
// why, still takes the tap and answers with the rule's refusal; after a smelt
// the marks move without the list being made again.
TEST_F(HuoGuoTest, ChipsShowHeldOverNeededAndTheMarksFollowEverySmelt) {
    PlayerBuilder(GameNetwork::Player).item(4001, 3).item(4003, 1);
    player->baseInfo.Gold = 100;
    openPot();
    auto chip = [&](int r, int k) { return row(r)->require<tv::gui::Component>("he" + std::to_string(k)); };
    auto have = [&](int r, int k) { return chip(r, k)->require<tv::gui::TextField>("have"); };
    const tv::gui::Color green{142, 224, 142, 255}, red{255, 122, 106, 255};
    struct Chip {
        int row, k;
        const char* named;
        const char* held;
        bool enough;
    };
    const Chip before[] = {
        {0, 1, "燧石+2", "3/2", true}, {0, 2, "松脂+1", "1/1", true},
        {1, 1, "燧石+1", "3/2", true}, {1, 2, "松脂+1", "1/2", false},
        {1, 3, "燧石+1", "3/2", true}, {1, 4, "松脂+1", "1/2", false},
    };
    for (const Chip& c : before) {
        SCOPED_TRACE(std::to_string(c.row) + "/he" + std::to_string(c.k));
        EXPECT_EQ(chip(c.row, c.k)->require<tv::gui::TextField>("n22")->text(), c.named);
        EXPECT_EQ(have(c.row, c.k)->text(), c.held);
        EXPECT_EQ(have(c.row, c.k)->style().color, c.enough ? green : red);
    }
    EXPECT_FALSE(shown(row(0), "short"));
    EXPECT_TRUE(shown(row(1), "short"));
    EXPECT_EQ(rowText(1, "short"), "材料不足");

    tv::gui::Component* first = row(0);
    ASSERT_TRUE(tap(first->require<tv::gui::Button>("n30")));
    EXPECT_EQ(notice(), "配方1熔炼成功");
    EXPECT_EQ(row(0), first);
    EXPECT_EQ(have(0, 1)->text(), "1/2");
    EXPECT_EQ(have(0, 1)->style().color, red);
    EXPECT_EQ(have(0, 2)->text(), "0/1");
    // short of everything now, firewood too: marked, and a tap is still refused by the rule
    EXPECT_TRUE(shown(row(0), "short"));
    ASSERT_TRUE(tap(first->require<tv::gui::Button>("n30")));
    EXPECT_EQ(notice(), "燧石数量不够 松脂数量不够 柴火数量不够 ");

    // only the firewood short: the mark says so
    PlayerBuilder(GameNetwork::Player).item(4001, 9).item(4003, 9);
    ASSERT_TRUE(tap(pot()->shieldCom));
    ASSERT_TRUE(tap(pot()->weaponCom));
    EXPECT_EQ(rowText(0, "short"), "柴火不足");
}

TEST_F(HuoGuoTest, HearsTheAdRewardWhileShownAndTellsTheScreensOnlyOnTheCloseButton) {
    openPot();
    ASSERT_TRUE(tap(pot()->ggBtn));
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(DBUtils::Get("GGKEY"), "ShopGG");

    player->baseInfo.Gold = 1000;
    // Setting Gold doesn't touch the line on the screen; this message makes the open panel read it
    // again.
    MsgListenerMgr::FireMsg(MsgType::HUOGUO_GOLD, {});
    EXPECT_EQ(text(pot()->goldT), "柴火:1000");

    tapAt(10, 20);  // outside the window
    EXPECT_FALSE(pot()->IsVisible);
    // A tap outside only hides the panel; the close button also fires the two messages that the
    // other screens listen to.
    EXPECT_EQ(homeBase + figures, 0);
    player->baseInfo.Gold = 2000;
    MsgListenerMgr::FireMsg(MsgType::HUOGUO_GOLD, {});
    EXPECT_EQ(text(pot()->goldT), "柴火:1000");  // not heard while closed

    openPot();
    ASSERT_TRUE(tap(pot()->btnClose));
    EXPECT_FALSE(pot()->IsVisible);
    EXPECT_EQ(homeBase, 1);
    EXPECT_EQ(figures, 1);
}

TEST_F(HuoGuoTest, TheMainScreenAndTheBoardOpenIt) {
    PanelManager::Open<MainPanel>({});
    ASSERT_TRUE(tap(PanelManager::Get<MainPanel>()->btnHuoGuo));
    ASSERT_NE(pot(), nullptr);
    EXPECT_TRUE(pot()->IsVisible);
    pot()->Close();

    level(1, "0,0,0,0", 0);
    open(1);
    ASSERT_TRUE(tap(board->btnHuoGuo));
    EXPECT_TRUE(pot()->IsVisible);
    EXPECT_TRUE(board->IsVisible);
    // The pot lies over the board and doesn't replace it, so the board stays visible beneath.
    EXPECT_EQ(tv::gui::Root::inst().children().back(), pot()->view);
}

}  // namespace
