#pragma once
// The checks a component passes once the components it places are linked:
// every child path it names (transition targets, overrides) is a child, and
// every picture it names is in the package. Only the package's own sources
// include this.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/gui/package_defs.h"
#include "platform/gui/shared_path.h"

namespace tv::gui {

// The node a child path names below from, looking through instances; null
// when there is none. Steps are split as the toolkit splits them at run
// time; only names are followed here.
const NodeDef* findDefinedChild(const NodeDef& from, std::string_view path);

void checkChildPaths(const ComponentDef& def, const std::filesystem::path& file);

using PictureFiles = std::map<std::string, SharedPath, std::less<>>;
void checkPictures(const ComponentDef& def, const PictureFiles& pictures, const std::filesystem::path& imageDir,
                   const std::filesystem::path& file);

}  // namespace tv::gui
