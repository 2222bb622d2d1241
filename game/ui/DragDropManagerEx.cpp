/*
 * Carries one value from the start of a drag to the object it is dropped on. StartDrag stores the
 * value and its source and puts the agent on the root; when the drag ends, dragEnd takes the agent
 * off again and offers the value upwards from the touched node. Whether the agent has a parent is
 * the only record of a drag in progress, so StartDrag, Cancel and dragEnd each test it before they
 * act.
 */
#include "game/ui/DragDropManagerEx.h"

#include <cstdint>
#include <limits>

#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace {

constexpr float kAgentSize = 100;
// The agent sits below the finger so the finger does not hide its label.
constexpr float kFingerOffsetY = 22;

}  // namespace

DragDropManagerEx& DragDropManagerEx::inst() {
    if (!_inst) _inst = new DragDropManagerEx();
    return *_inst;
}

void DragDropManagerEx::Reset() {
    if (!_inst) return;
    // With the root already gone the agent is left alone and only the manager is deleted; the next
    // inst() builds a fresh one.
    if (_inst->_agent && tv::gui::Root::exists()) {
        _inst->_agent->stopDrag();
        _inst->_agent->release();
    }
    delete _inst;
    _inst = nullptr;
}

DragDropManagerEx::DragDropManagerEx() {
    tv::gui::Package::addPackage("Main");
    _agent = tv::gui::Package::createObjectChecked("Main", "text_drag");
    _agent->setName("DragDropAgent");
    // Untouchable, so the object under the finger is found through it.
    _agent->setTouchable(false);
    _agent->setDraggable(true);
    _agent->setSize(kAgentSize, kAgentSize);
    _agent->setPivot(0.5f, 0.5f, true);
    _agent->setSortingOrder(std::numeric_limits<int32_t>::max());
    _agent->addEventListener(tv::gui::events::DragEnd, {this, &DragDropManagerEx::dragEnd});
}

bool DragDropManagerEx::dragging() const {
    return _agent->parent() != nullptr;
}

void DragDropManagerEx::StartDrag(tv::gui::Node* source, const std::string& text, std::any sourceData,
                                  int touchPointID) {
    if (dragging()) return;
    _sourceData = std::move(sourceData);
    _source = source;
    if (tv::gui::TextField* label = _agent->getChildAt(0)->asTextField()) label->setText(text);
    tv::gui::Root& root = tv::gui::Root::inst();
    root.addChild(_agent);
    // The touch is converted to the root's own coordinates because the agent is its child: a
    // finger at local (200, 300) puts the agent at (200, 322).
    const tv::gui::Point at = root.rootToLocal(root.touchPosition(touchPointID));
    _agent->setPosition(at.x, at.y + kFingerOffsetY);
    _agent->startDrag(touchPointID);
}

void DragDropManagerEx::Cancel() {
    if (!dragging()) return;
    _agent->stopDrag();
    tv::gui::Root::inst().removeChild(_agent);
    _sourceData.reset();
}

void DragDropManagerEx::dragEnd(tv::gui::EventContext&) {
    if (!dragging()) return;
    tv::gui::Root& root = tv::gui::Root::inst();
    root.removeChild(_agent);
    // The agent is off the root and both fields are emptied before the event goes out, so a Drop
    // handler can itself call StartDrag without being refused or having its new value cleared.
    std::any value = std::move(_sourceData);
    _sourceData.reset();
    tv::gui::Node* source = _source;
    _source = nullptr;
    for (tv::gui::Node* node = root.touchTarget(); node; node = node->parent()) {
        if (!node->hasEventListeners(tv::gui::events::Drop)) continue;
        node->requestFocus();
        node->dispatchEvent(tv::gui::events::Drop, std::move(value), source);
        // The value has been moved into the event, so the walk must end at the first node that
        // listens; if none does, the value dies with this call.
        return;
    }
}
