#include "platform/engine/user_dirs.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tv::engine {

std::filesystem::path userDataDir() {
    std::filesystem::path base;
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        throw std::runtime_error("no user data folder: neither XDG_DATA_HOME nor HOME is set");
    }
    const std::filesystem::path dir = base / "tolvane";
    std::filesystem::create_directories(dir);  // throws filesystem_error naming the path
    return dir;
}

}  // namespace tv::engine
