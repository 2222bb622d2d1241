#pragma once
#include <optional>
#include <vector>

#include "platform/gui/geometry.h"
#include "platform/gui/node.h"

namespace tv::gui {

class Root;

// One node to paint, in painting order, with everything placement needs. A
// point (lx, ly) of the node's own space lands at
// (originX + scaleX * lx, originY + scaleY * ly) of the design area, so its
// rectangle is bounds(). Paint, in this order: the look (fill, picture,
// border), then the kind's content (Image: nothing more; MovieClip: its
// current frame; TextField: runs(), with the style; TextInput: its text or
// its prompt), clipped to `clip` when set. Children follow as later items.
struct DrawItem {
    const Node* node = nullptr;
    float originX = 0;
    float originY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float alpha = 1;           // product of the alphas down the tree
    std::optional<Rect> clip;  // design-area rectangle (a list's), if any

    Rect bounds() const { return Rect{originX, originY, node->width() * scaleX, node->height() * scaleY}; }
};

// The visible tree under `root` in painting order: hidden and fully
// transparent nodes are left out with their subtrees, and so are nodes fully
// outside their list's clip. Read-only; call it when Root::revision() moved.
std::vector<DrawItem> collectDrawList(const Node& root);

}  // namespace tv::gui
