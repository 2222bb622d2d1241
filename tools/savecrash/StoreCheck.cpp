/*
 * Reads a store file left by a crash and judges it against a replay of the same days. ReadStore
 * gathers the stored texts, the loaded player, the backups and SQLite's own check into one
 * StoreContents, turning failures into fields. Replay::Check goes through those fields, then plays
 * its own player up to the store's day and compares text by text. Both replace the process-wide
 * store as they work and leave an in-memory one installed, so nothing else may count on that store
 * across a call. One Replay serves successive checks, each starting from the last store that
 * passed.
 */
#include "tools/savecrash/StoreCheck.h"

#include <sqlite3.h>

#include <stdexcept>

#include <fmt/format.h>

#include "game/core/OutOptUtils.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/SaveBackups.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/prefs_store.h"

namespace tv::savecrash {

namespace {

using tv::engine::PrefsStore;

// SQLite's own verdict on the file, through a connection of its own, and how
// many damaged-save backups it holds, daily ones aside (-1 when that could not
// be read).
std::string sqliteCheck(const std::filesystem::path& file, int64_t& backups) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database that
    // would pass the check.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string message = fmt::format("cannot open: {}", db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands back a handle even when the open fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return message;
    }
    std::string report;
    // Rows are joined with "; ", so the report equals "ok" only when that is the whole answer.
    // Returning anything but 0 would abort the query.
    auto collect = [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        for (int i = 0; i < columns; ++i) {
            if (!text.empty()) text += "; ";
            text += values[i] ? values[i] : "NULL";
        }
        return 0;
    };
    if (sqlite3_exec(db, "PRAGMA integrity_check;", collect, &report, nullptr) != SQLITE_OK) {
        report = fmt::format("integrity_check failed: {}", sqlite3_errmsg(db));
    }
    std::string count;
    // The daily backups are the game's own copies of good saves, not a sign
    // of damage.
    if (sqlite3_exec(db, "SELECT count(*) FROM backups WHERE name NOT LIKE 'korvu-daily-%';", collect, &count,
                     nullptr) == SQLITE_OK) {
        // Skipped when the query fails: the count then stays -1, which Check does not accept as 0
        // either.
        backups = std::stoll(count);
    }
    sqlite3_close(db);
    return report;
}

// At most a line's worth of a stored text, for a message.
std::string excerpt(const std::string& text) {
    // A 200-byte text gives its first 77 bytes and three dots, 80 in all.
    return text.size() <= 80 ? text : text.substr(0, 77) + "...";
}

}  // namespace

const char* FaultName(Fault fault) {
    // In the order of the enum.
    static constexpr const char* kNames[] = {"none",      "torn store",   "unloadable store",
                                             "lost save", "corrupt file", "play unfit to show a tear"};
    return kNames[static_cast<size_t>(fault)];
}

StoreContents ReadStore(const std::filesystem::path& file) {
    StoreContents store;
    // These stay in place when the open below throws before the keys are read.
    store.texts.fill("0");
    try {
        tv::engine::setPrefs(PrefsStore::openFile(file));
        for (size_t i = 0; i < store.texts.size(); ++i) {
            store.keysPresent += DBUtils::HasKey(DBUtils::PlayerKeys[i]);
            store.texts[i] = DBUtils::Get(DBUtils::PlayerKeys[i]);
        }
        // A loader failure is caught on its own, so the daily backups are still read and the
        // integrity check still runs.
        try {
            store.player = DBUtils::LoadPlayer();
        } catch (const std::exception& error) {
            store.loadError = error.what();
        }
        // A daily backup is written in the tick's transaction: a crash leaves
        // it whole or absent, never part of one.
        for (const auto& backup : SaveBackups::List()) {
            if (backup.kind != SaveBackups::Kind::Daily) continue;
            try {
                // A scratch player, there only to see whether the backup's texts parse.
                Player check("", 0, "");
                DBUtils::ReadTexts(check, SaveBackups::Texts(backup.name));
            } catch (const std::exception& error) {
                // A later broken backup overwrites an earlier one, so the last in the list is
                // named.
                store.brokenDaily = fmt::format("{}: {}", backup.name, error.what());
            }
        }
    } catch (const std::exception& error) {
        store.loadError = error.what();
        // A non-empty integrity skips sqliteCheck below and makes Check answer Corrupt.
        store.integrity = fmt::format("the store cannot be read: {}", error.what());
    }
    tv::engine::setPrefs(PrefsStore::openInMemory());
    if (store.integrity.empty()) store.integrity = sqliteCheck(file, store.backups);
    return store;
}

