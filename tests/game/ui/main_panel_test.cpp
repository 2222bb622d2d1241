// The camp screen on the shipped package and tables: what it binds, the hero
// block, the HomeBase refresh, the side-bar entrance and the tip timer.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/ads/GGUtils.h"
#include "game/adventure/FightInfoUtils.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"
#include "support/player_builder.h"

namespace {

// The panel managers, message registry, UI root, packages and current player are shared by the
// whole process, so SetUp clears or replaces what an earlier test may have left and TearDown
// clears up after this one. Tests open the panel through PanelManager, change `hero` or fire
// messages, then read the text fields back.
class MainPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
        PanelManager::Reset();
        PopupPanelManager::Reset();
        MsgListenerMgr::Reset();
        tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
        tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
        tv::engine::seedRandom(7);
        TolvaneMonsterUtils::Init();  // the role table fills both holders
        TolvaneHeroUtils::Load();

        // heroId picks the hero the panel shows, and Get hands out that same object, so an
        // Attribute.Update on `hero` appears at the panel's next refresh.
        Player& player = PlayerBuilder("p1", 0, "守火人").hero(101).makeCurrent();
        player.baseInfo.heroId = 101;
        player.fightHeroMemory.Get(101, hero);
    }
    void TearDown() override {
        PanelManager::Reset();
        PopupPanelManager::Reset();
        MsgListenerMgr::Reset();
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
        GameNetwork::Player.reset();
        GGUtils::SetAppId(GGUtils::DefaultAppId);
    }
    // Looks the panel up on each call, so it stays right after PanelManager::Reset has replaced
    // the panel. It also works after Close, which hides the panel but keeps it registered.
    std::string text(const char* child) { return panel()->view->require<tv::gui::TextField>(child)->text(); }
    MainPanel* panel() { return PanelManager::Get<MainPanel>(); }
    // Steps frames of 16667 microseconds, 60 to the second. Adding 0.5 rounds the frame count, so
    // a product just under a whole number does not lose a frame: 9.9 seconds gives 594 frames.
    void runSeconds(double seconds) {
        for (int i = 0, frames = int(seconds * 60 + 0.5); i < frames; ++i)
            tv::gui::Root::inst().advance(16667);
    }
    // Shared ownership keeps the hero usable after a test removes it from the player's
    // fightHeroMemory.
    std::shared_ptr<Hero> hero;
};

TEST_F(MainPanelTest, BindsEveryChildWithItsKindAndOpensAsTheCurrentScreen) {
    MainPanel* p = PanelManager::Open<MainPanel>({});
    EXPECT_EQ(PanelManager::currShowPanel, p);
    EXPECT_TRUE(p->IsVisible);
    EXPECT_TRUE(tv::gui::Root::inst().isAncestorOf(p->view));
    // every field points at the named child of the view, of the stated kind
    const std::pair<const char*, tv::gui::Node*> bound[] = {
        {"n16", p->btnCity}, {"n25", p->btnsign},  {"n14", p->btnHuoGuo},
        {"n15", p->btnPack}, {"n63", p->btnrukou}, {"n71", p->newText},
        {"n84", p->hpText},  {"n80", p->atkText},  {"n82", p->defText}};
    for (auto [name, node] : bound) {
        // The null check comes first because a null field and a missing child would compare equal
        // below.
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(p->view->getChild(name), node) << name;
    }
    for (tv::gui::Node* b :
         {(tv::gui::Node*)p->btnCity, (tv::gui::Node*)p->btnsign, (tv::gui::Node*)p->btnHuoGuo,
          (tv::gui::Node*)p->btnPack, (tv::gui::Node*)p->btnrukou})
        EXPECT_NE(b->asButton(), nullptr) << b->name();
    for (tv::gui::TextField* t : {p->newText, p->hpText, p->atkText, p->defText})
        EXPECT_NE(t, nullptr);
    // the city and sign-in buttons call for attention forever
    ASSERT_NE(p->transCity, nullptr);
    ASSERT_NE(p->transsign, nullptr);
    EXPECT_EQ(p->transCity, p->btnCity->getTransition("t0"));
    // Thirty seconds tell a looping transition from one that plays once and stops.
    runSeconds(30);
    EXPECT_TRUE(p->transCity->playing());
    EXPECT_TRUE(p->transsign->playing());
}

