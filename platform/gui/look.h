#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gui/geometry.h"
#include "platform/gui/shared_path.h"

namespace tv::gui {

// How a node's own rectangle is painted, before its kind-specific content (an
// image's picture, a text's glyphs) and before its children: an optional fill,
// an optional border, rounded corners, and an optional picture stretched over
// the rectangle. `imageFile` is the resolved file (NAME.svg or NAME.png of the
// node's package), empty when `image` is empty or not found.
struct Look {
    std::optional<Color> fill;
    std::optional<Color> border;
    float borderWidth = 0;
    float cornerRadius = 0;
    std::string image;
    SharedPath imageFile;

    bool empty() const { return !fill && !border && image.empty(); }
};

}  // namespace tv::gui
