// The login screen and the waiting popup on the shipped package: the account
// check and its notices, a login that starts the game and closes the popup,
// the popup's second counter, and the question that keeps a player's save from
// being wiped by a login.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/core/InOptUtils.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/SaveRecovery.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CreatePanel.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/LoginPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/ProgressBarDataPanel.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "support/screens_reset.h"

namespace {

// Fixture for the login flow. Opening the login screen empties a store that holds no save, or asks
// first when there is one; the start button then checks the account and starts or loads a player.
// The state involved is global, so it is reset both before and after each test.
class LoginPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameNetwork::Reset();
        ResetScreens();
        MsgListenerMgr::Reset();
        tv::gui::Timers::inst().clear();
        tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
        tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
        // A store in memory keeps the tests off the real preferences and starts each one empty.
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        tv::engine::seedRandom(3);
        LoadStaticTables();
        // Anything but "0", so that a test can see the login screen put the id back to "0" when it
        // opens.
        GameNetwork::ClientGuId = "1";
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        tv::gui::Timers::inst().clear();
        GameNetwork::Reset();
        // A hold on writes left by one test would otherwise carry over into the next.
        DBUtils::HoldWrites(false);
        ClearStaticTables();
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    }

    // A player saved on this device by an earlier run, plus a key of the store
    // that is not the player's.
    void storeSave(const std::string& id) {
        // The id is set before the start because the new player takes it as its pid.
        GameNetwork::ClientGuId = id;
        InOptUtils::SendStart();
        DBUtils::cd();
        DBUtils::Save("GGKEY", "ShopGG");
        // Drops the live screens, listeners and player but leaves the store alone, which is how a
        // restarted game finds things.
        ResetScreens();
        MsgListenerMgr::Reset();
        GameNetwork::Reset();
    }
    static std::string notice() {
        FlyTextPanel* n = TextPanelMgr::Newest();
        // With no notice up, the placeholder makes a comparison fail with a readable text instead
        // of following a null pointer.
        return n ? n->tfText->text() : "<none>";
    }
    static bool tap(tv::gui::Node* node) { return tv::gui::Root::inst().click(node); }
    static std::string waited(ProgressBarDataPanel* p) { return p->tfTitle->shownText(); }
};

TEST_F(LoginPanelTest, AccountCheckCoversTheWholeText) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The empty text passes here, since the start button refuses it with a notice of its own.
    // "ab火" and "ab\n" begin with allowed letters, so a check that stopped early would accept
    // them; "é" is a letter, but not one of the plain Latin ones.
    for (const Case& c : {Case{"abcXYZ019", true}, Case{"", true}, Case{"ab c", false}, Case{"ab火", false},
                          Case{"ab\n", false}, Case{"a-b", false}, Case{"é", false}})
        EXPECT_EQ(LoginPanel::checkText(c.text), c.ok) << c.text;
}

TEST_F(LoginPanelTest, RefusedAccountsLeaveTheAccountIdAndStartNothing) {
    LoginPanel* login = PanelManager::Open<LoginPanel>({});
    // The fixture set "1", so this reset comes from opening the screen.
    EXPECT_EQ(GameNetwork::ClientGuId, "0");
    EXPECT_FALSE(PopupPanelManager::Find("LoginConfirmPanel"));
    struct Case {
        const char* text;
        const char* notice;
    };
    for (const Case& c : {Case{"", LoginPanel::EmptyNotice}, Case{"ab c", LoginPanel::CharsNotice},
                          Case{"守火人", LoginPanel::CharsNotice}, Case{"ab1火", LoginPanel::CharsNotice}}) {
        login->inputAccount->setText(c.text);
        EXPECT_TRUE(tap(login->btnStart));
        EXPECT_EQ(notice(), c.notice) << c.text;
        EXPECT_EQ(GameNetwork::ClientGuId, "0") << c.text;
        // A refusal must come before any player is made, and the screen stays open for another
        // try.
        EXPECT_FALSE(GameNetwork::Player) << c.text;
        EXPECT_TRUE(login->IsVisible);
    }
}

TEST_F(LoginPanelTest, AcceptedAccountStartsANewPlayerAndTheDataClosesThePopup) {
    LoginPanel* login = PanelManager::Open<LoginPanel>({});
    login->inputAccount->setText("Korvu42");
    EXPECT_TRUE(tap(login->btnStart));
    EXPECT_EQ(GameNetwork::ClientGuId, "Korvu42");
    ASSERT_TRUE(GameNetwork::Player);
    EXPECT_EQ(GameNetwork::pid, "Korvu42");
    // A player this start created gets the opening story over the camp.
    EXPECT_TRUE(PanelManager::Get<CreatePanel>()->IsVisible);
    // All of this holds as soon as the tap returns: the start runs to its end within the click,
    // with no timer to advance. Saves must no longer be held by then, or the new player's progress
    // would not be written.
    EXPECT_FALSE(login->IsVisible);
    EXPECT_FALSE(PopupPanelManager::Get<ProgressBarDataPanel>()->IsVisible);
    EXPECT_FALSE(GameNetwork::SavesHeld());
}

