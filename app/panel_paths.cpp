/*
 * Looks up a panel's view node by name, and lists the names the panel registries hold. Fixed names
 * are tried first, then panels, then popups; a null result means there is no view to give under
 * that name at the moment.
 */
#include <string>

#include "app/console.h"
#include "game/scene/AdTestCanvas.h"
#include "game/ui/BasePanel.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/SaveWarningPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/component.h"
#include "platform/sdk/video_overlay.h"

namespace tv::app {

gui::Node* panelRootByName(std::string_view name) {
    if (name == "notice") {
        FlyTextPanel* notice = TextPanelMgr::Newest();
        return notice ? notice->view : nullptr;
    }
    // The warning that saves fail, once it has been up (taken down, it is
    // not shown).
    if (name == "savewarning") {
        SaveWarningPanel* warning = SaveWarningPanel::Instance();
        return warning ? warning->view : nullptr;
    }
    if (name == AdTestCanvas::RootName) return AdTestCanvas::View();
    // The advertising video lies over every panel, outside their registries.
    if (name == "advideo") return sdk::videoOverlayNode();
    // Panels win over popups: if both held the same name, the popup could not be reached here. A
    // found panel's view is returned as it is, even when null.
    if (BasePanel* panel = PanelManager::Find(name)) return panel->view;
    if (BasePopupPanel* popup = PopupPanelManager::Find(name)) return popup->view;
    return nullptr;
}

std::string registeredPanelNames() {
    std::string names;
    auto add = [&](const std::string& n) {
        if (!names.empty()) names += ", ";
        names += n;
    };
    // Panels come first, then popups, in the order their containers iterate; two entries A and B
    // give "A, B".
    for (const auto& [n, p] : PanelManager::panels)
        add(n);
    for (const auto& [n, p] : PopupPanelManager::popupPanels)
        add(n);
    if (AdTestCanvas::View()) add(AdTestCanvas::RootName);
    return names.empty() ? "none yet" : names;
}

}  // namespace tv::app
