// The root's input side: hit testing, touches and clicks, scrolling, typing
// and dragging.
#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/sound.h"
#include "platform/gui/button.h"
#include "platform/gui/dispatch.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace tv::gui {

// ---- hit testing -------------------------------------------------------

namespace {
// Takes the point in the parent's space and converts it at each level down. Children are tried in
// reverse draw order, so what is drawn on top wins. A hidden, untouchable or released node hides
// its whole subtree from touches.
Node* hitNode(Node* node, Point parentPoint) {
    if (!node->visible() || !node->touchable() || node->released()) return nullptr;
    Point local = node->parentToLocal(parentPoint);
    // The far edges are outside: a node 100 wide takes x from 0 to just under 100, so two nodes
    // side by side never both claim the shared edge.
    bool inside = local.x >= 0 && local.y >= 0 && local.x < node->width() && local.y < node->height();
    if (Component* com = node->asComponent()) {
        // Without clipping the walk goes on, because children may stick out of the component and
        // still be hit.
        if (com->clipsChildren() && !inside) return nullptr;
        Point off = com->childOffset();
        Point childSpace{local.x - off.x, local.y - off.y};
        auto order = com->drawOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (Node* hit = hitNode(*it, childSpace)) return hit;
        // Where a component is not opaque, its empty area lets the touch through to whatever is
        // drawn below it.
        return inside && com->opaque() ? node : nullptr;
    }
    return inside ? node : nullptr;
}
}  // namespace

// Falls back to the root itself, so callers get a node even for a point that hits nothing.
Node* Root::hitTest(Point p) {
    if (Node* hit = hitNode(this, p)) return hit;
    return this;
}

// An id that has no entry gets the latest position of any finger.
Point Root::touchPosition(int touchId) const {
    auto it = touches_.find(touchId);
    return it != touches_.end() ? it->second.pos : lastTouchPos_;
}

// Creates the entry on first use. touchUp leaves it in place, so the position of a lifted finger
// can still be asked for.
Root::Touch& Root::touch(int id) {
    Touch& t = touches_[id];
    t.id = id;
    return t;
}

// Acts on the nearest button at or above the target. A null target does nothing, which touchMove
// and touchUp rely on once a drag or scroll has cleared downTarget.
void Root::setPressed(Node* target, bool pressed) {
    for (Node* n = target; n; n = n->parent())
        if (Button* b = n->asButton()) {
            b->setPressed(pressed);
            return;
        }
}

void Root::setFocus(Node* node) {
    if (node == focus_) return;
    // Stored before the event, so a FocusIn handler already sees the new focus. The node that
    // loses the focus is not told.
    focus_ = node;
    changed();
    if (node) node->dispatchEvent(events::FocusIn);
}

// ---- touches -------------------------------------------------------------

void Root::touchDown(int touchId, float x, float y) {
    DispatchScope scope;
    Touch& t = touch(touchId);
    t.pos = t.downPos = {x, y};
    lastTouchPos_ = t.pos;
    t.down = true;
    t.scrolling = false;
    Node* target = hitTest(t.pos);
    touchTarget_ = target;
    t.downTarget = target;
    t.dragCandidate = nullptr;
    t.scrollList = nullptr;
    // The nearest draggable node and the nearest scrollable list are picked independently. A
    // draggable row in a list sets both, and touchMove then tries the drag first.
    for (Node* n = target; n; n = n->parent()) {
        if (!t.dragCandidate && n->draggable()) t.dragCandidate = n;
        // A list whose content fits is passed over, so an outer list can take the gesture.
        if (List* l = n->asList(); l && !t.scrollList && l->scrollEnabled() && l->maxScrollY() > 0) {
            t.scrollList = l;
            t.scrollStart = l->scrollY();
        }
    }
    setPressed(target, true);
    // A tap on a text input focuses it; a tap elsewhere leaves typing.
    if (TextInput* input = target ? target->asTextInput() : nullptr)
        setFocus(input);
    else if (focus_ && focus_->asTextInput())
        setFocus(nullptr);
}

