/*
 * Looks up, disposes and clears popups by class name; a disposed popup loses its timers at once
 * but is freed only after the current dispatch.
 */
#include "game/ui/PopupPanelManager.h"

#include "platform/gui/dispatch.h"
#include "platform/gui/timers.h"

void PopupPanelManager::Dispose(std::string_view name) {
    auto it = popupPanels.find(std::string(name));
    if (it == popupPanels.end()) return;
    std::unique_ptr<BasePopupPanel> panel = std::move(it.value());
    // The entry goes before Dispose runs, so a lookup made meanwhile no longer finds this popup.
    popupPanels.erase(it);
    panel->Dispose();
    tv::gui::Timers::inst().removeObject(panel.get());
    std::shared_ptr<BasePopupPanel> doomed(std::move(panel));
    tv::gui::deferUntilDispatchEnds([doomed] {});
}

BasePopupPanel* PopupPanelManager::Find(std::string_view name) {
    auto it = popupPanels.find(std::string(name));
    return it == popupPanels.end() ? nullptr : it->second.get();
}

void PopupPanelManager::Reset() {
    for (auto& [name, panel] : popupPanels)
        tv::gui::Timers::inst().removeObject(panel.get());
    popupPanels.clear();
}