TEST_F(MainPanelTest, HeroBlockShowsTheShippedHeroRoundedDown) {
    const TolvaneHero* row = nullptr;
    ASSERT_TRUE(TolvaneHeroUtils::Get(101, row));
    PanelManager::Open<MainPanel>({});
    EXPECT_EQ(text("n84"), "HP:" + std::to_string(row->hp));
    EXPECT_EQ(text("n80"), "攻击:" + std::to_string(row->atk));
    EXPECT_EQ(text("n82"), "防御:" + std::to_string(row->def));

    struct Case {
        double hp, atk, def;
        const char *hpText, *atkText, *defText;
    };
    const Case cases[] = {{120.0, 12.9, 3.999, "HP:120", "攻击:12", "防御:3"},
                          {0.5, 0.0, 100000.0, "HP:0", "攻击:0", "防御:100000"}};
    for (const Case& c : cases) {
        // Update replaces the value, despite the _add in the names: 0.5 after 120 shows HP:0.
        // Fractions are cut, not rounded, so 12.9 shows 12 and 3.999 shows 3.
        hero->Attribute.Update(AttributeType::HP_add, c.hp);
        hero->Attribute.Update(AttributeType::ATK_add, c.atk);
        hero->Attribute.Update(AttributeType::DEF_add, c.def);
        // Opening a panel that is already shown refreshes it again, so no HomeBase message is
        // needed here.
        PanelManager::Open<MainPanel>({});
        EXPECT_EQ(text("n84"), c.hpText);
        EXPECT_EQ(text("n80"), c.atkText);
        EXPECT_EQ(text("n82"), c.defText);
    }
}

TEST_F(MainPanelTest, HomeBaseRefreshesOnlyWhileShown) {
    MainPanel* p = PanelManager::Open<MainPanel>({});
    const std::string before = text("n80");
    hero->Attribute.Update(AttributeType::ATK_add, 55.5);
    runSeconds(1);
    EXPECT_EQ(text("n80"), before) << "the hero block follows HomeBase, not every frame";
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_EQ(text("n80"), "攻击:55");

    p->Close();
    // Close has to drop the listener. The 77 set next reaches the hero but not the hidden text,
    // which stays at 55 until the panel is opened again.
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::HomeBase), 0u);
    hero->Attribute.Update(AttributeType::ATK_add, 77);
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_EQ(text("n80"), "攻击:55");

    // showing again registers once and refreshes at once
    PanelManager::Open<MainPanel>({});
    // The second Open comes without a Close between; if each Open added a listener, the count
    // below would be 2.
    PanelManager::Open<MainPanel>({});
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::HomeBase), 1u);
    EXPECT_EQ(text("n80"), "攻击:77");
}

TEST_F(MainPanelTest, HeroBlockStaysWhenTheHeroIsMissing) {
    PanelManager::Open<MainPanel>({});
    const std::string before = text("n84");
    // a hero id with no table row, then a row the player does not own
    GameNetwork::Player->baseInfo.heroId = 999;
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_EQ(text("n84"), before);
    GameNetwork::Player->baseInfo.heroId = 101;
    GameNetwork::Player->fightHeroMemory.Remove(101);
    // If the panel still reached the removed hero, the text would become HP:1; an unchanged text
    // shows that the refresh gave up before writing.
    hero->Attribute.Update(AttributeType::HP_add, 1);
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_EQ(text("n84"), before);
}