void Root::touchMove(int touchId, float x, float y) {
    DispatchScope scope;
    Touch& t = touch(touchId);
    Point prev = t.pos;
    t.pos = {x, y};
    lastTouchPos_ = t.pos;
    if (dragNode_ && dragTouchId_ == touchId) {
        // The node keeps the offset it had from the finger.
        Component* parent = dragNode_->parent();
        // Both points go through the parent's space, so the difference is in the units that
        // setPosition works in.
        Point a = parent ? parent->rootToLocal(prev) : prev;
        Point b = parent ? parent->rootToLocal(t.pos) : t.pos;
        dragNode_->setPosition(dragNode_->x() + (b.x - a.x), dragNode_->y() + (b.y - a.y));
        return;
    }
    // A move without a press only updates the position.
    if (!t.down) return;
    float dx = t.pos.x - t.downPos.x;
    float dy = t.pos.y - t.downPos.y;
    // Each axis is tested alone, and a move of exactly kDragThreshold does not count yet.
    bool far = std::abs(dx) > kDragThreshold || std::abs(dy) > kDragThreshold;
    if (t.dragCandidate && far && !dragNode_) {
        Node* n = t.dragCandidate;
        // Cleared before the handler runs, so one press starts at most one drag. Clearing
        // downTarget below keeps touchUp from clicking.
        t.dragCandidate = nullptr;
        setPressed(t.downTarget, false);
        t.downTarget = nullptr;
        startDrag(n, touchId);
        n->dispatchEvent(events::DragStart);
        // The DragStart handler may have stopped this drag or started another. If not, the node
        // catches up on the whole way since the press; later moves add only their own step.
        if (dragNode_ == n) {
            Component* parent = n->parent();
            Point a = parent ? parent->rootToLocal(t.downPos) : t.downPos;
            Point b = parent ? parent->rootToLocal(t.pos) : t.pos;
            n->setPosition(n->x() + (b.x - a.x), n->y() + (b.y - a.y));
        }
        return;
    }
    // Only vertical movement starts a scroll. Once started, it follows the finger even back inside
    // the threshold.
    if (t.scrollList && (t.scrolling || std::abs(dy) > kDragThreshold)) {
        if (!t.scrolling) {
            t.scrolling = true;
            setPressed(t.downTarget, false);
            t.downTarget = nullptr;  // a scroll never clicks
        }
        // Counted from the press, not from the last move: with scrollStart 100 and the finger 30
        // higher, dy is -30 and the list goes to 130.
        t.scrollList->setScrollY(t.scrollStart - dy);
        return;
    }
    // A held button looks pushed only while the finger is over it.
    if (t.downTarget) {
        Node* over = hitTest(t.pos);
        const Component* c = t.downTarget->asComponent();
        setPressed(t.downTarget, over == t.downTarget || (c && c->isAncestorOf(over)));
    }
}

void Root::touchUp(int touchId, float x, float y) {
    DispatchScope scope;
    Touch& t = touch(touchId);
    t.pos = {x, y};
    lastTouchPos_ = t.pos;
    bool wasDown = t.down;
    t.down = false;
    Node* downTarget = t.downTarget;
    // The gesture is reset before any handler runs; the local copy carries the pressed node on to
    // the click test.
    t.downTarget = nullptr;
    t.dragCandidate = nullptr;
    t.scrollList = nullptr;
    setPressed(downTarget, false);
    if (dragNode_ && dragTouchId_ == touchId) {
        // Ending a drag uses up the touch, so no click follows.
        endDrag(t.pos);
        return;
    }
    // downTarget is null after a scroll or a started drag, and then nothing is clicked.
    if (!wasDown || !downTarget) return;
    Node* upTarget = hitTest(t.pos);
    touchTarget_ = upTarget;
    auto within = [&](const Node* n) {
        const Component* c = n->asComponent();
        return upTarget == n || (c && c->isAncestorOf(upTarget));
    };
    if (within(downTarget)) {
        // The click starts at the node under the lifted finger, which may lie deeper than the
        // pressed one, and bubbles up through it.
        bubbleClick(upTarget, touchId);
        return;
    }
    // A finger that slid from a label of a button onto the button's own
    // face still presses that button.
    for (Node* n = downTarget->parent(); n; n = n->parent())
        if (n->asButton()) {
            // Only the nearest enclosing button is considered; an outer button is not tried if the
            // finger left this one.
            if (within(n)) bubbleClick(n, touchId);
            return;
        }
}

void Root::bubbleClick(Node* target, int touchId) {
    // The path is taken before any handler runs, so a handler that removes or
    // releases an object on it (a list refilled under the finger) neither
    // breaks the walk nor hides the click from the ancestors.
    std::vector<Node*> path;
    for (Node* n = target; n; n = n->parent())
        path.push_back(n);
    // Restored however the walk ends (a click from inside a click, a handler
    // that throws).
    struct RestorePath {
        std::vector<Node*>& slot;
        // The path of the enclosing click, empty for the outermost one. The exchange copies path,
        // so the loops below walk a local list that a nested click cannot change.
        std::vector<Node*> outer;
        ~RestorePath() { slot = std::move(outer); }
    } restore{clickPath_, std::exchange(clickPath_, path)};
    // A press on a button or a list's row is heard before its handlers run,
    // so the sound of what it does (a fight, a sign-in) comes after.
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i]->asButton() || (path[i]->asList() && i > 0)) {
            // At most one sound per click. A tap on a list's own empty area makes none for that
            // list, since the list is then at index 0.
            engine::sound::play(engine::sound::Effect::Tap);
            break;
        }
    // One context serves the whole path, so a stop requested by one handler is seen by the check
    // after it.
    EventContext ctx;
    ctx.type = std::string(events::Click);
    ctx.initiator = target;
    ctx.touchId = touchId;
    for (size_t i = 0; i < path.size(); ++i) {
        Node* n = path[i];
        if (n->released()) continue;
        // The previous node on the path is the list's row only if it is still its direct child at
        // this moment. The list hears of the row before its own listeners run.
        if (List* list = n->asList(); list && i > 0 && path[i - 1]->parent() == list)
            list->itemClicked(path[i - 1], ctx);
        n->invokeListeners(ctx);
        if (ctx.propagationStopped()) break;
    }
}

