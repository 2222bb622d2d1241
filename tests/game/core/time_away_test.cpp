#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "game/core/OutOptUtils.h"
#include "game/core/ScreenHooks.h"
#include "game/core/TimeAway.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/dates.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"
#include "platform/gui/timers.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

using namespace std::chrono_literals;
constexpr int64_t kSavedAt = 1'800'000'000;  // UTC seconds of the first run's last save

class TimeAwayStart : public ::testing::Test {
protected:
    void SetUp() override {
        MsgListenerMgr::Reset();
        tv::gui::Timers::inst().clear();
        tv::engine::clearLifecycleListeners();
        tables.hero(101, 10, 5, 20);
        tables.item(12);
        tables.item(13);
        tables.resource(1, "12,2");
        tables.resource(2, "13,1");
        ScreenHooks::ShowWelcomeBack = [this](const std::string& text) { shown.push_back(text); };
    }
    void TearDown() override {
        GameNetwork::Reset();
        ScreenHooks::Reset();
        MsgListenerMgr::Reset();
        tv::gui::Timers::inst().clear();
        tv::engine::clearLifecycleListeners();
        tv::engine::fixUtcNow(std::nullopt);
    }
    static void at(int64_t seconds) {
        tv::engine::fixUtcNow(std::chrono::system_clock::time_point{std::chrono::seconds(seconds)});
    }
    // A player started, given a few of item 12 and saved at kSavedAt, then the
    // process gone: what a later start finds in the store.
    void savedGame() {
        GameNetwork::ClientGuId = "1";
        OutOptUtils::HandleGameStart();
        PlayerBuilder(GameNetwork::Player).item(12, 5);
        at(kSavedAt);
        GameNetwork::SaveNow();
        GameNetwork::Reset();
        GameNetwork::ClientGuId = "1";
    }
    int32_t held(int32_t itemId) { return HeldCount(*GameNetwork::Player, itemId); }

    TestTables tables;
    std::vector<std::string> shown;
};

// Time away is paid by the tick's rate (one grant of every row per 20 s, whole
// grants only) up to the cap; the settings change both or turn it off; a clock
// before the last save, or a last save's time that is missing or damaged,
// pays nothing and shows nothing.
TEST_F(TimeAwayStart, PaysWholeGrantsForTheTimeSinceTheLastSaveUpToTheCap) {
    struct Case {
        const char* what;
        int64_t away;
        int64_t grants;
        std::optional<std::string> stored = std::nullopt;  // replaces the saved time
        bool off = false;
        const char* capHours = nullptr;
        const char* perGrant = nullptr;
    };
    const Case cases[] = {
        {"1 s", 1, 0},
        {"19 s", 19, 0},
        {"20 s", 20, 1},
        {"59 s", 59, 2},
        {"7 h", 7 * 3600, 1260},
        {"8 h exactly", 8 * 3600, 1440},
        {"30 h, capped at 8 h", 30 * 3600, 1440},
        {"the setting off", 7 * 3600, 0, std::nullopt, true},
        {"a clock set back", -3600, 0},
        {"a damaged time", 7 * 3600, 0, "soon"},
        {"a negative time", 7 * 3600, 0, "-20"},
        {"a cap of 2 h", 30 * 3600, 360, std::nullopt, false, "2"},
        {"a grant a minute", 7 * 3600, 420, std::nullopt, false, nullptr, "60"},
        {"an unreadable rate is the default", 7 * 3600, 1260, std::nullopt, false, "x", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        shown.clear();
        savedGame();
        if (c.stored) tv::engine::prefs().set(TimeAway::StoreKey, *c.stored);
        if (c.off) tv::engine::settings::setFlag(tv::engine::settings::kAwayGrants, false);
        if (c.capHours) tv::engine::settings::setText(tv::engine::settings::kAwayCapHours, c.capHours);
        if (c.perGrant) tv::engine::settings::setText(tv::engine::settings::kAwaySecondsPerGrant, c.perGrant);
        at(kSavedAt + c.away);
        OutOptUtils::HandleGameStart();
        EXPECT_EQ(held(12), 5 + 2 * c.grants);
        EXPECT_EQ(held(13), c.grants);
        EXPECT_EQ(shown.size(), c.grants > 0 ? 1u : 0u);
        GameNetwork::Reset();
    }
}

TEST_F(TimeAwayStart, AFirstStartAfterThisUpdateHasNoSavedTimeAndPaysNothing) {
    savedGame();
    tv::engine::prefs().deleteKey(TimeAway::StoreKey);
    at(kSavedAt + 7 * 3600);
    OutOptUtils::HandleGameStart();
    EXPECT_EQ(held(12), 5);
    EXPECT_TRUE(shown.empty());
}

TEST_F(TimeAwayStart, ANewPlayerHasNotBeenAway) {
    at(kSavedAt);
    GameNetwork::ClientGuId = "1";
    OutOptUtils::HandleGameStart();
    EXPECT_EQ(held(12), 0);
    EXPECT_TRUE(shown.empty());
}

// The grant is saved by the save that follows, with the time it was saved at,
// so a second start at the same moment pays nothing twice.
TEST_F(TimeAwayStart, WhatArrivedIsSavedAndNotPaidAgain) {
    savedGame();
    at(kSavedAt + 3600);
    OutOptUtils::HandleGameStart();
    ASSERT_EQ(held(12), 5 + 2 * 180);
    GameNetwork::SaveNow();
    EXPECT_EQ(tv::engine::prefs().get(TimeAway::StoreKey), std::to_string(kSavedAt + 3600));
    GameNetwork::Reset();
    GameNetwork::ClientGuId = "1";
    OutOptUtils::HandleGameStart();
    EXPECT_EQ(held(12), 5 + 2 * 180);
    EXPECT_EQ(shown.size(), 1u);
}

// Going to the background and back inside a running game is no new start: the
// tick's long frame grants once, however long the game was away.
TEST_F(TimeAwayStart, AReturnToTheForegroundGrantsOneTickAsBefore) {
    savedGame();
    at(kSavedAt + 20);
    OutOptUtils::HandleGameStart();
    ASSERT_EQ(held(12), 5 + 2);
    GameNetwork::RegisterTick();
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Background);
    at(kSavedAt + 20 + 7 * 3600);
    tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Foreground);
    tv::gui::Timers::inst().advance(int64_t{7} * 3600 * 1'000'000);
    EXPECT_EQ(held(12), 5 + 2 + 2);
    EXPECT_EQ(held(13), 1 + 1);
    EXPECT_EQ(shown.size(), 1u) << "only the start shows the summary";
}

TEST(TimeAwayText, SaysHowLongAndWhatArrivedAndWhenItWasCapped) {
    struct Case {
        TimeAway::Grant grant;
        const char* text;
    };
    const Case cases[] = {
        {{12000, 8 * 3600, 600, false, {{"枯枝", 1200}, {"松脂", 600}}},
         "你离开了3小时20分，篝火旁攒下了：\n枯枝×1200\n松脂×600"},
        {{30 * 3600, 8 * 3600, 1440, true, {{"枯枝", 2880}, {"松脂", 1440}}},
         "你离开了30小时（最多只算8小时），篝火旁攒下了：\n枯枝×2880\n松脂×1440"},
        {{20, 8 * 3600, 1, false, {{"枯枝", 2}}}, "你离开了20秒，篝火旁攒下了：\n枯枝×2"},
        {{320, 8 * 3600, 16, false, {{"枯枝", 32}}}, "你离开了5分20秒，篝火旁攒下了：\n枯枝×32"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeAway::SummaryText(c.grant), c.text);
}

}  // namespace
