// The ad test canvas over the real controller: its fields sit where the
// controller reads them, every show with nothing loaded says so on the status
// label, and the toggle and the close button do what they say.
#include "game/scene/AdTestCanvas.h"

#include <gtest/gtest.h>

#include <string>

#include "game/scene/GGMode.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/prefs_store.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/sdk/ads.h"
#include "support/screens_reset.h"

namespace {

using tv::gui::Button;
using tv::gui::TextField;
using tv::gui::TextInput;

// Each test gets a fresh fixture, but the screens, listeners, prefs and class-wide values outlive
// it, so SetUp and TearDown reset what the tests touch.
class AdTestCanvasTest : public ::testing::Test {
protected:
    // The mode and canvas members are already constructed when this runs, so the shared state is
    // cleared first and only then are the two started, the mode before the canvas.
    void SetUp() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        GGMode::ResetClassValues();
        mode.onEnable();
        canvas.start();
        view = AdTestCanvas::View();
        // A fatal failure here ends SetUp before the next line uses the pointer, and gtest then
        // skips the test body but still runs TearDown.
        ASSERT_NE(view, nullptr);
        information = view->require<TextField>("Container/information");
    }
    void TearDown() override {
        canvas.onApplicationQuit();
        // These settings are global, so an offer switched on by a test that stops halfway would
        // otherwise reach the next one.
        tv::sdk::adSettings() = {};
        ResetScreens();
        GGMode::ResetClassValues();
    }
    // The path is relative to Container. A fatal assertion leaves only this helper, so the calling
    // test carries on after a failed click.
    void click(const std::string& path) {
        ASSERT_TRUE(tv::gui::Root::inst().click(view->require<Button>("Container/" + path))) << path;
    }

    // Members are built in declaration order, and canvas is initialised from mode, so mode has to
    // stay above it.
    GGMode mode;
    AdTestCanvas canvas{mode};
    tv::gui::Component* view = nullptr;
    TextField* information = nullptr;
};

TEST_F(AdTestCanvasTest, FieldsSitWhereTheControllerReadsThem) {
    const char* fields[] = {"screenOrientation",        "ExpressNativeSlot/Width", "ExpressNativeSlot/Height",
                            "AdsRit",                   "ExpressNativeSlot/IntervalTime",
                            "ExpressFullScreenRit",     "bidding/win",             "bidding/loss",
                            "bidding/setPrice",         "ABSlotPannel/codeGroup"};
    // Every field gets its own number, 100 for the first up to 109 for the tenth, so a lookup that
    // lands on the wrong field cannot match.
    int n = 0;
    for (const char* field : fields) {
        const std::string typed = std::to_string(100 + n++);
        view->require<TextInput>(std::string("Container/") + field)->setText(typed);
        EXPECT_EQ(mode.FieldText(field), typed) << field;
        EXPECT_EQ(mode.FieldInt(field), std::stoi(typed)) << field;
    }
    EXPECT_NE(view->require<TextField>("Container/ABSlotPannel/SlotIdText"), nullptr);
}

TEST_F(AdTestCanvasTest, EveryShowWithNothingLoadedSaysSoOnTheLabel) {
    for (const AdTestCanvas::FormatRow& row : AdTestCanvas::FormatRows()) {
        if (!row.show) continue;
        // The label is emptied before each click, otherwise the message from the previous row
        // would let a silent button pass.
        information->setText("");
        click(row.show->name);
        EXPECT_EQ(information->text(), "请先加载广告") << row.show->name;
    }
}

TEST_F(AdTestCanvasTest, AMalformedCodeGroupIsRefusedOnTheLabel) {
    // Covers no input, text without digits, and a number that is not whole.
    for (const char* typed : {"", "abc", "1.5"}) {
        information->setText("");
        view->require<TextInput>("Container/ABSlotPannel/codeGroup")->setText(typed);
        click("ABSlotPannel/fetchSlotId");
        EXPECT_EQ(information->text(), "请输入正确的code group id") << '"' << typed << '"';
    }
}

TEST_F(AdTestCanvasTest, TheToggleSwitchesCallbackThreadAndTheCloseButtonUncoversTheGame) {
    auto* toggle = view->require<Button>("Container/CallbackThread");
    // The opening title relies on SetUp having reset the class-wide flag; the two clicks then go
    // off and back on.
    EXPECT_EQ(toggle->title(), "主线程回调：开");
    click("CallbackThread");
    EXPECT_FALSE(GGMode::callbackOnMainThread);
    EXPECT_EQ(toggle->title(), "主线程回调：关");
    click("CallbackThread");
    EXPECT_TRUE(GGMode::callbackOnMainThread);

    click("close");
    EXPECT_FALSE(view->visible());
}

// The game never offers a watch-again video; the tester can turn the offer on.
TEST_F(AdTestCanvasTest, TheWatchAgainToggleTurnsTheOfferOnAndOff) {
    auto* watchAgain = view->require<Button>("Container/WatchAgain");
    EXPECT_EQ(watchAgain->title(), "再看一个：关");
    EXPECT_FALSE(tv::sdk::adSettings().offerWatchAgain);
    click("WatchAgain");
    EXPECT_TRUE(tv::sdk::adSettings().offerWatchAgain);
    EXPECT_EQ(watchAgain->title(), "再看一个：开");
    click("WatchAgain");
    EXPECT_FALSE(tv::sdk::adSettings().offerWatchAgain);
}

}  // namespace
