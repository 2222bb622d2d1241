// The camp's firewood counter on the shipped tables and package, driven by the
// taps that change the firewood: after every change, one frame later, the
// counter reads the player's firewood, and what was gained rises beside it once
// the camp is in front again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdReward.h"
#include "game/camp/WearItem.h"
#include "game/adventure/EventRules.h"
#include "game/core/InOptUtils.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/CityPanel.h"
#include "game/ui/CreatePanel.h"
#include "game/ui/EventListPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/RisingText.h"
#include "game/ui/RongLianHuoGuoPanel.h"
#include "game/ui/RuKouPanel.h"
#include "game/ui/SignPanel.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/screens_reset.h"
#include "support/shipped_game.h"

namespace {

class CampFirewood : public ShippedGameTest {
protected:
    void SetUp() override {
        ShippedGameTest::SetUp();
        GameNetwork::RegisterTick();
        InOptUtils::SendStart();
        // a new player starts on the story: skipped, it opens the camp
        tap(PanelManager::Get<CreatePanel>()->view->require<tv::gui::Node>("n9"));
        camp = PanelManager::Get<MainPanel>();
        player = GameNetwork::Player.get();
    }
    void frame() { tv::gui::Root::inst().advance(16667); }
    bool tap(tv::gui::Node* node) { return tv::gui::Root::inst().click(node); }
    std::string counter() { return camp->firewoodText->text(); }
    std::string expected() { return "柴火 " + std::to_string(player->baseInfo.Gold); }

    // The first cell of the current level holding `kind` (a monster's or an
    // event's user data), as the board shows it.
    tv::gui::Button* cellOf(bool monster) {
        CityFightPanel* board = PopupPanelManager::Get<CityFightPanel>();
        for (tv::gui::Button* cell : board->mCom) {
            if (!cell->visible()) continue;
            const auto* data = std::any_cast<std::vector<std::any>>(&cell->userData());
            if (!data || data->empty()) continue;
            if (monster == (std::any_cast<std::shared_ptr<Monster>>(&data->at(0)) != nullptr)) return cell;
        }
        return nullptr;
    }
    void openBoard() {
        if (PopupPanelManager::Get<CityFightPanel>() && PopupPanelManager::Get<CityFightPanel>()->IsVisible) return;
        tap(camp->btnCity);
        tap(PopupPanelManager::Get<CityPanel>()->lsItems->getChildAt(0)->asComponent()->require<tv::gui::Node>("n7"));
    }
    // The first recipe of the weapons tab, with what it needs in the bag.
    void smelt() {
        const TolvaneItem* twig = nullptr;
        const TolvaneItem* bone = nullptr;
        ASSERT_TRUE(TolvaneItemUtils::getItem(4001, twig) && TolvaneItemUtils::getItem(4003, bone));
        GrantItem(*player, *twig, 6);
        GrantItem(*player, *bone, 3);
        ASSERT_TRUE(tap(camp->btnHuoGuo));
        auto* hotpot = PopupPanelManager::Get<RongLianHuoGuoPanel>();
        ASSERT_GT(hotpot->lsSigns->numChildren(), 0);
        tap(hotpot->lsSigns->getChildAt(0)->asComponent()->require<tv::gui::Node>("n30"));
        tap(hotpot->btnClose);
    }

    MainPanel* camp = nullptr;
    Player* player = nullptr;
};

TEST_F(CampFirewood, TheCounterReadsTheFirewoodOnTheFrameAfterEveryChange) {
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(counter(), expected());
    struct Source {
        const char* name;
        std::function<void()> act;
        bool changes;  // whether it moves the firewood (the idle grant gives items only)
    };
    const std::vector<Source> sources = {
        {"sign-in", [&] {
             tap(camp->btnsign);
             tv::gui::Root::inst().clickItem(PopupPanelManager::Get<SignPanel>()->lsSigns, 0);
         }, true},
        {"video", [&] { AdReward::Receive(*player, "1,ShopGG"); }, true},
        {"smelt", [&] { smelt(); }, true},
        {"entrance reward", [&] {
             for (int press = 0; press < 2; ++press) {
                 PopupPanelManager::Open<RuKouPanel>({});
                 tap(PopupPanelManager::Get<RuKouPanel>()->btnRuKou);
             }
             PopupPanelManager::Get<RuKouPanel>()->Close();
         }, true},
        {"idle grant", [&] {
             for (int i = 0; i < 20 * 60; ++i) frame();
         }, false},
        {"fight on the board", [&] {
             // the best gear worn, so the fights below are won and pay
             for (int32_t id : {1006, 2006, 3006}) {
                 const TolvaneItem* item = nullptr;
                 ASSERT_TRUE(TolvaneItemUtils::getItem(id, item));
                 GrantItem(*player, *item, 1);
                 std::shared_ptr<ItemEffect> held;
                 ASSERT_TRUE(player->cityItemEffectMemory.Get(id, held));
                 WearItem::ChuanDai(*player, *held);
             }
             openBoard();
             tv::gui::Button* wolf = cellOf(true);
             ASSERT_NE(wolf, nullptr);
             tap(wolf);
         }, true},
        {"event fight", [&] {
             openBoard();
             tv::gui::Button* event = cellOf(false);
             ASSERT_NE(event, nullptr);
             tap(event);
             // the option the list marks as a fight is the one that fights
             tv::gui::List* options = PopupPanelManager::Get<EventListPanel>()->lsSigns;
             tv::gui::Node* fight = nullptr;
             for (int i = 0; i < options->numChildren(); ++i) {
                 tv::gui::Component* row = options->getChildAt(i)->asComponent();
                 const auto* option = std::any_cast<const TolvaneEvent*>(row->userData());
                 const bool marked = row->require<tv::gui::Node>("fight")->visible();
                 EXPECT_EQ(marked, EventRules::KindOf(*option) == EventOptionKind::Fight) << option->info;
                 if (marked && !fight) fight = row;
             }
             ASSERT_NE(fight, nullptr);
             tap(fight);
         }, true},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const int64_t before = player->baseInfo.Gold;
        source.act();
        EXPECT_EQ(player->baseInfo.Gold != before, source.changes);
        frame();
        EXPECT_EQ(counter(), expected());
    }
}

// A gain made under a popup rises beside the counter once the popup closes,
// not while the player looks at the popup; a price paid rises nothing.
TEST_F(CampFirewood, AGainRisesBesideTheCounterOnceTheCampIsInFront) {
    auto rising = [&]() -> std::string {
        auto* box = camp->view->require<tv::gui::Component>("firewood");
        for (tv::gui::Node* child : box->children())
            if (dynamic_cast<RisingText*>(child)) return child->asComponent()->require<tv::gui::TextField>("n1")->text();
        return "";
    };
    tap(camp->btnsign);
    tv::gui::Root::inst().clickItem(PopupPanelManager::Get<SignPanel>()->lsSigns, 0);
    frame();
    EXPECT_EQ(rising(), "");
    tap(PopupPanelManager::Get<SignPanel>()->btnClose);
    for (int i = 0; i < 30; ++i) frame();  // the popup's close, if it animates
    EXPECT_EQ(rising(), "+500");
    // it fades and goes
    for (int i = 0; i < int(RisingText::kSeconds * 60) + 2; ++i) frame();
    EXPECT_EQ(rising(), "");

    smelt();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(counter(), expected());
    EXPECT_EQ(rising(), "");
}

}  // namespace