TEST_F(MainPanelTest, SideBarEntranceOnlyOnChannelsOneAndFour) {
    struct Case {
        const char* appId;
        bool shown;
    };
    // "14" holds both accepted digits and the empty id holds none, so a substring or prefix match
    // in place of a whole comparison would fail here.
    const Case cases[] = {{"1", true}, {"4", true}, {"2", false}, {"", false}, {"14", false}};
    for (Case c : cases)
        EXPECT_EQ(MainPanel::IsRuKouChannel(c.appId), c.shown) << c.appId;
    // the default channel is "2": the entrance is hidden and cannot be tapped
    MainPanel* p = PanelManager::Open<MainPanel>({});
    EXPECT_EQ(GGUtils::AppId(), "2");
    EXPECT_FALSE(p->btnrukou->visible());
    EXPECT_EQ(p->transrukou, nullptr);
    EXPECT_FALSE(tv::gui::Root::inst().click(p->btnrukou));

    // the channel setting decides when the camp is built; a shown entrance
    // pulses and opens the entrance reward
    for (Case c : cases) {
        SCOPED_TRACE(c.appId);
        // The entrance is set up when the panel is built, so the old panel has to go before the
        // new channel counts. Resetting the popups keeps a RuKouPanel opened by an earlier case
        // from being found in a later one. `p` must be taken again afterwards.
        PanelManager::Reset();
        PopupPanelManager::Reset();
        GGUtils::SetAppId(c.appId);
        p = PanelManager::Open<MainPanel>({});
        EXPECT_EQ(p->btnrukou->visible(), c.shown);
        // A hidden entrance leaves transrukou null, so the pointer is tested before playing() is
        // called.
        EXPECT_EQ(p->transrukou != nullptr && p->transrukou->playing(), c.shown);
        EXPECT_EQ(tv::gui::Root::inst().click(p->btnrukou), c.shown);
        BasePopupPanel* popup = PopupPanelManager::Find("RuKouPanel");
        EXPECT_EQ(popup != nullptr && popup->IsVisible, c.shown);
    }
    GGUtils::SetAppId(GGUtils::DefaultAppId);
}

TEST_F(MainPanelTest, TipLineChangesEveryTenSecondsShownOrNot) {
    const std::set<std::string> hints = {FightInfoUtils::Newinfo1(), FightInfoUtils::Newinfo2(),
                                         FightInfoUtils::Newinfo3(), FightInfoUtils::Newinfo4()};
    MainPanel* p = PanelManager::Open<MainPanel>({});
    const std::string design = text("n71");
    EXPECT_EQ(hints.count(design), 0u) << "the package's tip must differ from every hint";
    // The two steps stand on either side of the tick: 9.9 seconds is still before it, 10.1 seconds
    // is past it.
    runSeconds(9.9);
    EXPECT_EQ(text("n71"), design);
    runSeconds(0.2);
    EXPECT_EQ(hints.count(text("n71")), 1u) << text("n71");

    // it keeps running while the screen is closed
    p->Close();
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        // 600 frames of 16667 microseconds make 10.0002 seconds, so each step is just long enough
        // for one change. Over forty steps the surplus adds up to only 8 milliseconds.
        runSeconds(10);
        seen.insert(p->newText->text());
    }
    // Comparing whole sets checks both ways: each of the hints turned up, and no other text did.
    EXPECT_EQ(seen, hints);
}

// A disposed panel is deleted by its registry: its tip timer must go with it,
// or the next tick would call into freed memory.
TEST_F(MainPanelTest, DisposeStopsTheTipTimer) {
    MainPanel* p = PanelManager::Open<MainPanel>({});
    // The object and method together identify the timer. The handler is built while the panel is
    // alive and afterwards serves only as a lookup key, since `p` must not be used once Dispose
    // has run.
    const tv::gui::TimerHandler tip(p, &MainPanel::OnFightInfo);
    ASSERT_TRUE(tv::gui::Timers::inst().exists(tip));
    PanelManager::Dispose("MainPanel");
    EXPECT_EQ(PanelManager::Find("MainPanel"), nullptr);
    EXPECT_FALSE(tv::gui::Timers::inst().exists(tip));
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::HomeBase), 0u);
}

}  // namespace
