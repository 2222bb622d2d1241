#include "platform/engine/user_dirs.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tv::engine {

namespace {

// $VARIABLE/tolvane, else ~/FALLBACK/tolvane, created.
std::filesystem::path xdgDir(const char* variable, const std::filesystem::path& fallback, const char* what) {
    std::filesystem::path base;
    // The XDG rule: a relative path in the variable is invalid and ignored.
    if (const char* xdg = std::getenv(variable); xdg && *xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / fallback;
    } else {
        throw std::runtime_error(std::string("no user ") + what + " folder: neither " + variable +
                                 " nor HOME is set");
    }
    const std::filesystem::path dir = base / "tolvane";
    std::filesystem::create_directories(dir);  // throws filesystem_error naming the path
    return dir;
}

}  // namespace

std::filesystem::path userDataDir() {
    return xdgDir("XDG_DATA_HOME", std::filesystem::path(".local") / "share", "data");
}

std::filesystem::path userCacheDir() {
    return xdgDir("XDG_CACHE_HOME", ".cache", "cache");
}

}  // namespace tv::engine
