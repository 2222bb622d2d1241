/*
 * Keeps the child list and each child's parent pointer in step, and finds nodes and transitions by
 * name, index or path. Insertion and removal edit both sides together, then call the
 * childrenChanged hook once the list is consistent. Plain lookups answer null for a miss, while
 * the require forms throw an error that says where the search ended.
 */
#include "platform/gui/component.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/gui/node_path.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/transition.h"

namespace tv::gui {

Component::Component() : Node(Kind::Component) {}
Component::Component(Kind kind) : Node(kind) {}

// Children are freed with their parent by release() or Root::reset(), never
// from here, and may already be gone: the destructor must not touch them.
Component::~Component() = default;

void Component::addChild(Node* child) {
    addChildAt(child, numChildren());
}

// All the checks come before the first edit, so a throw leaves both trees as they were. A null
// child or the component itself is ignored.
void Component::addChildAt(Node* child, int index) {
    if (!child || child == this) return;
    if (Root::exists() && child == &Root::inst())
        throw std::logic_error(fmt::format("ui: the root cannot be added to '{}'", debugPath()));
    if (child->released())
        throw std::logic_error(
            fmt::format("ui: cannot add released node '{}' to '{}'", child->name(), debugPath()));
    if (const Component* asCom = child->asComponent(); asCom && asCom->isAncestorOf(this))
        throw std::logic_error(
            fmt::format("ui: adding '{}' to '{}' would make a cycle", child->name(), debugPath()));
    // A child moving within this component is erased directly rather than through removeChild, so
    // the childrenChanged hook runs once for the move.
    if (child->parent_ == this) {
        auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
    } else if (child->parent_) {
        child->parent_->removeChild(child);
    }
    // The index counts positions after the child has left its old place: with A, B, C, moving A to
    // index 3 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    changed();
    childrenChanged();
}

// Leaves the childrenChanged hook to the caller, so that removing many children can report once.
void Component::detach(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    changed();
}

void Component::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    detach(child);
    childrenChanged();
}

// A bad index gives null, which removeChild ignores and the caller gets back.
Node* Component::removeChildAt(int index) {
    Node* child = getChildAt(index);
    removeChild(child);
    return child;
}

void Component::removeChildren() {
    // A copy, because detach erases from children_ during the loop.
    auto old = children_;
    for (Node* c : old)
        detach(c);
    // The hook sees the empty list before any of the removed nodes is released.
    childrenChanged();
    for (Node* c : old)
        c->release();
}

// When names repeat, the lowest index wins.
Node* Component::getChild(std::string_view name) const {
    for (Node* c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

Node* Component::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Component::getChildIndex(const Node* child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

// Sorts a copy, so child indices stay put. With sorting orders 0, 1, 0 for A, B, C the result is
// A, C, B.
std::vector<Node*> Component::drawOrder() const {
    std::vector<Node*> order = children_;
    std::stable_sort(order.begin(), order.end(),
                     [](const Node* a, const Node* b) { return a->sortingOrder() < b->sortingOrder(); });
    return order;
}

Node* Component::getChildByPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    return walkPath(*this, path).node;
}

Node* Component::requireNode(std::string_view path) const {
    if (path.empty()) throwLookup(path, "no such child");
    PathWalk walk = walkPath(*this, path);
    if (!walk.reached()) throwLookup(path, "no such child", &walk);
    return walk.node;
}

void Component::throwLookup(std::string_view path, std::string_view problem, const PathWalk* walk) const {
    std::string pkg = package() ? package()->name() : std::string("(no package)");
    std::string msg =
        fmt::format("ui package '{}', component '{}': child '{}': {}", pkg, debugPath(), path, problem);
    // Name the first step that is missing, so the message says where to look.
    if (walk && !walk->reached()) msg += fmt::format(" (found '{}', then no '{}')", walk->walked, walk->step);
    throw LookupError(msg);
}

// Climbs the parent links from the node's parent, so a component is not its own ancestor;
// addChildAt tests that case separately.
bool Component::isAncestorOf(const Node* node) const {
    if (!node) return false;
    for (const Node* n = node->parent(); n; n = n->parent())
        if (n == this) return true;
    return false;
}

Transition* Component::getTransition(std::string_view name) const {
    for (auto& t : transitions_)
        if (t->name() == name) return t.get();
    return nullptr;
}

Transition& Component::requireTransition(std::string_view name) const {
    if (Transition* t = getTransition(name)) return *t;
    std::string pkg = package() ? package()->name() : std::string("(no package)");
    std::string known;
    for (auto& t : transitions_)
        known += (known.empty() ? "" : ", ") + t->name();
    throw LookupError(fmt::format("ui package '{}', component '{}': no transition '{}' (has: {})", pkg,
                                  debugPath(), name, known.empty() ? "none" : known));
}

// Takes ownership. The returned reference survives later additions, since the vector moves only
// the owning pointers and not the transitions themselves.
Transition& Component::addTransition(std::unique_ptr<Transition> transition) {
    transitions_.push_back(std::move(transition));
    return *transitions_.back();
}

// Abandons this component's transitions before descending; the virtual call lets each nested
// component do the same for its own.
void Component::collectForRelease(std::vector<Node*>& out) {
    Node::collectForRelease(out);
    for (auto& t : transitions_)
        t->abandon();
    for (Node* c : children_)
        c->collectForRelease(out);
}

}  // namespace tv::gui
