#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/DataChecker.h"

namespace tv::checkdata {

// Fills the checker's options from the files beside the tables under a
// resource root: the level-map markers (ui/Main/generated/level_markers.json)
// and, when the UI package exists (ui/Main/package.json), its cell icons, item
// icons and the hotpot row's ingredient slots. Files that are absent leave
// their options unset and add a note; files that are there but unreadable are
// problems of their own.
struct CheckInputs {
    DataCheckOptions options;
    std::vector<std::string> notes;
    std::vector<DataProblem> problems;
};

CheckInputs readCheckInputs(const std::filesystem::path& resourceRoot);

}  // namespace tv::checkdata
