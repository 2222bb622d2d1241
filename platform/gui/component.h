#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/node.h"

namespace tv::gui {

class Transition;
struct PathWalk;

// A checked lookup failed: names the package, the component and the child path.
class LookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A node with children. Children keep the order they were added in (their index
// order); drawing and hit testing use that order stably sorted by sortingOrder.
class Component : public Node {
public:
    Component();
    ~Component() override;

    Component* asComponent() override { return this; }

    // Appends `child` on top of the others; a child that is already here moves
    // to the top; a child of another component leaves that one first.
    void addChild(Node* child);
    void addChildAt(Node* child, int index);
    // Detaches `child` without releasing it; the caller keeps it.
    void removeChild(Node* child);
    Node* removeChildAt(int index);
    // Removes and releases every child.
    virtual void removeChildren();

    Node* getChild(std::string_view name) const;
    Node* getChildAt(int index) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    int getChildIndex(const Node* child) const;
    const std::vector<Node*>& children() const { return children_; }
    // Children in drawing order (index order, stably sorted by sortingOrder).
    std::vector<Node*> drawOrder() const;

    // "frame/n4/#0/n7": child names separated by '/', "#N" for the child at
    // index N (see node_path.h). Null when any step is missing.
    Node* getChildByPath(std::string_view path) const;
    // The same, throwing LookupError (package, component, path and the step
    // that failed) when a step is missing or the node is not of kind T.
    template <class T = Node>
    T* require(std::string_view path) const;

    // True when `node` lies anywhere below this component.
    bool isAncestorOf(const Node* node) const;

    Transition* getTransition(std::string_view name) const;
    // The same, throwing LookupError (package, component, transition) when missing.
    Transition& requireTransition(std::string_view name) const;
    const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }
    Transition& addTransition(std::unique_ptr<Transition> transition);

    // An opaque component is hit on its whole rectangle; otherwise only its
    // children take touches. Buttons and lists are always opaque.
    virtual bool opaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

    // Where children are shifted when drawn and hit (a list's scroll), and the
    // rectangle (own space) outside which they are clipped, if any.
    virtual Point childOffset() const { return {0, 0}; }
    virtual bool clipsChildren() const { return false; }

protected:
    explicit Component(Kind kind);
    void collectForRelease(std::vector<Node*>& out) override;
    // Called after the child list changed.
    virtual void childrenChanged() {}
    // The node at `path`, or LookupError naming the step that failed.
    Node* requireNode(std::string_view path) const;
    // `walk` (when given) is the failed walk, for naming its step.
    [[noreturn]] void throwLookup(std::string_view path, std::string_view problem,
                                  const PathWalk* walk = nullptr) const;

private:
    void detach(Node* child);
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    bool opaque_ = false;
};

template <class T>
T* Component::require(std::string_view path) const {
    Node* node = requireNode(path);
    if constexpr (std::is_same_v<T, Node>) {
        return node;
    } else {
        T* typed = nullptr;
        if constexpr (std::is_same_v<T, Component>)
            typed = node->asComponent();
        else if constexpr (std::is_same_v<T, Button>)
            typed = node->asButton();
        else if constexpr (std::is_same_v<T, List>)
            typed = node->asList();
        else if constexpr (std::is_same_v<T, TextField>)
            typed = node->asTextField();
        else if constexpr (std::is_same_v<T, TextInput>)
            typed = node->asTextInput();
        else if constexpr (std::is_same_v<T, Image>)
            typed = node->asImage();
        else if constexpr (std::is_same_v<T, MovieClip>)
            typed = node->asMovieClip();
        else
            static_assert(sizeof(T) == 0, "require<T>: T must be a node kind");
        if (!typed) throwLookup(path, std::string("it is a ") + std::string(kindName(node->kind())));
        return typed;
    }
}

}  // namespace tv::gui
