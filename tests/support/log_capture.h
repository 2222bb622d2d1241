#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"

// Takes the engine's log lines for the life of the object, in place of its
// default outputs, which come back when the object ends. The engine has one
// sink, so one capture at a time.
class LogCapture {
public:
    LogCapture() {
        tv::engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~LogCapture() { tv::engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // How many lines start with `prefix`.
    size_t count(std::string_view prefix) const {
        size_t n = 0;
        for (const auto& line : lines_)
            n += line.starts_with(prefix);
        return n;
    }

private:
    std::vector<std::string> lines_;
};
