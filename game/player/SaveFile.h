#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/player/DBUtils.h"
#include "game/player/SaveBackups.h"

class Player;

// A save as one file the player can keep or carry to another machine: one JSON
// document {"game": Marker, "version": the game's version, "keys": {the seven
// player keys: their texts}}. Export writes the player in play; import reads a
// file back and replaces the save only when it is one of ours and reads as a
// stored save does (SaveChanges::Import, which backs the replaced save up first).
//
// A path typed by the player is only ever opened as a file for reading: no
// shell, and a relative path is taken inside the folder the export goes to
// and may not lead out of it. The file is read once, whole, and only when it
// is a regular file of at most MaxBytes. An export from a later version than
// this game is refused, however it looks: it may hold what this version would
// drop. One of the same or an earlier version imports even with members this
// version does not know.
class SaveFile {
public:
    static constexpr std::string_view Marker = "tolvane-save";
    static constexpr std::string_view FileName = "tolvane-save.json";
    static constexpr size_t MaxBytes = 1 << 20;  // a save is a few kilobytes

    // Why a file is refused, in words for the player.
    class Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The folder of the export and of relative paths: the user's data folder,
    // unless set (a headless run sets one, so a script never writes beside
    // the player's real files); nullopt goes back to the data folder.
    static void SetFolder(std::optional<std::filesystem::path> folder) { folder_ = std::move(folder); }
    static std::filesystem::path Folder();
    // The export's file: FileName in Folder().
    static std::filesystem::path DefaultPath();
    // The file a typed path names: empty is DefaultPath(), "~/..." is under
    // HOME, an absolute path is itself, a relative path is inside Folder().
    // Throws Refused (OutsideNotice) for a relative path that leads out of the
    // folder once ".." and symlinks are followed: a player who means a file
    // elsewhere types its whole path.
    static std::filesystem::path Resolve(std::string_view typed);

    static std::string ToJson(const DBUtils::SaveTexts& texts);
    // The seven texts of a document; throws Refused for anything that is not
    // whole JSON with our marker, a version no later than the game's and
    // seven text keys. The texts themselves are checked by the save readers
    // (SaveChanges::Replace). A document with no version, or one that is not
    // a dotted number, was not written by any version of the game and is
    // refused too (incomplete, damaged): nothing tells that it is not later.
    static DBUtils::SaveTexts FromJson(std::string_view document);

    // The save as a text to copy and paste (the way a save moves to a
    // device that shares no files with this one): the exported document in
    // base64, one line of letters that no app rewraps or re-quotes.
    static std::string ToCode(std::string_view document);
    // The document a pasted code holds, for FromJson: base64 (white space
    // skipped), or the document itself when what was pasted is the file's
    // own text. Throws Refused (CodeNotice) for anything else, and as a file
    // would be refused for one that holds more than MaxBytes.
    static std::string FromCode(std::string_view code);

    // Writes `player`'s save to `file` whole (a new file renamed into place).
    static SaveOutcome Export(const Player& player, const std::filesystem::path& file);
    // What Import would refuse `file` for before it reaches the save readers
    // (missing, not a regular file, too large, not ours, later, incomplete),
    // without touching the store; nullopt when it reads as one of ours. The
    // settings popup asks this before its question.
    static std::optional<std::string> WhyRefused(const std::filesystem::path& file);

    static constexpr std::string_view ImportedNotice = "已导入存档，原存档已备份";
    static constexpr std::string_view DamagedNotice = "存档文件已损坏，无法导入，当前存档未改动";
    static constexpr std::string_view ForeignNotice = "这不是篝火生存的存档文件，当前存档未改动";
    static constexpr std::string_view IncompleteNotice = "存档文件不完整，无法导入，当前存档未改动";
    static constexpr std::string_view CodeNotice = "存档码不完整或有误，请重新复制，当前存档未改动";
    static constexpr std::string_view EmptyCodeNotice = "请先粘贴存档码";
    static constexpr std::string_view OutsideNotice = "相对路径不能离开数据文件夹，请填写完整路径";
    // The notice for an export of `version`, later than the game's.
    static std::string NewerNotice(std::string_view version);

    // The seven texts of `file`, read once: one of ours, of this version or
    // an earlier one; throws Refused. The texts themselves are checked by the
    // save readers when the save is replaced (SaveChanges::Import).
    static DBUtils::SaveTexts Read(const std::filesystem::path& file);

private:
    static inline std::optional<std::filesystem::path> folder_;
};
