#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/core/InOptUtils.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/PlayerJson.h"
#include "game/player/SaveRecovery.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/lifecycle.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/log_capture.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

namespace {

using Save = std::map<std::string, std::string>;

const std::string kGoodRecord = "9,0,,0,350,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0";

// A save as the game writes it: player "9" with 350 firewood, three of item 12,
// hero 101, day 1 signed, city 1 cleared and its level 2 opened.
Save full() {
    return {{std::string(DBUtils::playerMemory), kGoodRecord},
            {std::string(DBUtils::cityItemEffectMemory), "12,3"},
            {std::string(DBUtils::fightHeroMemory), "101,101"},
            {std::string(DBUtils::cityEffectMemory), "0"},
            {std::string(DBUtils::signMemory), "1,1,2026/12/21"},
            {std::string(DBUtils::cityMemory), "1"},
            {std::string(DBUtils::fightcityMemory), "1,2"}};
}

// The full save with one key's value changed.
Save damaged(std::string_view key, std::string value) {
    Save save = full();
    save[std::string(key)] = std::move(value);
    return save;
}

// The full save without one key, or with that key alone.
Save without(std::string_view key) {
    Save save = full();
    save.erase(std::string(key));
    return save;
}
Save only(std::string_view key) {
    return {{std::string(key), full().at(std::string(key))}};
}

const std::pair<const char*, Save> kDamage[] = {
    {"short record", damaged(DBUtils::playerMemory, "9,0,,0,350,0,20")},
    {"bad number", damaged(DBUtils::playerMemory, "9,0,,0,35o,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0")},
    {"garbage in a collection", damaged(DBUtils::cityItemEffectMemory, "12,3$\x01 garbage")},
};

void store(const Save& save) {
    for (const auto& [key, value] : save)
        tv::engine::prefs().set(key, value);
}

// The player keys as stored now.
Save stored() {
    Save now;
    for (std::string_view key : DBUtils::PlayerKeys) {
        if (auto value = tv::engine::prefs().get(key)) now[std::string(key)] = *value;
    }
    return now;
}

// The text of the newest floating notice on screen.
std::string notice() {
    FlyTextPanel* newest = TextPanelMgr::Newest();
    return newest && newest->tfText ? newest->tfText->text() : "<no notice>";
}

class DamagedSave : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreens();
        tv::gui::Package::setUiRoot(TV_SOURCE_DIR "/resources/ui");
        MsgListenerMgr::Reset();
        tv::engine::clearLifecycleListeners();
        tables.hero(101, 10, 5, 20);
        tables.item(12);
        tables.sign(1);
        tables.city(1);
        GameNetwork::ClientGuId = "1";
    }
    void TearDown() override {
        GameNetwork::Reset();
        DBUtils::HoldWrites(false);
        ResetScreens();
    }
    TestTables tables;
};

// The damaged values go to a backup untouched, the player is told, and a new
// game starts; the new game is then saved as usual and the backup stays.
TEST_F(DamagedSave, IsBackedUpAndANewGameStarts) {
    tables.resource(1, "12,2");
    for (const auto& [kind, save] : kDamage) {
        SCOPED_TRACE(kind);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        GameNetwork::Reset();
        GameNetwork::ClientGuId = "1";
        store(save);
        GameNetwork::RegisterTick();
        InOptUtils::SendStart();

        const std::string name = SaveRecovery::LastBackupName();
        ASSERT_FALSE(name.empty());
        for (const auto& [key, value] : save)
            EXPECT_EQ(tv::engine::prefs().backup(name + "/" + key), value) << key;
        EXPECT_NE(tv::engine::prefs().backup(name + "/reason")->find("korvu"), std::string::npos);
        EXPECT_EQ(stored(), save);  // nothing written yet
        EXPECT_EQ(notice(), SaveRecovery::KeptNotice);
        // A new game: the camp opened and the opening story covers it.
        EXPECT_NE(PanelManager::Find("MainPanel"), nullptr);
        EXPECT_EQ(PanelManager::currShowPanel, PanelManager::Find("CreatePanel"));

        // A new game, not the half-read one: id "1", no firewood.
        ASSERT_NE(GameNetwork::Player, nullptr);
        EXPECT_EQ(GameNetwork::Player->Id, "1");
        EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 0);
        GameNetwork::OnDongFu({});
        EXPECT_EQ(DBUtils::Get(DBUtils::playerMemory), "1,0,,0,0,0,20,0,1,0,1,1,0,0,0,101,0,0,0,0");
        EXPECT_EQ(DBUtils::Get(DBUtils::cityItemEffectMemory), "12,2");

        DBUtils::DeleteaLL();
        EXPECT_EQ(tv::engine::prefs().backup(name + "/" + std::string(DBUtils::playerMemory)),
                  save.at(std::string(DBUtils::playerMemory)));
    }
}

