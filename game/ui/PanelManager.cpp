#include "game/ui/PanelManager.h"

void PanelManager::Dispose(std::string_view name) {
    panels.Dispose(name, [](BasePanel* panel) {
        // A disposed panel can no longer be the current one: the next Open
        // would otherwise close a freed panel.
        if (currShowPanel == panel) currShowPanel = nullptr;
    });
}

void PanelManager::Reset() {
    panels.Reset();
    currShowPanel = nullptr;
}
