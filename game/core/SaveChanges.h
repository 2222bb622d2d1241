#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/player/DBUtils.h"
#include "game/player/SaveBackups.h"

// The changes of the whole save a player asks for: put a backup back, import
// an exported file, empty the store for a login. Each spans the floors below
// it: the game in play is saved first, the save it replaces is backed up, the
// new texts are written, all in one transaction, and then the player is loaded
// again as at start and the screens are told. The storage itself (the
// backups, the file format, the seven keys) knows nothing of these steps.
class SaveChanges {
public:
    // Replaces the save by the backup `name`, once its texts load as a save
    // does; a damaged one is refused with nothing changed.
    static SaveOutcome Restore(std::string_view name);
    // Reads `file` (SaveFile::Read) and replaces the save with it; refused
    // with nothing changed when it is missing, too large, not ours, from a
    // later version or damaged.
    static SaveOutcome Import(const std::filesystem::path& file);
    // The same for a pasted save code (SaveFile::FromCode): every check of
    // the file's document applies to the document the code holds.
    static SaveOutcome ImportCode(std::string_view code);
    // Replaces the save by `texts` (checked by the save readers first): the
    // game in play is saved, the stored save copied to a backup
    // "<beforePrefix>-<ms>" and the texts written, in one transaction; then the
    // player is loaded as at start and the main screen shows it. `done` is
    // false, with nothing changed, when the texts are damaged (damagedNotice)
    // or the store refuses.
    static SaveOutcome Replace(const DBUtils::SaveTexts& texts, std::string_view beforePrefix,
                               std::string_view damagedNotice, std::string_view doneNotice);
    // Empties the store for a new account, once the player agreed: the save
    // is backed up first. Without that backup the player keys stay as they are
    // (writes are held, and DeleteaLL spares held keys) and the notice to show
    // is returned; the rest of the store is emptied either way.
    static std::optional<std::string> EraseForLogin();

private:
    // Replaces the save by the texts `read` finds, `from` naming where they
    // came from in the log; a refusal of `read` is the outcome's notice.
    static SaveOutcome ImportTexts(const std::function<DBUtils::SaveTexts()>& read, std::string_view from);
};
