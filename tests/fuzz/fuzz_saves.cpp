// The save readers: the seven player keys, each fed arbitrary text through a
// real in-memory preference store, the other keys holding a sound save. With
// the first byte's high bit set, the rest is up to seven lines, one text per
// key in order; otherwise the first byte picks one key and the rest is its text.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "fuzz/fuzz_support.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/PlayerJson.h"
#include "game/player/SaveRecovery.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"

namespace {

// A sound save of the shipped content, in the order of DBUtils::PlayerKeys.
const char* const kSound[] = {
    "1,0,Ash,0,350,0,20,0,3,2026/12/23,1,1,0,0,0,101,0,12,0,0",
    "1001,1$2001,5",
    "101,101",
    "1,7",
    "1,1,2026/12/22|2,1,2026/12/23",
    "1",
    "1,1,2,3",
};

std::vector<std::string> writeAll(const Player& player) {
    std::vector<std::string> texts;
    for (std::string_view key : DBUtils::PlayerKeys)
        texts.push_back(DBUtils::WriteKey(player, key));
    return texts;
}

// The backup the recovery just took holds every stored value byte for byte.
void checkBackup(bool kept, const std::vector<std::string>& values, std::string_view shown) {
    tv::fuzz::check(kept, "the recovery could not back up a save in a working store", shown);
    const std::string& name = SaveRecovery::LastBackupName();
    for (size_t k = 0; k < values.size(); ++k) {
        auto copy = tv::engine::prefs().backup(fmt::format("{}/{}", name, DBUtils::PlayerKeys[k]));
        tv::fuzz::check(copy == values[k], "the backup differs from the stored value", shown);
    }
    tv::fuzz::check(!DBUtils::WritesHeld(), "writes stay held after a backup was taken", shown);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tv::engine::setLogToStderr(false);
    tv::engine::setResourceRoot(TV_SOURCE_DIR "/resources");
    LoadStaticTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<std::string> values(std::begin(kSound), std::end(kSound));
    const std::string_view text = tv::fuzz::asText(data + 1, size - 1);
    if (data[0] & 0x80) {
        size_t start = 0;
        for (size_t k = 0; k < values.size() && start <= text.size(); ++k) {
            const size_t end = std::min(text.find('\n', start), text.size());
            values[k] = std::string(text.substr(start, end - start));
            start = end + 1;
        }
    } else {
        values[data[0] % values.size()] = std::string(text);
    }

    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    DBUtils::HoldWrites(false);
    for (size_t k = 0; k < values.size(); ++k)
        tv::engine::prefs().set(DBUtils::PlayerKeys[k], values[k]);

    const std::string shown = fmt::format("{}", fmt::join(values, "\n"));
    Player loaded("", 0, "");
    SaveDrops first;
    try {
        first = DBUtils::init(loaded);
    } catch (const tv::engine::DataError& e) {
        // A damaged save, refused with its reason: the game keeps it whole.
        checkBackup(SaveRecovery::KeepDamagedSave(e.what()), values, shown);
        return 0;
    }
    if (!first.empty()) checkBackup(SaveRecovery::KeepDroppedEntries(first), values, shown);
    // What the console's `player` command prints is always valid JSON text.
    (void)PlayerJson::Of(loaded).dump();
    // A save that loads is written back whole; that save loads again with
    // nothing left out, and writes back the same texts.
    const std::vector<std::string> written = writeAll(loaded);
    Player again("", 0, "");
    SaveDrops dropped;
    try {
        dropped = DBUtils::init(again);
    } catch (const tv::engine::DataError& e) {
        tv::fuzz::fail("a save written back does not load", shown + "\n--\n" + fmt::format("{}", fmt::join(written, "\n")) +
                                                                 "\n" + e.what());
    }
    tv::fuzz::check(dropped.empty(), "a save written back leaves entries out",
                    shown + "\n--\n" + (dropped.empty() ? std::string() : Describe(dropped.front())));
    tv::fuzz::check(writeAll(again) == written, "a save written back writes back differently", shown);
    return 0;
}
