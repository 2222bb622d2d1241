#include "platform/gui/draw_list.h"

#include "platform/gui/component.h"

namespace tv::gui {

namespace {
struct Frame {
    float ox, oy, sx, sy, alpha;
    std::optional<Rect> clip;
};

void walk(const Node& node, const Frame& parent, Point parentOffset, bool parentClips,
          std::vector<DrawItem>& out) {
    if (!node.visible() || node.alpha() <= 0) return;
    // The node's own space inside its parent's: top-left, scaled about the pivot.
    Point tl = node.topLeft();
    float px = node.pivot().x * node.width();
    float py = node.pivot().y * node.height();
    float lx = tl.x + px - px * node.scaleX() + parentOffset.x;
    float ly = tl.y + py - py * node.scaleY() + parentOffset.y;
    DrawItem item;
    item.node = &node;
    item.originX = parent.ox + parent.sx * lx;
    item.originY = parent.oy + parent.sy * ly;
    item.scaleX = parent.sx * node.scaleX();
    item.scaleY = parent.sy * node.scaleY();
    item.alpha = parent.alpha * node.alpha();
    item.clip = parent.clip;
    // Leaves outside the clip are left out, and so are a list's items (which
    // keep inside their own rectangle); other components may hold children
    // beyond their rectangle, so they are walked anyway.
    if (item.clip && item.clip->intersect(item.bounds()).empty() && (parentClips || !node.asComponent()))
        return;
    out.push_back(item);
    const Component* com = node.asComponent();
    if (!com) return;
    Frame mine{item.originX, item.originY, item.scaleX, item.scaleY, item.alpha, item.clip};
    if (com->clipsChildren()) {
        Rect own = item.bounds();
        mine.clip = mine.clip ? mine.clip->intersect(own) : own;
    }
    Point offset = com->childOffset();
    for (const Node* child : com->drawOrder())
        walk(*child, mine, offset, com->clipsChildren(), out);
}
}  // namespace

std::vector<DrawItem> collectDrawList(const Node& root) {
    std::vector<DrawItem> out;
    Frame top{0, 0, 1, 1, 1, std::nullopt};
    // The root sits at the origin whatever its own position says.
    DrawItem item;
    if (!root.visible()) return out;
    const Component* com = root.asComponent();
    item.node = &root;
    item.alpha = root.alpha();
    out.push_back(item);
    if (!com) return out;
    top.alpha = item.alpha;
    for (const Node* child : com->drawOrder())
        walk(*child, top, com->childOffset(), com->clipsChildren(), out);
    return out;
}

}  // namespace tv::gui
