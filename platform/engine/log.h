#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tv::engine {

// Plain diagnostic lines, no levels: to stderr and, once a file is set, appended
// to it. Nothing in the game reads them back.
void logLine(std::string_view line);

template <typename... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
    logLine(fmt::format(format, std::forward<Args>(args)...));
}

void setLogFile(const std::filesystem::path& path);
// Tests capture lines here; an empty function restores the default outputs.
void setLogSink(std::function<void(std::string_view)> sink);
void setLogToStderr(bool enabled);

}  // namespace tv::engine