TEST_F(LoginPanelTest, WaitingPopupCountsSecondsFromOneAndStartsAgainWhenReopened) {
    ProgressBarDataPanel* p = PopupPanelManager::Open<ProgressBarDataPanel>({});
    EXPECT_EQ(waited(p), "正在读取营地的数据……已等待1秒");
    // One millisecond short of a second, so the count has not moved; the next 1'000 microseconds
    // complete it.
    tv::gui::Timers::inst().advance(999'000);
    EXPECT_EQ(p->time, 1);
    tv::gui::Timers::inst().advance(1'000);
    EXPECT_EQ(waited(p), "正在读取营地的数据……已等待2秒");
    MsgListenerMgr::FireMsg(MsgType::DATAPB, {});
    EXPECT_FALSE(p->IsVisible);
    // hidden, it keeps counting, and no longer hears the bus
    tv::gui::Timers::inst().advance(3'000'000);
    // Fired at a popup that is already closed: it must stay closed.
    MsgListenerMgr::FireMsg(MsgType::DATAPB, {});
    EXPECT_FALSE(p->IsVisible);

    PopupPanelManager::Open<ProgressBarDataPanel>({});
    EXPECT_TRUE(p->IsVisible);
    // The hidden popup had counted on from 2 for three more seconds, so a 1 here shows that
    // opening resets the count.
    EXPECT_EQ(waited(p), "正在读取营地的数据……已等待1秒");
    tv::gui::Timers::inst().advance(1'000'000);
    // One second adds exactly one. A second timer started beside the old one would have made it 3.
    EXPECT_EQ(waited(p), "正在读取营地的数据……已等待2秒");
    // a tap outside the window also closes it
    EXPECT_TRUE(tap(p->view));
    EXPECT_FALSE(p->IsVisible);
}

TEST_F(LoginPanelTest, WithoutASaveTheStoreIsEmptiedWithoutAsking) {
    // A key that is not the player's does not count as a save, so it brings up no question and is
    // wiped with the rest.
    DBUtils::Save("GGKEY", "ShopGG");
    PanelManager::Open<LoginPanel>({});
    EXPECT_FALSE(PopupPanelManager::Find("LoginConfirmPanel"));
    EXPECT_FALSE(DBUtils::HasKey("GGKEY"));
}

TEST_F(LoginPanelTest, DecliningTheQuestionKeepsTheSaveWhichTheLoginThenLoads) {
    storeSave("old1");
    // The raw stored text, compared again after the answer to show that declining rewrote nothing.
    const std::string before = DBUtils::Get(DBUtils::playerMemory);
    LoginPanel* login = PanelManager::Open<LoginPanel>({});
    auto* ask = PopupPanelManager::Get<LoginConfirmPanel>();
    ASSERT_TRUE(ask->IsVisible);
    EXPECT_EQ(ask->frame->require<tv::gui::TextField>("title")->text(), LoginConfirmPanel::Title);
    // a tap beside the window decides nothing
    EXPECT_TRUE(tap(ask->view));
    EXPECT_TRUE(ask->IsVisible);
    EXPECT_TRUE(tap(ask->btnCancel));
    EXPECT_FALSE(ask->IsVisible);
    EXPECT_FALSE(login->EraseAsked());
    EXPECT_EQ(DBUtils::Get(DBUtils::playerMemory), before);
    EXPECT_EQ(DBUtils::Get("GGKEY"), "ShopGG");

    // The typed account differs from the saved one on purpose. The kept save wins, so the pid is
    // "old1" and not "new2".
    login->inputAccount->setText("new2");
    EXPECT_TRUE(tap(login->btnStart));
    ASSERT_TRUE(GameNetwork::Player);
    EXPECT_EQ(GameNetwork::pid, "old1");
}

TEST_F(LoginPanelTest, AcceptingTheQuestionBacksEveryPlayerKeyUpBeforeEmptyingTheStore) {
    storeSave("old1");
    // Read before the login screen opens, since accepting removes the originals. An optional keeps
    // a key that was never stored apart from one stored empty, and the backup has to match in both
    // cases.
    std::optional<std::string> stored[std::size(DBUtils::PlayerKeys)];
    for (size_t i = 0; i < std::size(DBUtils::PlayerKeys); ++i)
        stored[i] = tv::engine::prefs().get(DBUtils::PlayerKeys[i]);
    LoginPanel* login = PanelManager::Open<LoginPanel>({});
    auto* ask = PopupPanelManager::Get<LoginConfirmPanel>();
    EXPECT_TRUE(tap(ask->btnConfirm));
    EXPECT_FALSE(ask->IsVisible);

    const std::string name = SaveRecovery::LastBackupName();
    // rfind from position 0 tests for a prefix; what follows it in the name is left open.
    EXPECT_EQ(name.rfind("korvu-login-", 0), 0u) << name;
    for (size_t i = 0; i < std::size(DBUtils::PlayerKeys); ++i) {
        // Each key has its own backup entry, named by the backup, a slash and the key.
        EXPECT_EQ(tv::engine::prefs().backup(name + "/" + std::string(DBUtils::PlayerKeys[i])), stored[i])
            << DBUtils::PlayerKeys[i];
        EXPECT_FALSE(DBUtils::HasKey(DBUtils::PlayerKeys[i]));
    }
    EXPECT_FALSE(DBUtils::HasSave());
    // Emptying reaches beyond the player's keys: this one goes too.
    EXPECT_FALSE(DBUtils::HasKey("GGKEY"));

    // With the save gone the typed account is used, unlike after declining, where the same input
    // loads "old1".
    login->inputAccount->setText("new2");
    EXPECT_TRUE(tap(login->btnStart));
    EXPECT_EQ(GameNetwork::pid, "new2");
}

}  // namespace
