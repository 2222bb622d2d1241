#pragma once
#include <any>
#include <string>

#include "platform/gui/event.h"

namespace tv::gui {
class Component;
class Node;
}  // namespace tv::gui

// The one drag agent of the game: a small label that follows the finger while
// something is dragged and, when the finger is lifted, hands the dragged value
// to the nearest object under it that handles "onDrop" (the event's data is
// the value, its initiator the object the drag started from). No screen starts
// a drag yet; the agent is ready for the first one that does.
class DragDropManagerEx {
public:
    static DragDropManagerEx& inst();
    // Forgets the agent (tests, before the toolkit frees every node).
    static void Reset();

    void StartDrag(tv::gui::Node* source, const std::string& text, std::any sourceData, int touchPointID);
    void Cancel();
    bool dragging() const;

    tv::gui::Component* agent() const { return _agent; }

private:
    DragDropManagerEx();
    void dragEnd(tv::gui::EventContext& context);

    static inline DragDropManagerEx* _inst = nullptr;
    tv::gui::Component* _agent = nullptr;
    std::any _sourceData;
    tv::gui::Node* _source = nullptr;
};
