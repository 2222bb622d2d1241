#include "game/ui/BasePopupPanel.h"

#include "platform/engine/log.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"
#include "platform/gui/transition.h"

void BasePopupPanel::Init() {
    BasePanel::Init();
    if (isClickClose() && view) view->onClick({this, &BasePopupPanel::OnPanelClick});
}

bool BasePopupPanel::isClickClose() {
    return showStatus;
}

void BasePopupPanel::OnPanelClick(tv::gui::EventContext& /*context*/) {
    if (!frame) {
        // Without a window every tap would count as outside, even one on the
        // popup's own buttons; keep the popup and say why.
        tv::engine::logf("ui: popup '{}' has no frame; an outside tap cannot be told apart",
                         view ? view->debugPath() : std::string("?"));
        return;
    }
    // Asks the path the tap started on, so a list refilled by an earlier
    // handler of this same tap still counts as inside the window.
    if (tv::gui::Root::inst().touchTargetWithin(frame)) return;
    Close();
}

void BasePopupPanel::Close() {
    if (!closeTransition) {
        BasePanel::Close();
        return;
    }
    closeTransition->play({this, &BasePopupPanel::OnComplete});
}

void BasePopupPanel::OnComplete() {
    BasePanel::Close();
}
