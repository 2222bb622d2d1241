#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "game/core/OutOptUtils.h"
#include "game/core/SaveHealth.h"
#include "game/core/ScreenHooks.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/scene/TolvaneMain.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/host_services.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "platform/gui/timers.h"
#include "support/file_size_limit.h"
#include "support/player_builder.h"
#include "support/temp_data_home.h"
#include "support/test_tables.h"

namespace {

// In microseconds, the unit that Timers::advance takes.
constexpr int64_t kSecond = 1'000'000;

class Tick : public ::testing::Test {
protected:
    void SetUp() override {
        MsgListenerMgr::Reset();
        tv::gui::Timers::inst().clear();
        tv::engine::clearLifecycleListeners();
        tables.hero(101, 10, 5, 20);
        tables.item(12);
        tables.resource(1, "12,2");
    }
    void TearDown() override {
        GameNetwork::Reset();
        MsgListenerMgr::Reset();
        tv::gui::Timers::inst().clear();
        tv::engine::clearLifecycleListeners();
    }
    void newPlayer() { PlayerBuilder().makeCurrent().baseInfo.heroId = 101; }
    int32_t held() { return HeldCount(*GameNetwork::Player, 12); }
    // Frames of 1/60 s, as the app loop and the console run them.
    static void runSeconds(int seconds) {
        // Rounding the frame up matters: 1,200 frames of 16,667 make 20,000,400, just past the 20
        // s tick, whereas 16,666 would stop short at 19,999,200. Nineteen seconds make 19,000,380
        // and stay below it.
        for (int frame = 0; frame < seconds * 60; ++frame)
            tv::gui::Timers::inst().advance(16'667);
    }

    TestTables tables;
};

TEST_F(Tick, EveryTwentySecondsGrantsThenSavesTheSevenKeys) {
    GameNetwork::RegisterTick();
    // A second timer would double the grant, giving 4 instead of 2 after 20 seconds.
    GameNetwork::RegisterTick();  // once only
    newPlayer();
    runSeconds(19);
    EXPECT_EQ(held(), 0);
    EXPECT_FALSE(DBUtils::HasKey(DBUtils::playerMemory));
    runSeconds(1);
    EXPECT_EQ(held(), 2);
    for (std::string_view key : DBUtils::PlayerKeys)
        EXPECT_TRUE(DBUtils::HasKey(key)) << key;
    EXPECT_EQ(DBUtils::Get(DBUtils::cityItemEffectMemory), "12,2");  // the save comes after the grant
    runSeconds(40);
    EXPECT_EQ(held(), 6);
    EXPECT_EQ(DBUtils::Get(DBUtils::cityItemEffectMemory), "12,6");
    // 95 seconds span four full periods, yet the count rises by a single grant, from 6 to 8.
    tv::gui::Timers::inst().advance(95 * kSecond);  // one long frame fires once
    EXPECT_EQ(held(), 8);
}

// The disk refuses every write for a while: the player hears it once, in
// words that name the cause, while the tick and the quit keep trying; the save
// already on disk stays as it was; the first save that lands again takes the
// warning down and says so, and holds everything played meanwhile.
TEST_F(Tick, ARefusedSaveIsToldRetriedAndClearedOnceItLands) {
    TempDataHome home("tv_tick_full");
    tv::engine::setPrefs(tv::engine::PrefsStore::openFile(home.path() / "save.sqlite"));
    std::vector<std::string> warnings, notices;
    ScreenHooks::ShowSaveWarning = [&](const std::string& text) { warnings.push_back(text); };
    ScreenHooks::ShowNotice = [&](const std::string& text) { notices.push_back(text); };
    GameNetwork::RegisterTick();
    newPlayer();
    runSeconds(20);
    const DBUtils::SaveTexts before = DBUtils::StoredTexts();
    ASSERT_EQ(*before[1], "12,2");
    {
        FileSizeLimit full(0);
        runSeconds(20);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], SaveHealth::Warning(tv::engine::StoreError::Cause::Io));
        EXPECT_TRUE(SaveHealth::Failing());
        runSeconds(20);
        tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Background);
        EXPECT_EQ(warnings.size(), 1u) << "the same cause is told once";
        EXPECT_EQ(DBUtils::StoredTexts(), before);
        EXPECT_TRUE(notices.empty());
    }
    runSeconds(20);
    EXPECT_FALSE(SaveHealth::Failing());
    EXPECT_EQ(warnings, (std::vector<std::string>{warnings[0], ""}));
    EXPECT_EQ(notices, std::vector<std::string>{std::string(SaveHealth::RecoveredNotice)});
    EXPECT_EQ(DBUtils::Get(DBUtils::cityItemEffectMemory), "12,8");
    ScreenHooks::Reset();
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
}

