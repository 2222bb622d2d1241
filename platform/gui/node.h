#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/event.h"
#include "platform/gui/geometry.h"
#include "platform/gui/look.h"

namespace tv::gui {

class Button;
class Component;
class Image;
class List;
class MovieClip;
class Package;
class TextField;
class TextInput;

enum class Kind { Component, Button, List, TextField, TextInput, Image, MovieClip };
std::string_view kindName(Kind kind);

// One object of the UI tree. Every kind shares what is here: name, geometry,
// visibility and touch flags, user data, listeners, look and lifetime.
//
// Lifetime: a node is created by a package (or by new for tests and code-built
// trees) and lives until release(). Removing it from its parent does not end it.
// release() detaches it at once and frees it (with everything below it) when the
// current event dispatch ends, so a handler may release the very object whose
// event it is handling. Root::reset() frees every node still alive.
class Node {
public:
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Kind kind() const { return kind_; }

    // The editor's name ("n16", "frame"); children are found by it.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // A diagnostic name ("DragDropAgent"); shown in logs, read by nothing.
    const std::string& objectName() const { return objectName_; }
    void setObjectName(std::string name) { objectName_ = std::move(name); }

    Component* parent() const { return parent_; }
    // True while the node hangs (through its ancestors) under the root.
    bool onStage() const;
    // "panel_home/frame/n4": component names and child names from the
    // outermost created component down to this node, for messages.
    std::string debugPath() const;

    // The same object seen as another kind; null when it is not of that kind.
    // A button and a list are components; a text input is a text field.
    virtual Component* asComponent() { return nullptr; }
    virtual Button* asButton() { return nullptr; }
    virtual List* asList() { return nullptr; }
    virtual TextField* asTextField() { return nullptr; }
    virtual TextInput* asTextInput() { return nullptr; }
    virtual Image* asImage() { return nullptr; }
    virtual MovieClip* asMovieClip() { return nullptr; }
    const Component* asComponent() const { return const_cast<Node*>(this)->asComponent(); }
    const List* asList() const { return const_cast<Node*>(this)->asList(); }
    const TextField* asTextField() const { return const_cast<Node*>(this)->asTextField(); }
    const Image* asImage() const { return const_cast<Node*>(this)->asImage(); }
    const MovieClip* asMovieClip() const { return const_cast<Node*>(this)->asMovieClip(); }
    const Button* asButton() const { return const_cast<Node*>(this)->asButton(); }

    // Geometry in the parent's space. With the pivot used as anchor, (x, y) is
    // where the pivot point sits; otherwise it is the top-left corner. Scale
    // is applied around the pivot.
    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float x) { setPosition(x, y_); }
    void setY(float y) { setPosition(x_, y); }
    void setPosition(float x, float y);
    float width() const { return width_; }
    float height() const { return height_; }
    virtual void setSize(float width, float height);
    Point pivot() const { return pivot_; }
    bool pivotAsAnchor() const { return pivotAsAnchor_; }
    void setPivot(float px, float py, bool asAnchor = false);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float sx, float sy);
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);

    // Places the node in the middle of its parent (of the root when it has
    // none), each coordinate rounded toward zero to a whole pixel.
    void center();

    // The top-left corner of the node's rectangle in its parent's space, and
    // the mapping between its own space and the root's.
    Point topLeft() const;
    Point localToRoot(Point local) const;
    Point rootToLocal(Point rootPoint) const;
    Point parentToLocal(Point p) const;

    // A hidden node neither draws nor takes touches, and neither do its children.
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // An untouchable node (and everything under it) is skipped by hit testing.
    bool touchable() const { return touchable_; }
    void setTouchable(bool touchable) { touchable_ = touchable; }
    // A draggable node starts a drag by itself when a touch on it moves.
    bool draggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }
    // A higher order draws (and is hit) above its siblings whatever its index.
    int32_t sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int32_t order);

    const Look& look() const { return look_; }
    void setFill(std::optional<Color> fill);
    void setBorder(std::optional<Color> border, float width);
    void setCornerRadius(float radius);
    // By image name in the node's package (or any loaded package); an unknown
    // name keeps the name with an empty file, so the renderer draws nothing.
    void setLookImage(std::string name);

    std::any& userData() { return userData_; }
    const std::any& userData() const { return userData_; }
    void setUserData(std::any data) { userData_ = std::move(data); }

    // Listeners. Adding the same handler twice for one event keeps one.
    void onClick(EventHandler handler) { addEventListener(events::Click, std::move(handler)); }
    void offClick(const EventHandler& handler) { removeEventListener(events::Click, handler); }
    void addEventListener(std::string_view type, EventHandler handler);
    void removeEventListener(std::string_view type, const EventHandler& handler);
    bool hasEventListeners(std::string_view type) const;
    // Drops every handler of every event of this node (not of its children).
    void removeAllListeners();
    // Calls this node's own handlers for `type` (no bubbling). True when a
    // handler ran.
    bool dispatchEvent(std::string_view type, std::any data = {}, Node* initiator = nullptr);
    // Used by the toolkit while bubbling: runs the handlers with `ctx`.
    void invokeListeners(EventContext& ctx);

    // Dragging follows the touch `touchId` (or the newest touch when -1) until
    // it is lifted or stopDrag() is called; lifting it fires DragEnd here.
    void startDrag(int touchId = -1);
    void stopDrag();
    bool dragging() const;
    void requestFocus();

    // Frees the node and its subtree (see the class comment). Safe to call twice.
    void release();
    bool released() const { return released_; }

    // The package and component this node was created from (the outermost
    // created component for the nodes inside it), and the item URL it was
    // created by, which is its pool key in a list.
    const Package* package() const { return package_; }
    const std::string& resourceName() const { return resourceName_; }
    const std::string& resourceUrl() const { return resourceUrl_; }
    void setSource(const Package* package, std::string resourceName, std::string resourceUrl);

    // Every visible change of every node moves this counter, so a renderer can
    // redraw only when it moved.
    static uint64_t revision();
    // The revision of this node's own last visible change (its geometry, look,
    // content or children); a renderer compares it to repaint only what changed.
    uint64_t version() const { return version_; }
    // Moves with every change except of where it stands, its scale and its
    // alpha: two moments with the same content version and the same placement
    // look the same (a renderer keeps what a looping animation showed).
    uint64_t contentVersion() const { return contentVersion_; }

protected:
    explicit Node(Kind kind);
    void changed();
    // A change of placement only (position, scale, alpha).
    void moved();
    // Marks this node and all below as released and collects them.
    virtual void collectForRelease(std::vector<Node*>& out);
    // Children and pooled nodes call this on their container when they move,
    // resize or change visibility, so a list can lay itself out again.
    virtual void childGeometryChanged(Node*) {}
    friend class Component;
    friend class List;

private:
    Kind kind_;
    std::string name_;
    std::string objectName_;
    Component* parent_ = nullptr;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    Point pivot_{0, 0};
    bool pivotAsAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool draggable_ = false;
    bool released_ = false;
    int32_t sortingOrder_ = 0;
    uint64_t version_ = 0;
    uint64_t contentVersion_ = 0;
    Look look_;
    std::any userData_;
    std::vector<std::pair<std::string, EventHandler>> listeners_;
    const Package* package_ = nullptr;
    std::string resourceName_;
    std::string resourceUrl_;
};

}  // namespace tv::gui
