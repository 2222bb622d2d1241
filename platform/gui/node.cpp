/*
 * Implements what every UI node shares: placement, look, listeners and lifetime. Setters store a
 * value and then call changed() or moved(), which draw new numbers from one global counter, so a
 * renderer can compare versions instead of contents. Changes that can affect a container's layout
 * are also reported to the parent through childGeometryChanged. Release happens in two stages: the
 * subtree is detached and marked at once, then handed to the dispatch code for deletion, and the
 * destructor finally takes the node out of the live set and the root's records.
 */
#include "platform/gui/node.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/gui/component.h"
#include "platform/gui/dispatch.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"

namespace tv::gui {

namespace {
// Shared by all nodes, so a version number is not handed out twice, even to different nodes.
uint64_t revisionCounter = 1;
}

namespace detail {
// Every node alive; never destroyed so nodes stay reachable (and freeable by
// Root::reset) whatever the order of static destruction.
std::unordered_set<Node*>& liveNodes() {
    static auto* set = new std::unordered_set<Node*>;
    return *set;
}
}  // namespace detail

std::string_view kindName(Kind kind) {
    switch (kind) {
        case Kind::Component:
            return "component";
        case Kind::Button:
            return "button";
        case Kind::List:
            return "list";
        case Kind::TextField:
            return "text";
        case Kind::TextInput:
            return "input";
        case Kind::Image:
            return "image";
        case Kind::MovieClip:
            return "movie";
    }
    return "?";
}

Node::Node(Kind kind) : kind_(kind) {
    // A fresh version even at the address of a freed node.
    version_ = ++revisionCounter;
    contentVersion_ = version_;
    detail::liveNodes().insert(this);
}

Node::~Node() {
    detail::liveNodes().erase(this);
    // The root is a node too, so its own destruction must not call back into itself.
    if (Root::exists() && this != &Root::inst()) Root::inst().forgetNode(this);
}

uint64_t Node::revision() {
    return revisionCounter;
}
// Both versions take the same new number, whereas moved() leaves contentVersion_ behind so that a
// cached picture of the content stays usable.
void Node::changed() {
    version_ = ++revisionCounter;
    contentVersion_ = version_;
}
void Node::moved() {
    version_ = ++revisionCounter;
}

// Compares addresses up the parent chain, so the root itself counts as on stage and a detached
// subtree does not.
bool Node::onStage() const {
    if (!Root::exists()) return false;
    const Node* root = &Root::inst();
    for (const Node* n = this; n; n = n->parent_)
        if (n == root) return true;
    return false;
}

// Collects nodes from this one upwards, stopping before the root, then joins them outermost first.
// An unnamed inner node appears by index, as in "panel/frame/#2"; the root's own path is empty.
std::string Node::debugPath() const {
    const Node* root = Root::exists() ? &Root::inst() : nullptr;
    std::vector<const Node*> chain;
    for (const Node* n = this; n && n != root; n = n->parent_)
        chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = *it;
        std::string part;
        if (it == chain.rbegin())
            part = !n->resourceName_.empty() ? n->resourceName_ : n->name_;
        else
            part = !n->name_.empty() ? n->name_ : "#" + std::to_string(n->parent_->getChildIndex(n));
        if (!out.empty()) out += '/';
        out += part.empty() ? "?" : part;
    }
    return out;
}

void Node::setPosition(float x, float y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    moved();
    // A list reacts to its children's geometry, so the parent is told after the new values are
    // stored.
    if (parent_) parent_->childGeometryChanged(this);
}

void Node::setSize(float width, float height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    changed();
    if (parent_) parent_->childGeometryChanged(this);
}

void Node::setPivot(float px, float py, bool asAnchor) {
    pivot_ = {px, py};
    pivotAsAnchor_ = asAnchor;
    changed();
}

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    moved();
}

void Node::setAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    moved();
}

void Node::center() {
    float pw = Root::kDesignWidth;
    float ph = Root::kDesignHeight;
    if (parent_) {
        pw = parent_->width();
        ph = parent_->height();
    } else if (Root::exists()) {
        pw = Root::inst().width();
        ph = Root::inst().height();
    }
    // std::trunc rounds toward zero: a child wider than its parent by one
    // pixel lands at 0, not at -1.
    float x = std::trunc((pw - width_) / 2);
    float y = std::trunc((ph - height_) / 2);
    // With the pivot as anchor, x and y must name the pivot point: a 100 wide node in a 300 wide
    // parent has its corner at 100, and a pivot of 0.5 makes x 150.
    if (pivotAsAnchor_) {
        x += pivot_.x * width_;
        y += pivot_.y * height_;
    }
    setPosition(x, y);
}

Point Node::topLeft() const {
    if (pivotAsAnchor_) return {x_ - pivot_.x * width_, y_ - pivot_.y * height_};
    return {x_, y_};
}

// Undoes the scale around the pivot. With the corner at 10, width 100, pivot 0.5 and scale 2,
// parent x 110 becomes (110 - 10 - 50) / 2 + 50 = 75. A zero scale has no inverse, so that
// coordinate becomes 0.
Point Node::parentToLocal(Point p) const {
    Point tl = topLeft();
    float px = pivot_.x * width_;
    float py = pivot_.y * height_;
    float lx = scaleX_ != 0 ? (p.x - tl.x - px) / scaleX_ + px : 0;
    float ly = scaleY_ != 0 ? (p.y - tl.y - py) / scaleY_ + py : 0;
    return {lx, ly};
}

