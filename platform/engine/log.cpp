/*
 * Sends each line to a sink if one is set, otherwise to stderr and an optional file. logLine and
 * the setters share one mutex, so lines from different threads do not mix.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace tv::engine {

namespace {
// SDK stand-ins may log from a worker thread, so the outputs are guarded.
struct LogState {
    std::mutex mutex;
    std::ofstream file;
    std::function<void(std::string_view)> sink;
    bool toStderr = true;
};

LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void logLine(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        // The sink runs with the mutex held, and std::mutex is not recursive: a sink must not log
        // or call the setters.
        s.sink(line);
        return;
    }
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open()) {
        s.file.write(line.data(), static_cast<std::streamsize>(line.size()));
        s.file.put('\n');
        s.file.flush();  // the last lines before a crash are the useful ones
    }
}

void setLogFile(const std::filesystem::path& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.file.close();
    // close() sets failbit when no file was open, as on the first call.
    s.file.clear();
    // An empty path just ends logging to a file.
    if (path.empty()) {
        return;
    }
    // If the folders cannot be made, the open below fails and reports it.
    std::error_code ignored;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    s.file.open(path, std::ios::app | std::ios::binary);
    if (!s.file.is_open() && s.toStderr) {
        std::fprintf(stderr, "log: cannot open %s; logging to stderr only\n", path.c_str());
    }
}

void setLogSink(std::function<void(std::string_view)> sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

void setLogToStderr(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

}  // namespace tv::engine
