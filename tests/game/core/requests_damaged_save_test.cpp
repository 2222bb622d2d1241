#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game/core/GameNetwork.h"
#include "game/core/InOptUtils.h"
#include "game/core/MsgListenerMgr.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/SaveRecovery.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/lifecycle.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

namespace {

using Save = std::map<std::string, std::string>;

const std::string kGoodRecord = "9,0,,0,350,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0";

// A full save with one kind of damage in it.
Save damaged(std::string_view key, std::string value) {
    Save save = {{std::string(DBUtils::playerMemory), kGoodRecord},
                 {std::string(DBUtils::cityItemEffectMemory), "12,3"},
                 {std::string(DBUtils::fightHeroMemory), "101,101"},
                 {std::string(DBUtils::cityEffectMemory), "0"},
                 {std::string(DBUtils::signMemory), "1,1,2026/12/21"},
                 {std::string(DBUtils::cityMemory), "1"},
                 {std::string(DBUtils::fightcityMemory), "1,2"}};
    save[std::string(key)] = std::move(value);
    return save;
}

const std::pair<const char*, Save> kDamage[] = {
    {"short record", damaged(DBUtils::playerMemory, "9,0,,0,350,0,20")},
    {"bad number", damaged(DBUtils::playerMemory, "9,0,,0,35o,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0")},
    {"garbage in a collection", damaged(DBUtils::cityItemEffectMemory, "12,3$\x01\xff garbage")},
};

class DamagedSave : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreens();
        tv::gui::Package::setUiRoot(TV_SOURCE_DIR "/resources/ui");
        MsgListenerMgr::Reset();
        tv::engine::clearLifecycleListeners();
        tables.hero(101, 10, 5, 20);
        tables.item(12);
        tables.resource(1, "12,2");
        tables.sign(1);
        tables.city(1);
        GameNetwork::ClientGuId = "1";
    }
    void TearDown() override {
        GameNetwork::Reset();
        DBUtils::HoldWrites(false);
        ResetScreens();
    }
    static void store(const Save& save) {
        for (const auto& [key, value] : save)
            tv::engine::prefs().set(key, value);
    }
    static Save stored() {
        Save now;
        for (std::string_view key : DBUtils::PlayerKeys) {
            if (auto value = tv::engine::prefs().get(key)) now[std::string(key)] = *value;
        }
        return now;
    }
    static std::string notice() {
        FlyTextPanel* newest = TextPanelMgr::Newest();
        return newest && newest->tfText ? newest->tfText->text() : "<no notice>";
    }

    TestTables tables;
};

// The damaged values go to a backup untouched, the player is told, and a new
// game starts; the new game is then saved as usual and the backup stays.
TEST_F(DamagedSave, IsBackedUpAndANewGameStarts) {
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
        EXPECT_NE(dynamic_cast<MainPanel*>(PanelManager::currShowPanel), nullptr);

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
    for (const auto& [kind, save] : kDamage) {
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
        EXPECT_EQ(notice(), SaveRecovery::NotKeptNotice);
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

}  // namespace
