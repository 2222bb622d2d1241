#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdl/font_lookup.h"

namespace tv::sdl {

// fontconfig's answers from an earlier run, kept in a small file in the
// user's cache folder. fontconfig's first match costs milliseconds of every
// start (it parses its XML configuration and maps its caches) for an answer
// that changes only when fonts or their configuration do.
//
// The file holds a stamp of what fontconfig reads (fontconfigStamp()) and,
// for each query, the face it answered with the size and modification time
// of the face's file, or that it found nothing. An answer is used only while
// the stamp is the same and its file is unchanged, so installing or removing
// fonts (Debian's font packages rebuild fontconfig's caches, which changes
// their folder), editing the configuration or replacing the font file sends
// the next start to fontconfig again. A missing, damaged or foreign file is
// simply no answers; a file that cannot be written is left as it is.
class FontAnswers {
public:
    // `stamp` empty: nothing is kept or read (fontconfig is pointed elsewhere
    // by its environment).
    FontAnswers(std::filesystem::path file, std::string stamp);

    // The kept answer for `query`: a face, or an empty optional inside when
    // fontconfig found none; nullopt when there is no usable answer.
    std::optional<std::optional<FontFace>> find(const std::string& query) const;
    // Keeps `answer` for `query` and writes the file.
    void remember(const std::string& query, const std::optional<FontFace>& answer);

private:
    std::filesystem::path file_;
    std::string stamp_;
    nlohmann::json answers_ = nlohmann::json::object();
};

// What fontconfig's answers depend on besides the face files: its version and
// the modification times of its configuration files and folders, its cache
// folders and the font folders it scans. Empty when FONTCONFIG_FILE,
// FONTCONFIG_PATH or FONTCONFIG_SYSROOT point it at another configuration.
std::string fontconfigStamp();

}  // namespace tv::sdl