Point Node::localToRoot(Point local) const {
    Point p = local;
    for (const Node* n = this; n; n = n->parent_) {
        // The root's space is the target, so its own placement is not applied. In a detached tree
        // the walk ends in the space around the topmost node.
        if (!n->parent_ && Root::exists() && n == &Root::inst()) break;
        Point tl = n->topLeft();
        float px = n->pivot_.x * n->width_;
        float py = n->pivot_.y * n->height_;
        p = {tl.x + px + (p.x - px) * n->scaleX_, tl.y + py + (p.y - py) * n->scaleY_};
        if (n->parent_) {
            // The container's child offset comes after the node's own transform: in a list
            // scrolled by 30, a point at y 50 moves to 20.
            Point off = n->parent_->childOffset();
            p.x += off.x;
            p.y += off.y;
        }
    }
    return p;
}

Point Node::rootToLocal(Point rootPoint) const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->parent_ && Root::exists() && n == &Root::inst()) break;
        chain.push_back(n);
    }
    Point p = rootPoint;
    // Runs localToRoot backwards: outermost node first, and for each the parent's offset is taken
    // off before the node's own transform is undone.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = *it;
        if (n->parent_) {
            Point off = n->parent_->childOffset();
            p.x -= off.x;
            p.y -= off.y;
        }
        p = n->parentToLocal(p);
    }
    return p;
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    changed();
    // Hidden items take no room in a list, so visibility counts as geometry for the parent.
    if (parent_) parent_->childGeometryChanged(this);
}

void Node::setSortingOrder(int32_t order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    changed();
}

void Node::setFill(std::optional<Color> fill) {
    look_.fill = fill;
    changed();
}

void Node::setBorder(std::optional<Color> border, float width) {
    look_.border = border;
    look_.borderWidth = width;
    changed();
}

void Node::setCornerRadius(float radius) {
    look_.cornerRadius = radius;
    changed();
}

void Node::setLookImage(std::string name) {
    // The same name is skipped only if it is empty or already has a file; a name that found none
    // is looked up again, since its package may have been loaded since.
    if (name == look_.image && (!look_.imageFile.empty() || name.empty())) return;
    SharedPath file;
    if (!name.empty()) {
        // The node's own package wins over an image of the same name elsewhere.
        if (package_) file = package_->imagePath(name);
        if (file.empty()) file = SharedPath(Package::findImage(name));
    }
    look_.image = std::move(name);
    look_.imageFile = std::move(file);
    changed();
}

void Node::addEventListener(std::string_view type, EventHandler handler) {
    if (!handler) return;
    for (auto& [t, h] : listeners_)
        if (t == type && h == handler) return;
    listeners_.emplace_back(std::string(type), std::move(handler));
}

void Node::removeEventListener(std::string_view type, const EventHandler& handler) {
    std::erase_if(listeners_,
                  [&](const auto& entry) { return entry.first == type && entry.second == handler; });
}

bool Node::hasEventListeners(std::string_view type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& e) { return e.first == type; });
}

void Node::removeAllListeners() {
    listeners_.clear();
}

void Node::invokeListeners(EventContext& ctx) {
    if (released_) return;
    // A snapshot, so handlers may add or remove listeners; one removed during
    // this dispatch does not run afterwards.
    std::vector<EventHandler> handlers;
    for (auto& [t, h] : listeners_)
        if (t == ctx.type) handlers.push_back(h);
    for (auto& h : handlers) {
        // A handler may have released this node, and then the remaining handlers must not run.
        if (released_) return;
        bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const auto& e) { return e.first == ctx.type && e.second == h; });
        if (!still) continue;
        ctx.sender = this;
        h(ctx);
    }
}

bool Node::dispatchEvent(std::string_view type, std::any data, Node* initiator) {
    if (!hasEventListeners(type)) return false;
    // Opened before any handler runs, so a node released by one stays readable until the dispatch
    // ends.
    DispatchScope scope;
    EventContext ctx;
    ctx.type = std::string(type);
    ctx.initiator = initiator ? initiator : this;
    ctx.data = std::move(data);
    invokeListeners(ctx);
    return true;
}

void Node::startDrag(int touchId) {
    Root::inst().startDrag(this, touchId);
}
void Node::stopDrag() {
    if (Root::exists()) Root::inst().stopDrag(this);
}
bool Node::dragging() const {
    return Root::exists() && Root::inst().draggingNode() == this;
}
void Node::requestFocus() {
    Root::inst().setFocus(this);
}

// Stores the origin only. Images and movie frames are resolved when they are set, so call this
// before setting them.
void Node::setSource(const Package* package, std::string resourceName, std::string resourceUrl) {
    package_ = package;
    resourceName_ = std::move(resourceName);
    resourceUrl_ = std::move(resourceUrl);
}

void Node::collectForRelease(std::vector<Node*>& out) {
    released_ = true;
    out.push_back(this);
}

void Node::release() {
    if (released_) return;
    if (Root::exists() && this == &Root::inst()) {
        engine::logf("ui: the root cannot be released (Root::reset frees the whole tree)");
        return;
    }
    // Detached before collecting, so the parent no longer lists a node that is about to be freed.
    if (parent_) parent_->removeChild(this);
    std::vector<Node*> doomed;
    // Marks the whole subtree as released, so a later release() on a node inside it returns early
    // and nothing is scheduled twice.
    collectForRelease(doomed);
    changed();
    // Freed at the end of the dispatch; until then handlers still running may
    // read it. The root forgets it when it is actually freed.
    for (Node* n : doomed)
        detail::scheduleDelete(n);
}

}  // namespace tv::gui