// When even the backup cannot be written, nothing ever writes over the damaged
// values: not the tick, not quitting. The player is told and can still play.
TEST_F(DamagedSave, WithoutABackupTheStoredValuesAreNeverOverwritten) {
    auto dir = std::filesystem::temp_directory_path() / ("tolvane-damaged-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::tuple<std::string, Save, std::string_view>> cases;
    for (const auto& [kind, save] : kDamage)
        cases.emplace_back(kind, save, SaveRecovery::NotKeptNotice);
    // A save that loads but leaves an entry out is played on, and kept the same way.
    cases.emplace_back("an unknown item", damaged(DBUtils::cityItemEffectMemory, "9999,5$12,3"),
                       SaveRecovery::DroppedNotKeptNotice);
    for (const auto& [kind, save, told] : cases) {
        SCOPED_TRACE(kind);
        auto file = dir / "prefs.db";
        std::filesystem::remove(file);
        tv::engine::setPrefs(tv::engine::PrefsStore::openFile(file));
        store(save);
        // Break the store's backup table behind its back.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE backups", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        GameNetwork::Reset();
        GameNetwork::ClientGuId = "1";
        GameNetwork::RegisterTick();
        InOptUtils::SendStart();
        EXPECT_TRUE(SaveRecovery::LastBackupName().empty());
        EXPECT_EQ(notice(), told);
        ASSERT_NE(GameNetwork::Player, nullptr);

        for (int tick = 0; tick < 3; ++tick)
            GameNetwork::OnDongFu({});
        tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Background);
        tv::engine::notifyLifecycle(tv::engine::LifecycleEvent::Quit);
        EXPECT_EQ(stored(), save);

        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        GameNetwork::Reset();
        DBUtils::HoldWrites(false);
    }
    std::filesystem::remove_all(dir);
}

// How a start treats what is stored.
enum class Kept {
    NoSave,   // nothing stored: a new game, no backup, no notice
    Loads,    // played and written back as stored
    Damaged,  // backed up whole, a new game, the notice
    LeftOut,  // played without an entry, backed up first, the notice
};

struct StoredCase {
    std::string name;
    Save save;
    Kept kept;
    // A member of the started player's JSON and its value there.
    const char* member;
    std::string json;
    // For LeftOut: the entry, as stored, that the log and the backup name; for
    // Damaged: what the backup's reason says is wrong, when the case pins it.
    std::string entry = {};
};

std::vector<StoredCase> storedCases() {
    const std::string newGame = "\"1\"";  // the account id; the save's player is "9"
    std::vector<StoredCase> cases = {
        {"nothing stored", {}, Kept::NoSave, "Id", newGame},
        {"the six others missing", only(DBUtils::playerMemory), Kept::Damaged, "Id", newGame},
        {"a name that is not UTF-8",
         damaged(DBUtils::playerMemory, "9,0,\xE5\xB0,0,350,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0"),
         Kept::Damaged, "Id", newGame},
        {"a sign date that is not UTF-8", damaged(DBUtils::signMemory, "1,1,2026/12/\xFF"), Kept::Damaged,
         "Id", newGame},
        {"an unknown item", damaged(DBUtils::cityItemEffectMemory, "9999,5$12,3"), Kept::LeftOut,
         "cityItemEffectMemory", R"([{"itemId":12,"count":3}])", "9999,5"},
        {"a repeated item", damaged(DBUtils::cityItemEffectMemory, "12,3$12,7"), Kept::LeftOut,
         "cityItemEffectMemory", R"([{"itemId":12,"count":7}])", "12,3"},
        {"an entry with an extra part", damaged(DBUtils::cityItemEffectMemory, "12,3,9"), Kept::LeftOut,
         "cityItemEffectMemory", R"([{"itemId":12,"count":3}])", "12,3,9"},
        {"a repeated city", damaged(DBUtils::cityMemory, "1|1"), Kept::LeftOut, "cityMemory", R"([{"id":1}])",
         "1"},
        {"opened levels without a level", damaged(DBUtils::fightcityMemory, "1,2|5"), Kept::LeftOut,
         "fightcityMemory", R"([{"cityId":1,"levels":[2]}])", "5"},
        // The record's boundary: one field short is damaged, the twenty load
        // as they are, a 21st is left out and kept.
        {"a record of 19 fields", damaged(DBUtils::playerMemory, kGoodRecord.substr(0, kGoodRecord.rfind(','))),
         Kept::Damaged, "Id", newGame, "has 19 of 20 fields"},
        {"a record of 20 fields", full(), Kept::Loads, "gold", "350"},
        {"a 21st record field", damaged(DBUtils::playerMemory, kGoodRecord + ",77"), Kept::LeftOut, "gold",
         "350", kGoodRecord + ",77"},
        {"an unknown hero", damaged(DBUtils::fightHeroMemory, "101,101|555,555"), Kept::Loads,
         "fightHeroMemory", R"([{"id":101,"heroId":101},{"id":555,"heroId":555}])"},
        {"an unknown effect", damaged(DBUtils::cityEffectMemory, "1,404"), Kept::Loads, "cityEffectMemory",
         R"([{"heroId":1,"id":404}])"},
        {"an unknown signed day", damaged(DBUtils::signMemory, "1,1,2026/12/21|9,1,2026/12/22"), Kept::Loads,
         "signMemory",
         R"([{"id":1,"status":1,"time":"2026/12/21"},{"id":9,"status":1,"time":"2026/12/22"}])"},
        {"an unknown city", damaged(DBUtils::cityMemory, "1|77"), Kept::Loads, "cityMemory",
         R"([{"id":1},{"id":77}])"},
    };
    for (std::string_view key : DBUtils::PlayerKeys)
        cases.push_back({"no " + std::string(key), without(key), Kept::Damaged, "Id", newGame,
                         "1 of the seven keys missing (" + std::string(key) + ")"});
    return cases;
}

