// The entrance reward popup on the shipped package: reached from the camp on a
// channel with a side bar, its caption and notices through a day's three
// states and into the next day, and a tap beside its window that changes
// nothing.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/GGUtils.h"
#include "game/player/DBUtils.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/RuKouPanel.h"
#include "platform/engine/dates.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"

namespace {

class RuKouPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
        tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
        tv::engine::fixDate("2026/12/23");
        TolvaneMonsterUtils::Init();
        TolvaneHeroUtils::Load();
        player = &PlayerBuilder("p1", 0, "守火人").hero(101).makeCurrent();
        player->baseInfo.heroId = 101;
        player->baseInfo.rukouTime = "0";
        player->baseInfo.Gold = 7;
        GGUtils::SetAppId("1");
        PanelManager::Open<MainPanel>({});
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        GameNetwork::Player.reset();
        GGUtils::SetAppId(GGUtils::DefaultAppId);
        tv::engine::fixDate(std::nullopt);
    }

    // Opens the popup as the player does, from the camp's entrance button.
    RuKouPanel* openFromCamp() {
        EXPECT_TRUE(tv::gui::Root::inst().click(PanelManager::Get<MainPanel>()->btnrukou));
        RuKouPanel* p = PopupPanelManager::Get<RuKouPanel>();
        EXPECT_TRUE(p->IsVisible);
        return p;
    }
    static std::string caption(RuKouPanel* p) {
        return p->btnRuKou->require<tv::gui::TextField>("n4")->text();
    }
    static std::string notice() {
        FlyTextPanel* n = TextPanelMgr::Newest();
        return n ? n->tfText->text() : "<none>";
    }
    static void press(RuKouPanel* p) { EXPECT_TRUE(tv::gui::Root::inst().click(p->btnRuKou)); }

    Player* player = nullptr;
};

TEST_F(RuKouPanelTest, BindsTheWindowItsButtonsAndNoOutsideClose) {
    RuKouPanel* p = openFromCamp();
    EXPECT_FALSE(p->showStatus);
    EXPECT_EQ(p->frame, p->view->getChild("frame"));
    EXPECT_EQ(p->btnRuKou, p->frame->getChild("n8"));
    EXPECT_EQ(p->btnClose, p->frame->getChild("n19"));
    // the close button closes and changes nothing of the reward
    EXPECT_TRUE(tv::gui::Root::inst().click(p->btnClose));
    EXPECT_FALSE(p->IsVisible);
    EXPECT_EQ(player->baseInfo.Gold, 7);
    EXPECT_EQ(DBUtils::Get(GGUtils::SideBarKEY), "0");
}

// Each step: what the opening shows, then what the press says and leaves.
TEST_F(RuKouPanelTest, ThreeStatesOverTwoDates) {
    struct Step {
        const char* today;
        bool reopen;  // open the popup anew before pressing
        const char* caption;
        const char* notice;  // null: none new
        bool open;           // the popup after the press
        int64_t gold;
        const char* sideBar;
    };
    const Step steps[] = {
        {"2026/12/23", true, "前往侧边栏", nullptr, false, 7, "1"},
        {"2026/12/23", true, "领取奖励", "领取成功", true, 107, "0"},
        // the same opening: the caption keeps its text, the press is refused
        {"2026/12/23", false, "领取奖励", "今天已经领取奖励了，请明天继续", true, 107, "0"},
        {"2026/12/23", true, "前往侧边栏", "今天已经领取奖励了，请明天继续", true, 107, "0"},
        // the next day starts again
        {"2026/12/24", true, "前往侧边栏", nullptr, false, 107, "1"},
        {"2026/12/24", true, "领取奖励", "领取成功", true, 207, "0"},
    };
    RuKouPanel* p = nullptr;
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        tv::engine::fixDate(std::string(s.today));
        if (s.reopen) {
            if (p && p->IsVisible) p->Close();
            p = openFromCamp();
        }
        EXPECT_EQ(caption(p), s.caption);
        TextPanelMgr::Reset();
        press(p);
        EXPECT_EQ(notice(), s.notice ? s.notice : "<none>");
        EXPECT_EQ(p->IsVisible, s.open);
        EXPECT_EQ(player->baseInfo.Gold, s.gold);
        EXPECT_EQ(DBUtils::Get(GGUtils::SideBarKEY), s.sideBar);
    }
    EXPECT_EQ(player->baseInfo.rukouTime, "2026/12/24");
}

// A tap beside the window lands on the popup's backdrop: the popup stays, the
// camp beneath gets nothing, and the reward is untouched, in either state.
TEST_F(RuKouPanelTest, ATapOutsideTheWindowDoesNothing) {
    for (const char* sideBar : {"0", "1"}) {
        SCOPED_TRACE(sideBar);
        DBUtils::Save(GGUtils::SideBarKEY, sideBar);
        RuKouPanel* p = openFromCamp();
        const std::string before = caption(p);
        auto& root = tv::gui::Root::inst();
        // above the window, and over the camp's city button
        tv::gui::Node* city = PanelManager::Get<MainPanel>()->btnCity;
        const tv::gui::Node* frame = p->frame;
        for (auto [x, y] :
             {std::pair{320.0f, frame->y() - 40.0f}, std::pair{city->x() + 10.0f, city->y() + 10.0f}}) {
            root.touchDown(0, x, y);
            root.touchUp(0, x, y);
        }
        EXPECT_TRUE(p->IsVisible);
        EXPECT_EQ(caption(p), before);
        EXPECT_EQ(PopupPanelManager::Find("CityPanel"), nullptr) << "the camp beneath took the tap";
        EXPECT_EQ(player->baseInfo.Gold, 7);
        EXPECT_EQ(DBUtils::Get(GGUtils::SideBarKEY), sideBar);
        p->Close();
    }
}

}  // namespace
