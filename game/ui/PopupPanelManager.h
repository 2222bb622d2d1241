#pragma once
#include <any>
#include <string_view>
#include <vector>

#include "game/ui/BasePopupPanel.h"
#include "game/ui/PanelRegistry.h"

// The popups: each class created once and held for the run, like the
// full-screen panels, but with no current one. Opening a popup shows it on top
// of everything (one already visible comes to the top); nothing else closes.
class PopupPanelManager {
public:
    static inline PanelRegistry<BasePopupPanel> popupPanels;

    template <class T>
    static T* Get() {
        return popupPanels.Get<T>();
    }

    template <class T>
    static T* Open(const std::vector<std::any>& para = {}) {
        T* panel = Get<T>();
        panel->Show(para);
        return panel;
    }

    static void Dispose(std::string_view name) { popupPanels.Dispose(name); }
    static BasePopupPanel* Find(std::string_view name) { return popupPanels.Find(name); }
    static void Reset() { popupPanels.Reset(); }
};
