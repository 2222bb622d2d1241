#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/scoped_env.h"

// A fresh data folder for one test, named by `tag` and the process, with
// XDG_DATA_HOME pointing at it until the holder ends (then the variable is
// as it was and the folder is gone): a test never writes the player's own.
class TempDataHome {
public:
    explicit TempDataHome(const std::string& tag)
        : dir_(made(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid())))),
          env_("XDG_DATA_HOME", dir_.string()) {}
    ~TempDataHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    static std::filesystem::path made(std::filesystem::path dir) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    std::filesystem::path dir_;
    ScopedEnv env_;
};