// Starts the game over `c.save` and checks what it has, the backup and the
// notice, then a tick and a restart.
void startsAndLosesNothing(const StoredCase& c) {
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    GameNetwork::Reset();
    DBUtils::HoldWrites(false);
    ResetScreens();
    GameNetwork::ClientGuId = "1";
    store(c.save);
    const std::string before = SaveRecovery::LastBackupName();

    LogCapture log;
    InOptUtils::SendStart();
    ASSERT_NE(GameNetwork::Player, nullptr);
    // The camp opened (under the opening story when the game started new).
    EXPECT_NE(dynamic_cast<MainPanel*>(PanelManager::Find("MainPanel")), nullptr);
    const auto started = PlayerJson::Current();
    EXPECT_EQ(started[c.member].dump(), c.json);

    const std::string name = SaveRecovery::LastBackupName();
    const bool backedUp = c.kept == Kept::Damaged || c.kept == Kept::LeftOut;
    if (backedUp) {
        ASSERT_NE(name, before);
        EXPECT_TRUE(name.starts_with(c.kept == Kept::Damaged ? "korvu-damaged-" : "korvu-dropped-")) << name;
        EXPECT_EQ(notice(),
                  c.kept == Kept::Damaged ? SaveRecovery::KeptNotice : SaveRecovery::DroppedKeptNotice);
    } else {
        EXPECT_EQ(name, before);
        EXPECT_EQ(notice(), "<no notice>");
    }
    auto backupHoldsTheStoredValues = [&] {
        for (std::string_view key : DBUtils::PlayerKeys) {
            auto value = c.save.find(std::string(key));
            EXPECT_EQ(tv::engine::prefs().backup(name + "/" + std::string(key)),
                      value == c.save.end() ? std::nullopt : std::optional(value->second))
                << key;
        }
    };
    if (backedUp) backupHoldsTheStoredValues();
    if (c.kept == Kept::Damaged && !c.entry.empty()) {
        const std::string reason = tv::engine::prefs().backup(name + "/reason").value_or("");
        EXPECT_NE(reason.find(c.entry), std::string::npos) << c.name << ": " << reason;
    }
    if (c.kept == Kept::LeftOut) {
        const std::string named = "\"" + c.entry + "\" left out";
        const std::string reason = tv::engine::prefs().backup(name + "/reason").value_or("");
        EXPECT_TRUE(reason.starts_with("before dropping unknown entries:")) << reason;
        EXPECT_NE(reason.find(named), std::string::npos) << reason;
        EXPECT_EQ(
            std::count_if(log.lines().begin(), log.lines().end(),
                          [&](const std::string& line) { return line.find(named) != std::string::npos; }),
            1);
    }

    // A tick writes all seven keys; a save that loads comes back as stored.
    GameNetwork::OnDongFu({});
    const Save afterTick = stored();
    EXPECT_EQ(afterTick.size(), 7u);
    if (c.kept == Kept::Loads) {
        EXPECT_EQ(afterTick, c.save);
    }

    // The restart plays the same player with nothing more to keep.
    GameNetwork::Reset();
    ResetScreens();
    GameNetwork::ClientGuId = "1";
    InOptUtils::SendStart();
    ASSERT_NE(GameNetwork::Player, nullptr);
    EXPECT_EQ(PlayerJson::Current(), started);
    EXPECT_EQ(notice(), "<no notice>");
    EXPECT_EQ(stored(), afterTick);
    if (backedUp) backupHoldsTheStoredValues();
}

// Whatever is stored, the game starts, and nothing of what was stored is lost
// after a tick and a restart: it is played and written back, or it is in a
// backup that holds the exact stored values and the player is told.
TEST_F(DamagedSave, EachKindStartsTheGameAndNothingStoredIsLost) {
    for (const StoredCase& c : storedCases()) {
        SCOPED_TRACE(c.name);
        startsAndLosesNothing(c);
    }
}

}  // namespace
