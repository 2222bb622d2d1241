#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tv::engine {

// Packaged text resources by path without extension: "data/tolvane_item" is the
// file data/tolvane_item.json under the resource root. A missing resource throws
// std::runtime_error naming the path and the file looked for.
std::string loadTextResource(std::string_view path);

// The folder that holds data/ and ui/. Unless set, the first of
// resourceCandidates() that holds both, looked up on first use.
const std::filesystem::path& resourceRoot();
void setResourceRoot(std::filesystem::path root);

// Where the game looks for its resources, in order: the data folder as the
// install lays it out relative to the binary's folder (so an installed tree
// works wherever it was moved), then the data folder the build was configured
// with (the source tree's resources/ for a developer's build).
std::vector<std::filesystem::path> resourceCandidates(const std::filesystem::path& binaryDir);

// The first candidate that holds data/ and ui/; when none does, the last one,
// so the error of the first failed load names a place the build expected.
std::filesystem::path findResourceRoot(const std::vector<std::filesystem::path>& candidates);

// The folder of the running executable (empty when it cannot be told).
std::filesystem::path executableDir();

}  // namespace tv::engine
