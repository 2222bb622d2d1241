#include "game/ui/SaveWarningPanel.h"

#include <limits>
#include <memory>

#include "game/ui/SaveTransferPanel.h"
#include "platform/engine/host_services.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

namespace {
std::unique_ptr<SaveWarningPanel>& instance() {
    static std::unique_ptr<SaveWarningPanel> panel;
    return panel;
}
}  // namespace

tv::gui::Component* SaveWarningPanel::CreateView() {
    return tv::gui::Package::createObject("Main", "panel_savewarn");
}

void SaveWarningPanel::Init() {
    BaseFlyPanel::Init();
    if (!view)
        throw tv::gui::LookupError("ui package 'Main': no component 'panel_savewarn' for the save warning");
    tfText = view->require<tv::gui::TextField>("n1");
    // Where the save can leave the device, a tap on the warning exports it;
    // elsewhere the game stays playable under it.
    if (tv::engine::host::canHandOverFiles())
        view->onClick({this, &SaveWarningPanel::OnClick});
    else
        view->setTouchable(false);
    // Above the popups that open after it, below the drag agent.
    view->setSortingOrder(std::numeric_limits<int32_t>::max() - 1);
    view->setPosition(Left, Top);
}

void SaveWarningPanel::OnClick(tv::gui::EventContext&) {
    SaveCodePanel::Export();
}

void SaveWarningPanel::Set(const std::string& text) {
    auto& panel = instance();
    if (text.empty()) {
        if (panel && panel->IsOpen) panel->Close();
        return;
    }
    if (!panel) {
        panel = std::make_unique<SaveWarningPanel>();
        panel->Init();
    }
    panel->tfText->setText(text);
    if (!panel->IsOpen) panel->Show({});
}

SaveWarningPanel* SaveWarningPanel::Instance() {
    return instance().get();
}

void SaveWarningPanel::Reset() {
    instance().reset();
}
