/*
 * Carries the save to a JSON file and back. Export wraps the player's texts in a document with a
 * marker, a version and a "keys" object, and writes it atomically. Import checks the file, lets
 * FromJson take the texts out again and leaves the replacing to SaveBackups::Replace. FromJson
 * logs the technical reason of a refusal and throws Refused with the notice for the player.
 */
#include "game/player/SaveFile.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/atomic_file.h"
#include "platform/engine/log.h"
#include "platform/engine/user_dirs.h"

#ifndef TOLVANE_VERSION
// Stands in when the build defines no version. The version is written to the document, but
// FromJson does not read it.
#define TOLVANE_VERSION "0"
#endif

namespace fs = std::filesystem;

fs::path SaveFile::Folder() {
    // folder_, when set, takes the place of the user data folder for both the default path and
    // relative paths.
    return folder_ ? *folder_ : tv::engine::userDataDir();
}

fs::path SaveFile::DefaultPath() {
    return Folder() / FileName;
}

fs::path SaveFile::Resolve(std::string_view typed) {
    // Spaces and tabs around the typed text are dropped first, so a text made of nothing else
    // counts as empty and gives the default path.
    while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t'))
        typed.remove_prefix(1);
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t'))
        typed.remove_suffix(1);
    if (typed.empty()) return DefaultPath();
    if (typed.starts_with("~/")) {
        // With HOME set to /home/u, "~/a.json" gives /home/u/a.json. Without a usable HOME the
        // text falls through and is taken as a relative path, "~" included.
        if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / typed.substr(2);
    }
    fs::path path(typed);
    return path.is_absolute() ? path : Folder() / path;
}

std::string SaveFile::ToJson(const DBUtils::SaveTexts& texts) {
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    for (size_t i = 0; i < std::size(DBUtils::PlayerKeys); ++i) {
        // A key without a text is left out of the document, and FromJson refuses such a document
        // as incomplete.
        if (texts[i]) keys[std::string(DBUtils::PlayerKeys[i])] = *texts[i];
    }
    nlohmann::ordered_json document = {{"game", Marker}, {"version", TOLVANE_VERSION}, {"keys", keys}};
    return document.dump(1) + "\n";
}

DBUtils::SaveTexts SaveFile::FromJson(std::string_view text) {
    nlohmann::json document;
    try {
        // nlohmann refuses bytes that are not UTF-8 inside a string, as the
        // save readers would.
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        tv::engine::logf("import: not a whole JSON document: {}", error.what());
        throw Refused(std::string(DamagedNotice));
    }
    const auto marker = document.is_object() ? document.find("game") : document.end();
    // The order of the tests matters: marker is dereferenced only once the document is known to be
    // an object that has the key.
    if (!document.is_object() || marker == document.end() || *marker != Marker) {
        tv::engine::logLine("import: the document does not carry the game's marker");
        throw Refused(std::string(ForeignNotice));
    }
    const auto keys = document.find("keys");
    if (keys == document.end() || !keys->is_object()) {
        tv::engine::logLine("import: the document holds no \"keys\" object");
        throw Refused(std::string(IncompleteNotice));
    }
    DBUtils::SaveTexts texts;
    for (size_t i = 0; i < std::size(DBUtils::PlayerKeys); ++i) {
        // One missing or non-text key refuses the whole document, so a partial save is never
        // returned; keys the game does not know are ignored.
        const auto value = keys->find(std::string(DBUtils::PlayerKeys[i]));
        if (value == keys->end() || !value->is_string()) {
            tv::engine::logf("import: key {} is missing or not a text", DBUtils::PlayerKeys[i]);
            throw Refused(std::string(IncompleteNotice));
        }
        texts[i] = value->get<std::string>();
    }
    return texts;
}

SaveOutcome SaveFile::Export(const ::Player& player, const fs::path& file) {
    try {
        // The document is built inside the try as well: dump() throws on a text that is not UTF-8,
        // and that too ends as a failed export.
        tv::engine::writeFileAtomically(file, ToJson(DBUtils::Texts(player)));
    } catch (const std::exception& error) {
        tv::engine::logf("export failed: {}", error.what());
        return {false, fmt::format("存档导出失败：{}", file.string())};
    }
    tv::engine::logf("the save was exported to {}", file.string());
    return {true, fmt::format("存档已导出到 {}", file.string())};
}

SaveOutcome SaveFile::Import(const fs::path& file) {
    std::error_code error;
    // The error_code form does not throw; for a missing file it gives a status that exists()
    // answers with false.
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) return {false, fmt::format("找不到存档文件：{}", file.string())};
    // A device or a folder is not a save, and a huge file is not one either.
    if (!fs::is_regular_file(status) || fs::file_size(file, error) > MaxBytes || error) {
        return {false, fmt::format("这不是存档文件：{}", file.string())};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end of file, which is what this
    // test catches.
    if (!in && !in.eof()) return {false, fmt::format("存档文件无法读取：{}", file.string())};
    DBUtils::SaveTexts texts;
    try {
        texts = FromJson(text);
    } catch (const Refused& refused) {
        return {false, refused.what()};
    }
    // The texts are complete but not yet checked as a save; Replace does that and answers with the
    // damaged notice if they do not read.
    SaveOutcome outcome =
        SaveBackups::Replace(texts, SaveBackups::ImportPrefix, DamagedNotice, ImportedNotice);
    if (outcome.done) tv::engine::logf("the save was imported from {}", file.string());
    return outcome;
}
