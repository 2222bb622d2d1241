// The statistics' own store key: the stored text read back whole, a damaged
// value starting again with a log line instead of a refused start, the time
// played in bounded stretches, and where the save writes and erases it
// beside (never inside) the seven player keys. Real SQLite in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/OutOptUtils.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/prefs_store.h"
#include "support/log_capture.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

PlayStats filled() {
    PlayStats s;
    s.fightsWon = 506;
    s.fightsLost = 3;
    s.firewoodEarned = 9'000'000'000;  // past 32 bits, as firewood may be
    s.firewoodSpent = 41;
    s.itemsSmelted = 75;
    s.daysSigned = 15;
    s.citiesCleared = 4;
    s.playedMillis = 3'600'001;
    s.Stand(3, 126);
    s.endingSeen = true;
    s.cities[1] = {2, 0, 0};
    s.cities[3] = {1, 7, 90'000};
    return s;
}

TEST(PlayStats, TheStoredTextReadsBackWhole) {
    const PlayStats s = filled();
    EXPECT_EQ(PlayStats::FromText(s.ToText()), s);
    EXPECT_EQ(PlayStats::FromText(PlayStats().ToText()), PlayStats());
}

TEST(PlayStats, ADamagedValueStartsAgainWithALogLine) {
    const std::string good = filled().ToText();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::vector<std::string> damaged = {
        "",
        "{\"fightsWon\":",
        "[]",
        replaced("\"version\":1", "\"version\":2"),
        replaced("\"fightsWon\":506,", ""),
        replaced("\"fightsLost\":3", "\"fightsLost\":-3"),
        replaced("\"daysSigned\":15", "\"daysSigned\":1.5"),
        replaced("\"endingSeen\":true", "\"endingSeen\":1"),
        replaced("\"cities\":[", "\"cities\":{\"x\":[") + "}",
        replaced("{\"clears\":1,\"fights\":7,\"id\":3", "{\"clears\":1,\"fights\":7,\"id\":1"),
    };
    TestTables tables;  // a fresh in-memory store
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        tv::engine::prefs().set(PlayStats::StoreKey, text);
        LogCapture log;
        EXPECT_EQ(PlayStats::Load(), PlayStats());
        EXPECT_EQ(log.count("the statistics were damaged and start again: korvu-stats"), 1u);
    }
    tv::engine::prefs().deleteKey(PlayStats::StoreKey);
    LogCapture quiet;
    EXPECT_EQ(PlayStats::Load(), PlayStats());
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(PlayStats, TimePlayedCountsBoundedStretchesAndNotThePause) {
    PlayStats s;
    s.Mark(5'000'000);  // no stretch running: nothing
    EXPECT_EQ(s.playedMillis, 0);
    s.Resume(10'000'000);
    s.Mark(30'000'000);
    EXPECT_EQ(s.playedMillis, 20'000);
    s.Mark(3'600'000'000);  // a machine asleep for an hour counts one stretch at most
    EXPECT_EQ(s.playedMillis, 20'000 + PlayStats::MaxStretchMillis);
    s.Pause(3'610'000'000);
    s.Mark(3'700'000'000);  // in the background
    EXPECT_EQ(s.playedMillis, 30'000 + PlayStats::MaxStretchMillis);
    s.Resume(3'800'000'000);
    s.Mark(3'801'500'000);
    EXPECT_EQ(s.playedMillis, 31'500 + PlayStats::MaxStretchMillis);
}

TEST(PlayStats, TheSaveWritesThemBesideTheSevenKeysAndTheLoginEraseTakesThem) {
    TestTables tables;
    tables.hero(101, 10, 5, 20);
    tv::engine::prefs().set(PlayStats::StoreKey, filled().ToText());
    PlayerBuilder().hero(101).makeCurrent();
    OutOptUtils::HandleGetPlayer();  // readies the player: reads the stats once
    ::Player& player = *GameNetwork::Player;
    EXPECT_EQ(player.stats, filled());
    player.stats.CountFight(2, true);
    OutOptUtils::HandleGetPlayer();  // again, as the story's end does: kept
    EXPECT_EQ(player.stats.fightsWon, 507);

    GameNetwork::SaveNow();
    EXPECT_EQ(PlayStats::FromText(*tv::engine::prefs().get(PlayStats::StoreKey)), player.stats);
    for (const auto& text : DBUtils::StoredTexts()) {
        ASSERT_TRUE(text);
        EXPECT_EQ(text->find("fightsWon"), std::string::npos);
    }
    DBUtils::DeleteaLL();
    EXPECT_FALSE(tv::engine::prefs().hasKey(PlayStats::StoreKey));

    // A player made current without being readied (a tool's, a test's) never
    // writes over the stored statistics.
    tv::engine::prefs().set(PlayStats::StoreKey, "kept");
    PlayerBuilder().hero(101).makeCurrent();
    GameNetwork::SaveNow();
    EXPECT_EQ(tv::engine::prefs().get(PlayStats::StoreKey), "kept");
}

}  // namespace
