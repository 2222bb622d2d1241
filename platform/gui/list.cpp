/*
 * Stacks its children vertically, scrolls them, tracks one selected item and recycles items by
 * URL. Any change to the children or their geometry runs layout, which places the visible items,
 * measures the content and clamps the scroll position. Items move between the child list and the
 * pool: returnToPool detaches them and getFromPool hands them out again. The pool holds plain
 * pointers, so its items must be collected when the list is released.
 */
#include "platform/gui/list.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/gui/package.h"

namespace tv::gui {

List::List() : Component(Kind::List) {}

// Pooled items are released with the list (collectForRelease) or by
// Root::reset; nothing to do here.
List::~List() = default;

void List::setLineGap(float gap) {
    lineGap_ = gap;
    layout();
}

Node* List::getFromPool(std::string_view url) {
    std::string key(url.empty() ? std::string_view(defaultItem_) : url);
    auto it = pool_.find(key);
    // A bucket stays in the map after its last item is taken, so finding the key is not enough.
    if (it != pool_.end() && !it->second.empty()) {
        Node* item = it->second.back();
        it->second.pop_back();
        return item;
    }
    Component* fresh = Package::createObjectFromURL(key);
    if (!fresh)
        throw LookupError(
            fmt::format("ui list '{}': item URL '{}' names no loaded component", debugPath(), key));
    return fresh;
}

Node* List::addItemFromPool(std::string_view url) {
    Node* item = getFromPool(url);
    addChild(item);
    return item;
}

namespace {
void dropListeners(Node* node) {
    node->removeAllListeners();
    if (Component* c = node->asComponent())
        for (Node* child : c->children())
            dropListeners(child);
}
}  // namespace

void List::returnToPool(Node* item) {
    if (!item || item->released()) return;
    if (item->parent()) item->parent()->removeChild(item);
    // Whoever takes it again binds its own handlers; old ones would run twice.
    dropListeners(item);
    // Filed under the URL the item was created from, not the default item, which may have changed
    // since.
    std::string key = item->resourceUrl();
    auto& bucket = pool_[key];
    // Returning an item twice must not store it twice, or two later callers would receive the same
    // node.
    if (std::find(bucket.begin(), bucket.end(), item) == bucket.end()) bucket.push_back(item);
}

void List::removeChildrenToPool() {
    // A copy, because returnToPool removes each item from the child list during the loop.
    auto items = children();
    for (Node* item : items)
        returnToPool(item);
}

void List::removeChildren() {
    selected_ = nullptr;
    Component::removeChildren();
}

int List::poolSize(std::string_view url) const {
    auto it = pool_.find(url);
    return it == pool_.end() ? 0 : static_cast<int>(it->second.size());
}

int List::selectedIndex() const {
    return selected_ ? getChildIndex(selected_) : -1;
}

void List::setSelectedIndex(int index) {
    // An index without a child yields null here, which is how -1 clears the selection.
    Node* item = getChildAt(index);
    if (item == selected_) return;
    selected_ = item;
    changed();
}

void List::setScrollY(float y) {
    y = std::clamp(y, 0.0f, maxScrollY());
    if (y == scrollY_) return;
    scrollY_ = y;
    changed();
}

float List::maxScrollY() const {
    return std::max(0.0f, contentHeight_ - height());
}

void List::setSize(float width, float height) {
    Component::setSize(width, height);
    layout();
}

void List::itemClicked(Node* item, EventContext& from) {
    // Handlers that ran earlier for this click may have released the item or moved it elsewhere;
    // it must then not become the selection.
    if (item->parent() != this || item->released()) return;
    setSelectedIndex(getChildIndex(item));
    EventContext ctx;
    ctx.type = std::string(events::ClickItem);
    ctx.initiator = from.initiator;
    ctx.touchId = from.touchId;
    ctx.data = item;
    invokeListeners(ctx);
}

void List::childrenChanged() {
    // Keeps selected_ from pointing at an item that has left the list.
    if (selected_ && selected_->parent() != this) selected_ = nullptr;
    layout();
}

void List::childGeometryChanged(Node*) {
    layout();
}

void List::layout() {
    // setPosition below reports back through childGeometryChanged, which calls layout again; the
    // flag cuts off that recursion.
    if (laying_) return;
    laying_ = true;
    float y = 0;
    bool first = true;
    for (Node* item : children()) {
        if (!item->visible()) continue;
        if (!first) y += lineGap_;
        first = false;
        Point tl = item->topLeft();
        // Adds the anchor offset so that the top left corner lands at (0, y). After one item 100
        // high and a gap of 10, y is 110; a second item of the same height, anchored at its
        // middle, gets position 160.
        item->setPosition(item->x() - tl.x, y + (item->y() - tl.y));
        y += item->height() * item->scaleY();
    }
    contentHeight_ = y;
    laying_ = false;
    // Shorter content lowers the scroll limit, so an old position could lie past the end.
    scrollY_ = std::clamp(scrollY_, 0.0f, maxScrollY());
    changed();
}

void List::collectForRelease(std::vector<Node*>& out) {
    Component::collectForRelease(out);
    // Pooled items have no parent, so a walk over the children does not reach them.
    for (auto& [url, items] : pool_)
        for (Node* item : items)
            item->collectForRelease(out);
    // These items are now marked released and must not be handed out again.
    pool_.clear();
    selected_ = nullptr;
}

}  // namespace tv::gui
