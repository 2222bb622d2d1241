#pragma once
// Reading a component's own text into its definition: its tree of nodes, each
// read by its kind's table, and its transitions. Only the package's own
// sources include this.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/gui/package_defs.h"
#include "platform/gui/package_fields.h"

namespace tv::gui {

// A node below parentPath (a component itself when top), read and checked.
NodeDef readNode(ComponentReading& reading, const nlohmann::json& o, const std::string& parentPath, bool top);

// The component's tree and transitions from its parsed text; the pictures it
// names are left in the reading. Instances and child paths are linked later.
void readComponentText(ComponentReading& reading, const nlohmann::json& o, ComponentDef& def);

}  // namespace tv::gui
