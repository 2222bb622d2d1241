#pragma once
// Reading a component's "transitions": named animations of its children.
// Only the package's own sources include this.
#include <vector>

#include "platform/gui/package_defs.h"
#include "platform/gui/package_fields.h"

namespace tv::gui {

// The transitions of the component whose object the fields are, checked all
// but their targets (child paths, checked once instances are linked).
std::vector<TransitionDef> readTransitions(const Fields& component);

}  // namespace tv::gui
