#include "game/player/SaveRecovery.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "game/player/DBUtils.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

bool SaveRecovery::KeepDamagedSave(std::string_view reason) {
    DBUtils::HoldWrites(true);
    lastBackup_.clear();
    try {
        auto& store = tv::engine::prefs();
        auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(tv::engine::utcNow().time_since_epoch())
                .count();
        std::string name = fmt::format("korvu-damaged-{}", millis);
        for (int n = 2; store.backup(name + "/reason"); ++n)
            name = fmt::format("korvu-damaged-{}-{}", millis, n);
        store.batch([&] {
            for (std::string_view key : DBUtils::PlayerKeys) {
                if (auto value = store.get(key)) store.saveBackup(fmt::format("{}/{}", name, key), *value);
            }
            store.saveBackup(name + "/reason", reason);
        });
        store.flush();
        lastBackup_ = name;
    } catch (const std::exception& error) {
        tv::engine::logf("the damaged save could not be backed up, saving stays off: {}", error.what());
        return false;
    }
    tv::engine::logf("the damaged save was copied to backup {}", lastBackup_);
    DBUtils::HoldWrites(false);
    return true;
}