bool Root::touchTargetWithin(const Node* ancestor) const {
    if (!ancestor || !touchTarget_) return false;
    // During a click the saved path answers instead of the tree, so a handler that has already
    // removed the touched row still gets the right result.
    if (!clickPath_.empty())
        return std::find(clickPath_.begin(), clickPath_.end(), ancestor) != clickPath_.end();
    if (touchTarget_ == ancestor) return true;
    const Component* c = const_cast<Node*>(ancestor)->asComponent();
    return c && c->isAncestorOf(touchTarget_);
}

// A click made by code, with touch id -1. The node must be on stage and visible through all its
// ancestors, but touchable is not tested. True means the click was sent, not that a handler heard
// it.
bool Root::click(Node* node) {
    if (!node || node->released() || !node->onStage()) return false;
    for (Node* n = node; n; n = n->parent())
        if (!n->visible()) return false;
    DispatchScope scope;
    touchTarget_ = node;
    bubbleClick(node, -1);
    return true;
}

bool Root::clickItem(List* list, int index) {
    if (!list) return false;
    return click(list->getChildAt(index));
}

void Root::wheel(float x, float y, float dy) {
    DispatchScope scope;
    for (Node* n = hitTest({x, y}); n; n = n->parent())
        if (List* l = n->asList(); l && l->scrollEnabled() && l->maxScrollY() > 0) {
            // The nearest list with room to scroll takes the wheel even when it is already at its
            // end; the outer list does not move.
            l->setScrollY(l->scrollY() + dy);
            return;
        }
}

void Root::typeText(std::string_view utf8) {
    DispatchScope scope;
    if (TextInput* input = focus_ ? focus_->asTextInput() : nullptr) input->insertText(utf8);
}

void Root::typeBackspace() {
    DispatchScope scope;
    if (TextInput* input = focus_ ? focus_->asTextInput() : nullptr) input->deleteBackward();
}

// Keys go to the focus while it is on stage and visible, else to the topmost visible, touchable
// child of the root.
Node* Root::keyTarget() const {
    if (focus_ && focus_->onStage() && focus_->visible()) return focus_;
    const auto order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->visible() && (*it)->touchable() && !(*it)->released()) return *it;
    return nullptr;
}

bool Root::keyDown(Key key) {
    DispatchScope scope;
    Node* target = keyTarget();
    std::vector<Node*> path;
    for (Node* n = target; n; n = n->parent())
        path.push_back(n);
    EventContext ctx;
    ctx.type = std::string(events::KeyDown);
    ctx.initiator = target;
    ctx.data = key;
    bool heard = false;
    for (Node* n : path) {
        if (n->released() || !n->hasEventListeners(events::KeyDown)) continue;
        // Set before the call, so the result says that a listener was there, not that it used the
        // key.
        heard = true;
        n->invokeListeners(ctx);
        if (ctx.propagationStopped()) break;
    }
    return heard;
}

// ---- drag ----------------------------------------------------------------

void Root::startDrag(Node* node, int touchId) {
    if (!node || node->released()) return;
    // A negative id means the caller does not know the finger: the last pressed one found is used,
    // or 0 when none is down.
    if (touchId < 0) {
        touchId = 0;
        for (auto& [id, t] : touches_)
            if (t.down) touchId = id;
    }
    // A drag already running is replaced without a DragEnd for its node.
    dragNode_ = node;
    dragTouchId_ = touchId;
    changed();
}

// Cancels without a DragEnd event, and does nothing unless this very node is being dragged.
void Root::stopDrag(Node* node) {
    if (dragNode_ == node) {
        dragNode_ = nullptr;
        dragTouchId_ = -1;
    }
}

void Root::endDrag(Point at) {
    Node* node = dragNode_;
    // Cleared before the event, so a DragEnd handler may start a new drag.
    dragNode_ = nullptr;
    dragTouchId_ = -1;
    // The drop target is what lies under the finger; the dragged node is
    // usually untouchable so it does not hide it.
    touchTarget_ = hitTest(at);
    engine::guardEvent(fmt::format("drag end of {}", node->debugPath()),
                       [&] { node->dispatchEvent(events::DragEnd); });
}

}  // namespace tv::gui
