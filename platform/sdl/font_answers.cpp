#include "platform/sdl/font_answers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include "platform/engine/atomic_file.h"
#include "platform/engine/log.h"

namespace tv::sdl {
namespace {

// "size:seconds.nanoseconds" of what is at `path`, or "-" for nothing there.
std::string fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "-";
    return fmt::format("{}:{}.{:09}", static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                       st.st_mtim.tv_nsec);
}

// $VARIABLE, else ~/FALLBACK; empty when neither can be known.
std::string xdgBase(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/" + fallback;
    return {};
}

}  // namespace

std::string fontconfigStamp() {
    for (const char* redirect : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        if (const char* v = std::getenv(redirect); v && *v) return {};
    }
    const char* home = std::getenv("HOME");
    const std::string homeDir = home ? home : "";
    const std::string config = xdgBase("XDG_CONFIG_HOME", ".config");
    const std::string cache = xdgBase("XDG_CACHE_HOME", ".cache");
    const std::string data = xdgBase("XDG_DATA_HOME", ".local/share");
    // Folders change when a file in them is added, removed or renamed:
    // fontconfig writes each cache file anew and renames it into place.
    const std::vector<std::string> watched = {
        "/etc/fonts/fonts.conf",
        "/etc/fonts/local.conf",
        "/etc/fonts/conf.d",
        "/var/cache/fontconfig",
        "/usr/share/fonts",
        "/usr/local/share/fonts",
        config + "/fontconfig",
        config + "/fontconfig/fonts.conf",
        config + "/fontconfig/conf.d",
        cache + "/fontconfig",
        data + "/fonts",
        homeDir + "/.fonts",
        homeDir + "/.fonts.conf",
        homeDir + "/.fonts.conf.d",
    };
    std::string stamp = fmt::format("fontconfig {}", FcGetVersion());
    for (const std::string& path : watched)
        stamp += fmt::format("\n{} {}", path, fileStamp(path));
    // A configuration file edited in place leaves its folder as it was: each
    // one the configuration folders hold (through its link) counts too.
    for (const std::string& folder : {std::string("/etc/fonts/conf.d"), config + "/fontconfig/conf.d",
                                      homeDir + "/.fonts.conf.d"}) {
        std::error_code ec;
        std::vector<std::string> names;
        try {
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
                names.push_back(entry.path().string());
        } catch (const std::filesystem::filesystem_error&) {
            names = {folder + " (unreadable)"};
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            stamp += fmt::format("\n{} {}", name, fileStamp(name));
    }
    return stamp;
}

FontAnswers::FontAnswers(std::filesystem::path file, std::string stamp)
    : file_(std::move(file)), stamp_(std::move(stamp)) {
    if (stamp_.empty()) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
    // Answers under another stamp are answers to another configuration.
    if (!kept.is_object() || kept.value("stamp", nlohmann::json()) != stamp_) return;
    if (auto it = kept.find("answers"); it != kept.end() && it->is_object()) answers_ = std::move(*it);
}

std::optional<std::optional<FontFace>> FontAnswers::find(const std::string& query) const {
    auto it = answers_.find(query);
    if (it == answers_.end()) return std::nullopt;
    if (it->is_null()) return std::optional<FontFace>{};
    if (!it->is_object()) return std::nullopt;
    const auto file = it->find("file");
    const auto index = it->find("index");
    const auto kept = it->find("file_stamp");
    if (file == it->end() || !file->is_string() || index == it->end() || !index->is_number_integer() ||
        kept == it->end() || !kept->is_string())
        return std::nullopt;
    FontFace face{file->get<std::string>(), index->get<int>()};
    if (fileStamp(face.file) != kept->get<std::string>()) return std::nullopt;
    return std::optional<FontFace>{std::move(face)};
}

void FontAnswers::remember(const std::string& query, const std::optional<FontFace>& answer) {
    if (stamp_.empty()) return;
    if (answer) {
        answers_[query] = {{"file", answer->file}, {"index", answer->index}, {"file_stamp", fileStamp(answer->file)}};
    } else {
        answers_[query] = nullptr;
    }
    try {
        const nlohmann::json kept = {{"stamp", stamp_}, {"answers", answers_}};
        engine::writeFileAtomically(file_, kept.dump(1), engine::Flush::No);
    } catch (const std::exception& e) {
        // The next start asks fontconfig again; nothing else depends on it.
        // An answer dump cannot write (a file name that is not UTF-8) is let
        // go, so the others are still kept.
        answers_.erase(query);
        engine::logf("font answers: {}", e.what());
    }
}

}  // namespace tv::sdl
