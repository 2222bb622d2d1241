#pragma once
#include <tsl/ordered_map.h>
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/BasePopupPanel.h"
#include "game/ui/PanelManager.h"

// The popups: each class created once and held for the run, like the
// full-screen panels, but with no current one. Opening a popup shows it on top
// of everything (one already visible comes to the top); nothing else closes.
class PopupPanelManager {
public:
    // In the order of first opening, as every map of the game.
    static inline tsl::ordered_map<std::string, std::unique_ptr<BasePopupPanel>> popupPanels;

    template <class T>
    static T* Get() {
        static_assert(std::is_base_of_v<BasePopupPanel, T>, "PopupPanelManager holds popups");
        std::string key = PanelClassName<T>();
        auto it = popupPanels.find(key);
        if (it == popupPanels.end()) {
            auto panel = std::make_unique<T>();
            panel->Init();
            it = popupPanels.emplace(std::move(key), std::move(panel)).first;
        }
        return static_cast<T*>(it->second.get());
    }

    template <class T>
    static T* Open(const std::vector<std::any>& para = {}) {
        T* panel = Get<T>();
        panel->Show(para);
        return panel;
    }

    static void Dispose(std::string_view name);
    static BasePopupPanel* Find(std::string_view name);
    static void Reset();
};
