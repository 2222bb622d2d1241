#pragma once
#include <filesystem>

namespace tv::engine {

// The per-user folder for the save and the log ($XDG_DATA_HOME/tolvane, else
// ~/.local/share/tolvane), created on first use.
std::filesystem::path userDataDir();

}  // namespace tv::engine
