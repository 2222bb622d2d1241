/*
 * Init makes the overlay's view, Show and Close put it on the root and take it off, and Dispose
 * releases it.
 */
#include "game/ui/BaseFlyPanel.h"

#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"

BaseFlyPanel::~BaseFlyPanel() = default;

void BaseFlyPanel::Init() {
    tv::gui::Package::addPackage("Main");
    view = CreateView();
}

void BaseFlyPanel::Show(const std::vector<std::any>& /*para*/) {
    if (view) {
        tv::gui::Root::inst().addChild(view);
        IsOpen = true;
    }
}

void BaseFlyPanel::Close() {
    if (view) {
        tv::gui::Root::inst().removeChild(view);
        IsOpen = false;
    }
}

void BaseFlyPanel::Dispose() {
    if (!view) return;
    if (IsOpen) Close();
    view->release();
    // Nulling the view turns later Show, Close and Dispose calls into no-ops.
    view = nullptr;
}