// Where commits land later (a page copies the store into the browser's
// storage after each), a copy that fails is a refused save, and only a copy
// that lands takes the warning down: the tick's commit to the store itself
// says nothing about the browser's storage. Where the save can leave the
// device, the warning says how.
TEST_F(Tick, WhereSavesLandLaterOnlyALandedCopyClearsTheWarning) {
    std::vector<std::string> warnings, notices;
    ScreenHooks::ShowSaveWarning = [&](const std::string& text) { warnings.push_back(text); };
    ScreenHooks::ShowNotice = [&](const std::string& text) { notices.push_back(text); };
    tv::engine::setCommitsLandLater(true);
    tv::engine::host::setFileHandOver([](const std::string&, const std::string&, const std::string&) {});
    GameNetwork::RegisterTick();
    newPlayer();
    runSeconds(20);
    tv::engine::commitLanded();  // all is well: nothing to say
    EXPECT_TRUE(warnings.empty());
    tv::engine::commitDidNotLand(tv::engine::StoreError(tv::engine::StoreError::Cause::DiskFull, "quota"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "存档失败：磁盘空间已满\n正在重试，点这里导出存档");
    runSeconds(20);  // the tick's commit reached the store, not the browser's storage
    EXPECT_TRUE(SaveHealth::Failing());
    EXPECT_EQ(warnings.size(), 1u);
    tv::engine::commitLanded();
    EXPECT_FALSE(SaveHealth::Failing());
    EXPECT_EQ(warnings, (std::vector<std::string>{warnings[0], ""}));
    EXPECT_EQ(notices, std::vector<std::string>{std::string(SaveHealth::RecoveredNotice)});
    tv::engine::setCommitsLandLater(false);
    tv::engine::host::reset();
    ScreenHooks::Reset();
}

struct Counting {
    static inline int fired = 0;
    static void on(const MsgListenerMgr::Payload&) { ++fired; }
};

// Tries the timer, a direct call and the quit event in turn; without a player none of them may
// send PACK_SHOW or write a key.
TEST_F(Tick, DoesNothingWhileThereIsNoPlayer) {
    Counting::fired = 0;
    MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW, MsgListenerMgr::MsgListener::Of<&Counting::on>());
    GameNetwork::RegisterTick();
    runSeconds(20);
    GameNetwork::OnDongFu({});
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Quit);
    EXPECT_EQ(Counting::fired, 0);
    for (std::string_view key : DBUtils::PlayerKeys)
        EXPECT_FALSE(DBUtils::HasKey(key)) << key;
}

struct Broken {
    static void on(const MsgListenerMgr::Payload&) { throw std::runtime_error("a broken screen"); }
};

TEST_F(Tick, SavesEvenWhenAScreenListeningToTheGrantFails) {
    MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW, MsgListenerMgr::MsgListener::Of<&Broken::on>());
    newPlayer();
    GameNetwork::OnDongFu({});
    EXPECT_EQ(held(), 2);
    EXPECT_EQ(DBUtils::Get(DBUtils::cityItemEffectMemory), "12,2");
    // Removes the first throwing listener, so that the next call fails at MESSAGE_SYSTEM_FIGHT
    // instead; its grant takes the stored count from 2 to 4.
    MsgListenerMgr::Reset();
    MsgListenerMgr::AddMsgListener(MsgType::MESSAGE_SYSTEM_FIGHT,
                                   MsgListenerMgr::MsgListener::Of<&Broken::on>());
    GameNetwork::OnDongFu({});
    EXPECT_EQ(DBUtils::Get(DBUtils::cityItemEffectMemory), "12,4");
}

TEST_F(Tick, QuittingOrGoingToTheBackgroundSavesAtOnce) {
    GameNetwork::RegisterTick();
    newPlayer();
    GameNetwork::Player->baseInfo.Gold = 77;
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Background);
    // The fifth field is the gold and the sixteenth the hero id set by newPlayer.
    EXPECT_EQ(DBUtils::Get(DBUtils::playerMemory), "1,0,,0,77,0,0,0,0,,0,0,0,0,0,101,,0,0,0");
    GameNetwork::Player->baseInfo.Gold = 78;
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Quit);
    EXPECT_EQ(DBUtils::Get(DBUtils::playerMemory).substr(0, 10), "1,0,,0,78,");
    EXPECT_EQ(held(), 0);  // saving on the way out grants nothing
}

// A start-up that fails holds saves for the rest of the process: neither the
// tick nor quitting writes the player an earlier start left in memory over
// the stored save, while the tables lie half-loaded.
TEST_F(Tick, NothingIsSavedAfterAFailedStartUp) {
    GameNetwork::RegisterTick();
    // With a player in memory, the missing keys at the end come from the hold on saves and not
    // from having nobody to save.
    newPlayer();
    tv::engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/broken");
    TolvaneMain entry;
    EXPECT_THROW(entry.start(), std::exception);
    // Put back here because TearDown does not restore the resource root.
    tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
    EXPECT_TRUE(GameNetwork::SavesHeld());

    runSeconds(40);
    GameNetwork::OnDongFu({});
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Background);
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Quit);
    for (std::string_view key : DBUtils::PlayerKeys)
        EXPECT_FALSE(DBUtils::HasKey(key)) << key;
}

}  // namespace
