#include "game/player/SaveFile.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/atomic_file.h"
#include "platform/engine/base64.h"
#include "platform/engine/bounded_read.h"
#include "platform/engine/dotted_version.h"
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
    while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t'))
        typed.remove_prefix(1);
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t'))
        typed.remove_suffix(1);
    if (typed.empty()) return DefaultPath();
    if (typed.starts_with("~/")) {
        if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / typed.substr(2);
    }
    const fs::path path(typed);
    if (path.is_absolute()) return path;
    const fs::path folder = Folder();
    const fs::path file = folder / path;
    // Both sides as the system finds them, ".." and symlinks followed, so a
    // link in the folder that points elsewhere leads out as "../" does. The
    // file keeps the player's spelling: it is opened as checked, and the
    // notices name what was typed. A link changed after this check is not
    // guarded against: whoever can change links in the data folder can
    // change the save store beside them; the check keeps a typed path from
    // wandering, it is no barrier.
    std::error_code error;
    fs::path realFolder = fs::weakly_canonical(folder, error);
    const fs::path realFile = error ? fs::path() : fs::weakly_canonical(file, error);
    if (error) {
        tv::engine::logf("import: cannot follow {}: {}", file.string(), error.message());
        throw Refused(fmt::format("存档文件无法读取：{}", file.string()));
    }
    if (!realFolder.has_filename()) realFolder = realFolder.parent_path();  // "a/b/" is "a/b"
    if (std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end()).first !=
        realFolder.end()) {
        tv::engine::logf("import: {} is {}, outside {}", file.string(), realFile.string(), realFolder.string());
        throw Refused(std::string(OutsideNotice));
    }
    return file;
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
    if (!document.is_object() || marker == document.end() || *marker != Marker) {
        tv::engine::logLine("import: the document does not carry the game's marker");
        throw Refused(std::string(ForeignNotice));
    }
    // The version before the keys: a later version may store them otherwise.
    const auto version = document.find("version");
    if (version == document.end()) {
        tv::engine::logLine("import: the document carries no version");
        throw Refused(std::string(IncompleteNotice));
    }
    const auto order = version->is_string()
                           ? tv::engine::compareDottedVersions(version->get<std::string>(), TOLVANE_VERSION)
                           : std::nullopt;
    if (!order) {
        tv::engine::logf("import: the version {} is not a version number", version->dump());
        throw Refused(std::string(DamagedNotice));
    }
    if (*order > 0) {
        tv::engine::logf("import: the save is from version {}, later than {}", version->get<std::string>(),
                         TOLVANE_VERSION);
        throw Refused(NewerNotice(version->get<std::string>()));
    }
    const auto keys = document.find("keys");
    if (keys == document.end() || !keys->is_object()) {
        tv::engine::logLine("import: the document holds no \"keys\" object");
        throw Refused(std::string(IncompleteNotice));
    }
    DBUtils::SaveTexts texts;
    for (size_t i = 0; i < std::size(DBUtils::PlayerKeys); ++i) {
        const auto value = keys->find(std::string(DBUtils::PlayerKeys[i]));
        if (value == keys->end() || !value->is_string()) {
            tv::engine::logf("import: key {} is missing or not a text", DBUtils::PlayerKeys[i]);
            throw Refused(std::string(IncompleteNotice));
        }
        texts[i] = value->get<std::string>();
    }
    return texts;
}

std::string SaveFile::ToCode(std::string_view document) {
    return tv::engine::base64Encode(document);
}

std::string SaveFile::FromCode(std::string_view code) {
    const size_t first = code.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) throw Refused(std::string(EmptyCodeNotice));
    // Base64 never holds '{': the player pasted the exported file's text.
    if (code[first] == '{') {
        if (code.size() > MaxBytes) throw Refused("这不是存档文件：粘贴的文字太长");
        return std::string(code);
    }
    // A code longer than any save's is not decoded at all.
    if (code.size() > MaxBytes / 3 * 4 + MaxBytes / 64 + 4) throw Refused("这不是存档文件：粘贴的文字太长");
    std::optional<std::string> document = tv::engine::base64Decode(code);
    if (!document) {
        tv::engine::logLine("import: the pasted code is not base64");
        throw Refused(std::string(CodeNotice));
    }
    if (document->size() > MaxBytes) throw Refused("这不是存档文件：粘贴的文字太长");
    return std::move(*document);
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

std::string SaveFile::NewerNotice(std::string_view version) {
    return fmt::format("存档来自新版本 {}，本游戏是 {}，请先更新游戏，当前存档未改动", version, TOLVANE_VERSION);
}

DBUtils::SaveTexts SaveFile::Read(const fs::path& file) {
    using Status = tv::engine::BoundedRead::Status;
    const tv::engine::BoundedRead read = tv::engine::readRegularFile(file, MaxBytes);
    switch (read.status) {
    case Status::Read:
        return FromJson(read.bytes);
    case Status::Missing:
        throw Refused(fmt::format("找不到存档文件：{}", file.string()));
    case Status::NotRegular:
    case Status::TooLarge:
        // A device, a folder or a FIFO is not a save, and a huge file is not one either.
        tv::engine::logf("import: {} is {}", file.string(),
                         read.status == Status::TooLarge ? "larger than a save" : "not a regular file");
        throw Refused(fmt::format("这不是存档文件：{}", file.string()));
    case Status::Failed:
        break;
    }
    tv::engine::logf("import: cannot read {}: {}", file.string(), std::system_category().message(read.error));
    throw Refused(fmt::format("存档文件无法读取：{}", file.string()));
}

std::optional<std::string> SaveFile::WhyRefused(const fs::path& file) {
    try {
        Read(file);
    } catch (const Refused& refused) {
        return refused.what();
    }
    return std::nullopt;
}