// The empty store has to be installed before StartGame, which then makes a new player. Its texts
// are the day 0 that the first Check compares from.
Replay::Replay(const DayContent& content) : content_(content) {
    tv::engine::setPrefs(PrefsStore::openInMemory());
    player_ = StartGame();
    GameNetwork::Reset();
    texts_ = TextsOf(*player_);
}

// The order matters: the player is dereferenced only once the store is known to be complete and
// loaded. Faults found before the record's day is read carry day 0.
Verdict Replay::Check(const StoreContents& store, int64_t savedAtLeast, int64_t startedAtMost) {
    auto fault = [](Fault kind, std::string what, int64_t day = 0) {
        return Verdict{kind, std::move(what), day};
    };
    if (store.integrity != "ok") return fault(Fault::Corrupt, store.integrity);
    if (store.backups != 0) {
        return fault(
            Fault::Unloadable,
            fmt::format("a start found the save damaged: the store keeps {} backup(s)", store.backups));
    }
    if (!store.brokenDaily.empty()) {
        return fault(Fault::Torn, fmt::format("a daily backup is not whole: {}", store.brokenDaily));
    }
    if (store.keysPresent == 0) {
        // An empty store passes only while no save has returned and none has been checked; the
        // replay then stays at day 0.
        if (day_ == 0 && savedAtLeast == 0) return {};
        return fault(Fault::LostSave, fmt::format("the store holds no save, yet day {} had been saved",
                                                  std::max(day_, savedAtLeast)));
    }
    if (store.keysPresent != static_cast<int>(store.texts.size())) {
        return fault(Fault::Torn, fmt::format("{} of the seven keys are stored", store.keysPresent));
    }
    if (!store.player) return fault(Fault::Unloadable, "the loader failed: " + store.loadError);

    const int64_t day = DayOf(*store.player);
    if (day < day_) {
        return fault(Fault::LostSave, fmt::format("the store went back from day {} to day {}", day_, day),
                     day);
    }
    // With savedAtLeast 4 and startedAtMost 5, days 4 and 5 go on to the comparison, day 3 is a
    // lost save and day 6 is torn.
    if (day < savedAtLeast) {
        return fault(
            Fault::LostSave,
            fmt::format("the save of day {} had returned, but the store holds day {}", savedAtLeast, day),
            day);
    }
    if (day > startedAtMost) {
        return fault(
            Fault::Torn,
            fmt::format("the record says day {}, but no save after day {} had begun", day, startedAtMost),
            day);
    }

    // Every day from the last one checked to the store's, each changing all
    // seven texts: a key that stays the same could be a day old unseen.
    std::vector<SaveTexts> days{texts_};
    // When the store is still at day_, nothing is played and its texts must equal texts_.
    for (int64_t next = day_ + 1; next <= day; ++next) {
        fightsWon_ += PlayDay(*player_, next, content_);
        // PlayDay stops short of the tick, so this has to run before the day's texts are taken.
        OutOptUtils::HandleResoureCreanted(*player_);
        ++daysPlayed_;
        SaveTexts texts = TextsOf(*player_);
        for (size_t k = 0; k < texts.size(); ++k) {
            if (texts[k] == days.back()[k]) {
                return fault(Fault::Harness,
                             fmt::format("day {} left {} as it was: \"{}\"", next, DBUtils::PlayerKeys[k],
                                         excerpt(texts[k])),
                             day);
            }
        }
        days.push_back(std::move(texts));
    }

    std::string mismatches;
    for (size_t k = 0; k < store.texts.size(); ++k) {
        if (store.texts[k] == days.back()[k]) continue;
        std::string from = fmt::format("none of days {} to {}", day_, day);
        // days[i] holds the texts of day day_ + i. With day_ 4 and a store at day 6, a key
        // matching days[1] is reported as holding day 5.
        for (size_t i = 0; i < days.size(); ++i) {
            if (days[i][k] == store.texts[k]) from = fmt::format("day {}", day_ + static_cast<int64_t>(i));
        }
        mismatches += fmt::format("{}{} holds the text of {}: \"{}\"", mismatches.empty() ? "" : "; ",
                                  DBUtils::PlayerKeys[k], from, excerpt(store.texts[k]));
    }
    if (!mismatches.empty()) {
        return fault(Fault::Torn, fmt::format("the record says day {}, but {}", day, mismatches), day);
    }

    // The loaded player takes over and is shared with the StoreContents, so the next Check plays
    // on that same object. The loop above changes player_ in place, while day_ and texts_ move
    // only here, on a pass.
    player_ = store.player;
    day_ = day;
    texts_ = store.texts;
    return {Fault::None, {}, day};
}

}  // namespace tv::savecrash
