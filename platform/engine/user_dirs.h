#pragma once
#include <filesystem>

namespace tv::engine {

// The per-user folder for the save and the log ($XDG_DATA_HOME/tolvane, else
// ~/.local/share/tolvane), created on first use.
std::filesystem::path userDataDir();

// The per-user folder for what the game can always make again, such as
// rasterised art ($XDG_CACHE_HOME/tolvane, else ~/.cache/tolvane), created on
// first use. Throws as userDataDir does.
std::filesystem::path userCacheDir();

}  // namespace tv::engine
