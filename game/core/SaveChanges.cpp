/*
 * Restore and both imports only find the texts and choose the notices; Replace does the work for
 * all of them. It tries the texts on a throwaway player, swaps the stored save in one batch and
 * then reloads the game from the store. EraseForLogin goes its own way, since it puts no new save
 * in place.
 */
#include "game/core/SaveChanges.h"

#include <exception>

#include <fmt/format.h>

#include "game/core/OutOptUtils.h"
#include "game/player/Player.h"
#include "game/player/SaveFile.h"
#include "game/player/SaveRecovery.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

namespace fs = std::filesystem;

SaveOutcome SaveChanges::Restore(std::string_view name) {
    // The backup's "reason" entry serves as the sign that the backup exists: for the name "a", the
    // key looked up is "a/reason".
    if (!tv::engine::prefs().backup(fmt::format("{}/reason", name))) {
        return {false, std::string(SaveBackups::MissingBackupNotice)};
    }
    SaveOutcome outcome = Replace(SaveBackups::Texts(name), SaveBackups::RestorePrefix,
                                  SaveBackups::DamagedBackupNotice, SaveBackups::RestoredNotice);
    if (outcome.done) tv::engine::logf("backup {} restored", name);
    return outcome;
}

SaveOutcome SaveChanges::Replace(const DBUtils::SaveTexts& texts, std::string_view beforePrefix,
                                 std::string_view damagedNotice, std::string_view doneNotice) {
    // The same readers as a load at start-up: what they refuse would only be
    // found damaged at the next start, after the good save was gone.
    try {
        ::Player check("", 0, "");
        // Only an exception refuses the texts. The current player is not involved, so a refusal
        // leaves the game running as it was.
        DBUtils::ReadTexts(check, texts);
    } catch (const std::exception& error) {
        tv::engine::logf("the save was not replaced: {}", error.what());
        return {false, std::string(damagedNotice)};
    }
    auto& store = tv::engine::prefs();
    std::string kept;
    try {
        // The order matters: SaveNow may write the first stored save, so HasSave is asked after
        // it, and the copy must be taken before the loop overwrites the keys. With nothing stored,
        // no copy is made and `kept` stays empty. PlayerKeys and `texts` share one index order.
        store.batch([&] {
            // The game in play may be ahead of the last tick: it is saved first,
            // so the backup holds what the player is leaving.
            GameNetwork::SaveNow();
            if (DBUtils::HasSave()) {
                kept = SaveRecovery::CopyStoredSave(beforePrefix, "before the save was replaced");
            }
            for (size_t i = 0; i < std::size(DBUtils::PlayerKeys); ++i)
                store.set(DBUtils::PlayerKeys[i], *texts[i]);
        });
        store.flush();
    } catch (const std::exception& error) {
        tv::engine::logf("the save was not replaced: {}", error.what());
        return {false, std::string(SaveBackups::FailedNotice)};
    }
    if (!kept.empty()) tv::engine::logf("the replaced save was copied to backup {}", kept);
    // Whatever was stored before is in a backup now.
    DBUtils::HoldWrites(false);
    // The load must come before HandleGetPlayer, which readies and shows whichever player is
    // current. Both run outside the try, as the new save is already written and a failure here no
    // longer means that it was not replaced.
    for (const SaveDrop& drop : DBUtils::init())
        tv::engine::logLine(Describe(drop));
    OutOptUtils::HandleGetPlayer();
    return {true, std::string(doneNotice)};
}

SaveOutcome SaveChanges::ImportTexts(const std::function<DBUtils::SaveTexts()>& read, std::string_view from) {
    DBUtils::SaveTexts texts;
    // Reading is passed in as a callable so that its refusals are thrown inside this try. Only
    // SaveFile::Refused becomes an outcome; other exceptions go on to the caller.
    try {
        texts = read();
    } catch (const SaveFile::Refused& refused) {
        return {false, refused.what()};
    }
    SaveOutcome outcome =
        Replace(texts, SaveBackups::ImportPrefix, SaveFile::DamagedNotice, SaveFile::ImportedNotice);
    if (outcome.done) tv::engine::logf("the save was imported from {}", from);
    return outcome;
}

SaveOutcome SaveChanges::Import(const fs::path& file) {
    return ImportTexts([&] { return SaveFile::Read(file); }, file.string());
}

SaveOutcome SaveChanges::ImportCode(std::string_view code) {
    return ImportTexts([&] { return SaveFile::FromJson(SaveFile::FromCode(code)); }, "a pasted code");
}

std::optional<std::string> SaveChanges::EraseForLogin() {
    std::optional<std::string> notice;
    // The backup has to be attempted before DeleteaLL empties the store. An empty result means
    // that it succeeded and there is nothing to tell the player.
    if (!SaveRecovery::KeepBeforeLogin()) notice = std::string(SaveRecovery::LoginNotKeptNotice);
    DBUtils::DeleteaLL();
    return notice;
}
