// The save crash run's judge: a store written by days of real play passes, and
// each way a store can be wrong after a crash (a key of another day, a key
// missing, a record the loader refuses, a save gone, a damaged file) is named
// for what it is. And the run itself sees tears when the save is not one
// transaction.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/OutOptUtils.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "tools/savecrash/CrashRun.h"
#include "tools/savecrash/DayOfPlay.h"
#include "tools/savecrash/StoreCheck.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using tv::engine::PrefsStore;
using namespace tv::savecrash;

class SaveCrashRun : public testing::Test {
protected:
    void SetUp() override {
        tv::engine::setLogSink([](std::string_view) {});
        previousRoot_ = tv::engine::resourceRoot();
        tv::engine::setResourceRoot(fs::path(TV_SOURCE_DIR) / "resources");
        ClearStaticTables();
        GameNetwork::Reset();
        LoadStaticTables();
        content_ = DayContent::FromTables();
        dir_ = fs::temp_directory_path() / ("tolvane-savecrash-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.db";
    }
    void TearDown() override {
        tv::engine::setPrefs(PrefsStore::openInMemory());
        GameNetwork::Reset();
        ClearStaticTables();
        tv::engine::setResourceRoot(previousRoot_);
        tv::engine::setLogSink({});
        fs::remove_all(dir_);
    }

    // Starts the game on the store file and plays on to `lastDay`, each day
    // ended by the game's tick, as the saving process does; then closes the file.
    void playUntil(int64_t lastDay) {
        tv::engine::setPrefs(PrefsStore::openFile(file_));
        Player& player = *StartGame();
        for (int64_t day = DayOf(player) + 1; day <= lastDay; ++day) {
            PlayDay(player, day, content_);
            GameNetwork::OnDongFu({});
        }
        tv::engine::setPrefs(PrefsStore::openInMemory());
        GameNetwork::Reset();
    }
    // Changes one stored value behind the game's back.
    void storeValue(std::string_view key, const std::string& text) {
        auto store = PrefsStore::openFile(file_);
        store->set(key, text);
    }
    Verdict judge(int64_t savedAtLeast, int64_t startedAtMost) {
        Replay replay(content_);
        return replay.Check(ReadStore(file_), savedAtLeast, startedAtMost);
    }

    DayContent content_;
    fs::path previousRoot_;
    fs::path dir_;
    fs::path file_;
};

// Two laps of the shipped levels and more: past the point where every level is
// open and every city cleared, each day must still change all seven keys, and
// the replay must agree with what was saved, text for text.
TEST_F(SaveCrashRun, DaysOfPlaySavedByTheTickPassKeyByKey) {
    const int64_t days = 2 * static_cast<int64_t>(content_.levels.size()) + 5;
    playUntil(days);
    Verdict verdict = judge(days, days);
    EXPECT_EQ(verdict.fault, Fault::None) << verdict.what;
    EXPECT_EQ(verdict.day, days);

    auto store = ReadStore(file_);
    ASSERT_TRUE(store.player);
    EXPECT_EQ(store.player->cityMemory.Count(), static_cast<int32_t>(TolvaneCityUtils::Dict.size()) + 1)
        << "every shipped city cleared, and the marker";
    EXPECT_GT(store.player->baseInfo.Gold, 0) << "fights and sign-ins paid out";
    EXPECT_EQ(store.player->baseInfo.signTime, DateOfDay(days));
}

// A store whose seven keys are of two days, for each key in turn: day 5 saved,
// then one key put back to its day-4 text.
TEST_F(SaveCrashRun, AKeyOfTheDayBeforeIsATear) {
    playUntil(4);
    const SaveTexts day4 = ReadStore(file_).texts;
    playUntil(5);
    const SaveTexts day5 = ReadStore(file_).texts;
    for (size_t k = 0; k < day4.size(); ++k) {
        SCOPED_TRACE(std::string(DBUtils::PlayerKeys[k]));
        ASSERT_NE(day4[k], day5[k]);
        storeValue(DBUtils::PlayerKeys[k], day4[k]);
        Verdict verdict = judge(4, 5);
        EXPECT_EQ(verdict.fault, Fault::Torn) << verdict.what;
        if (k == 0) {
            EXPECT_THAT(verdict.what, HasSubstr("the record says day 4"));
        } else {
            EXPECT_THAT(verdict.what,
                        HasSubstr(std::string(DBUtils::PlayerKeys[k]) + " holds the text of day 4"));
        }
        storeValue(DBUtils::PlayerKeys[k], day5[k]);
    }
    EXPECT_EQ(judge(4, 5).fault, Fault::None) << "the store put back together";
}

// Each way a store can be wrong after a crash, made on a store of real play,
// and the fault it must be judged.
TEST_F(SaveCrashRun, EachKindOfBadStoreIsNamed) {
    struct Case {
        const char* what;
        int64_t days;  // played and saved before the damage
        std::function<void()> damage;
        int64_t savedAtLeast, startedAtMost;
        Fault fault;
        const char* message;
    };
    auto none = [] {};
    const Case cases[] = {
        {"a key missing", 3, [&] { PrefsStore::openFile(file_)->deleteKey(DBUtils::signMemory); }, 3, 3,
         Fault::Torn, "6 of the seven keys"},
        {"a record the loader refuses", 3, [&] { storeValue(DBUtils::playerMemory, "1,0,,0,12"); }, 3, 3,
         Fault::Unloadable, "the loader failed"},
        {"a returned save not there", 5, none, 6, 6, Fault::LostSave,
         "the save of day 6 had returned, but the store holds day 5"},
        {"no save at all after one returned", 0, none, 2, 2, Fault::LostSave,
         "the store holds no save, yet day 2 had been saved"},
        {"a day later than any save begun", 5, none, 3, 4, Fault::Torn, "no save after day 4 had begun"},
        // Closing the last connection folds the log into the file, so the
        // overwritten page is the one the reads use.
        {"a page of the key table overwritten", 3,
         [&] {
             std::fstream db(file_, std::ios::in | std::ios::out | std::ios::binary);
             db.seekp(4096);
             const std::string garbage(4096, '\x5a');
             db.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
         },
         3, 3, Fault::Corrupt, "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        playUntil(c.days);
        ASSERT_FALSE(fs::exists(file_.string() + "-wal"));
        c.damage();
        Verdict verdict = judge(c.savedAtLeast, c.startedAtMost);
        EXPECT_EQ(verdict.fault, c.fault) << verdict.what;
        EXPECT_THAT(verdict.what, HasSubstr(c.message));
    }
}

// The run itself, with the seven keys saved one commit each instead of in one
// transaction: a kill inside a save leaves keys of two days, and the run must
// stop on the first such store and fail.
TEST_F(SaveCrashRun, TheRunSeesTearsWhenTheSaveIsNotOneTransaction) {
    CrashOptions options;
    options.rounds = 40;
    options.storeDir = dir_;
    options.maxDelayUs = 5'000;
    options.earlyEvery = 0;
    // The first save whole, so that what tears is a mix of two days.
    options.endDay = [] {
        OutOptUtils::HandleResoureCreanted();
        if (!DBUtils::HasKey(DBUtils::playerMemory)) {
            DBUtils::cd();
            return;
        }
        for (std::string_view key : DBUtils::PlayerKeys)
            DBUtils::WriteKey(*GameNetwork::Player, key);
    };
    std::ostringstream out, err;
    EXPECT_EQ(RunSaveCrash(options, out, err), 1) << out.str();
    EXPECT_THAT(err.str(), testing::ContainsRegex("torn store: the record says day [0-9]+, but korvu"));
    EXPECT_THAT(out.str(), HasSubstr("torn stores:         1"));
}

}  // namespace
