// The opening story on the shipped package: a new game types it over the camp
// one letter a tick and starts by itself at the end, the skip button starts it
// at once, and a loaded player never sees it.
#include <gtest/gtest.h>

#include <string>

#include "game/core/InOptUtils.h"
#include "game/player/DBUtils.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CreatePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

namespace {

// Plays the opening story on time fed in by hand, so a test decides how many letters have been
// typed when it looks. InOptUtils::SendStart chooses between story and camp from what is saved,
// and ticks() then moves the GUI root on one typing interval at a time. The helpers look the story
// up by name on each call, so typed() needs a game that has been started as new. One interval is
// 80 ms, which puts the 87th letter at 87 x 0.08 = 6.96 s.
constexpr int64_t kTickMicros = 80000;

int dataPbFired = 0;
void onDataPb(const MsgListenerMgr::Payload&) {
    ++dataPbFired;
}

class CreatePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreens();
        tv::gui::Package::setUiRoot(TV_SOURCE_DIR "/resources/ui");
        MsgListenerMgr::Reset();
        tables.hero(101, 10, 5, 20);
        GameNetwork::ClientGuId = "1";
    }
    void TearDown() override {
        MsgListenerMgr::Reset();
        ResetScreens();
    }
    // Null when no story was ever made, since the cast passes a null pointer through; the
    // returning player's test relies on that.
    CreatePanel* story() { return dynamic_cast<CreatePanel*>(PanelManager::Find("CreatePanel")); }
    std::string typed() { return story()->tfText->text(); }
    // The typing timer is known by the panel together with its member function, so this asks about
    // that one timer only.
    bool typing() { return tv::gui::Timers::inst().exists({story(), &CreatePanel::OnTextClick}); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            tv::gui::Root::inst().advance(kTickMicros);
    }
    // The story's first n letters.
    static std::string firstLetters(int n) {
        // Joined entry by entry because a Chinese letter takes several bytes in UTF-8, so cutting
        // the text by bytes could split one. The index is unchecked: n may be at most 87.
        std::string out;
        for (int i = 0; i < n; ++i)
            out += CreatePanel::Letters()[static_cast<size_t>(i)];
        return out;
    }
    bool mainScreenOpen() {
        auto* main = dynamic_cast<MainPanel*>(PanelManager::currShowPanel);
        return main && main->IsVisible && tv::gui::Root::inst().isAncestorOf(main->view);
    }

    TestTables tables;
};

TEST_F(CreatePanelTest, TheStoryHas87LettersAndANewGameOpensItOverTheCamp) {
    EXPECT_EQ(CreatePanel::Letters().size(), 87u);
    InOptUtils::SendStart();
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(PanelManager::currShowPanel, story());
    EXPECT_TRUE(story()->IsVisible);
    EXPECT_FALSE(PanelManager::Find("MainPanel")->IsVisible);
    EXPECT_EQ(typed(), "");
    EXPECT_TRUE(typing());
}

TEST_F(CreatePanelTest, TypesOneLetterATickAndStartsTheGameAfterTheLast) {
    InOptUtils::SendStart();
    // Zeroed and listened to only after the start, so the count covers just what the typing itself
    // brings.
    dataPbFired = 0;
    MsgListenerMgr::AddMsgListener(MsgType::DATAPB, MsgListenerMgr::MsgListener::Of<&onDataPb>());
    ticks(1);
    EXPECT_EQ(typed(), "千");
    ticks(5);
    EXPECT_EQ(typed(), "千年Sarv");  // a Latin letter is one tick as a Chinese one is
    ticks(80);
    EXPECT_EQ(typed(), firstLetters(86));
    EXPECT_TRUE(story()->IsVisible);
    EXPECT_EQ(dataPbFired, 0);
    ticks(1);  // the 87th tick, 6.96 s in
    EXPECT_EQ(typed(), CreatePanel::Text);
    EXPECT_FALSE(story()->IsVisible);
    EXPECT_TRUE(mainScreenOpen());
    EXPECT_FALSE(typing());
    EXPECT_EQ(dataPbFired, 1);
    ticks(200);  // nothing more is typed, nothing opens again
    EXPECT_EQ(typed(), CreatePanel::Text);
    EXPECT_EQ(dataPbFired, 1);
}

TEST_F(CreatePanelTest, SkippingHalfWayStopsTheTypingAndOpensTheCampAtOnce) {
    InOptUtils::SendStart();
    ticks(43);
    ASSERT_EQ(typed(), firstLetters(43));
    ASSERT_TRUE(tv::gui::Root::inst().click(story()->btnOk));
    EXPECT_FALSE(story()->IsVisible);
    EXPECT_TRUE(mainScreenOpen());
    EXPECT_FALSE(typing());
    // With 43 letters typed, 44 ticks would finish the story; 100 would show up a timer that was
    // still running.
    ticks(100);
    EXPECT_EQ(typed(), firstLetters(43));
    EXPECT_TRUE(mainScreenOpen());
}

TEST_F(CreatePanelTest, AReturningPlayerGoesStraightToTheCamp) {
    // The blanket "0" goes in first, as it would overwrite the two fuller records if it came after
    // them.
    for (std::string_view key : DBUtils::PlayerKeys)
        DBUtils::Save(key, "0");
    DBUtils::Save(DBUtils::playerMemory, "9,0,,0,350,0,20,0,3,0,1,1,0,0,0,205,0,12,0,0");
    DBUtils::Save(DBUtils::fightHeroMemory, "101,101");
    InOptUtils::SendStart();
    EXPECT_EQ(story(), nullptr);
    EXPECT_TRUE(mainScreenOpen());
}

}  // namespace
