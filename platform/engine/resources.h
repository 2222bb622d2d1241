#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tv::engine {

// Packaged text resources by path without extension: "data/tolvane_item" is the
// file data/tolvane_item.json under the resource root. A missing resource throws
// std::runtime_error naming the path and the file looked for.
std::string loadTextResource(std::string_view path);

// The folder that holds data/ and ui/; the build tree's resources/ by default.
const std::filesystem::path& resourceRoot();
void setResourceRoot(std::filesystem::path root);

}  // namespace tv::engine
