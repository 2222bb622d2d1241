#include "game/ui/BasePanel.h"

#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"

// The view belongs to the toolkit's tree and is freed by Dispose (or by the
// toolkit's reset), never by the destructor: a registry may drop a panel after
// the tree is gone.
BasePanel::~BasePanel() = default;

void BasePanel::Init() {
    tv::gui::Package::addPackage("Main");
    view = CreateView();
    if (view) view->center();
}

void BasePanel::Show(const std::vector<std::any>& /*para: the subclasses read it*/) {
    if (view) {
        tv::gui::Root::inst().addChild(view);
        IsVisible = true;
    }
}

void BasePanel::Close() {
    if (view) tv::gui::Root::inst().removeChild(view);
    IsVisible = false;
}

void BasePanel::Dispose() {
    if (IsVisible) Close();
    if (view) {
        view->release();
        view = nullptr;
    }
}
