#pragma once
#include "game/ui/BasePanel.h"
#include "platform/gui/event.h"

namespace tv::gui {
class Transition;
}

// A panel shown over the current full-screen panel. Its view covers the whole
// screen (a touchable backdrop under its window), so a tap outside the window
// reaches the view's own click handler and never the screen beneath: while
// showStatus is true that tap closes the popup. The concrete popup sets
// `frame` to its window child in its own Init, after the base Init.
class BasePopupPanel : public BasePanel {
public:
    tv::gui::Component* frame = nullptr;
    // A popup that must not close on an outside tap sets this to false before
    // it calls the base Init.
    bool showStatus = true;
    tv::gui::Transition* closeTransition = nullptr;

    void Init() override;
    void Close() override;
    virtual bool isClickClose();

    // Click handler of the whole view: closes unless the touch landed on the
    // frame or inside it.
    void OnPanelClick(tv::gui::EventContext& context);
    // Completion of closeTransition: the plain close.
    void OnComplete();
};
