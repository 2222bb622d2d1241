#pragma once
#include <any>
#include <string_view>
#include <vector>

#include "game/ui/BasePanel.h"
#include "game/ui/PanelRegistry.h"

// The full-screen panels: each class created and initialised once, on first
// use, and held for the rest of the run; at most one is current.
class PanelManager {
public:
    static inline PanelRegistry<BasePanel> panels;
    static inline BasePanel* currShowPanel = nullptr;

    template <class T>
    static T* Get() {
        return panels.Get<T>();
    }

    // Closes the current panel (itself too, when it is the one opened), then
    // shows T with para and makes it current.
    template <class T>
    static T* Open(const std::vector<std::any>& para = {}) {
        T* panel = Get<T>();
        if (currShowPanel) currShowPanel->Close();
        panel->Show(para);
        currShowPanel = panel;
        return panel;
    }

    // Removes the panel of that class name and disposes it; nothing when none.
    static void Dispose(std::string_view name);
    // The registered panel of that class name, or null (the console's paths).
    static BasePanel* Find(std::string_view name) { return panels.Find(name); }
    // Drops every panel without touching the views (tests, before the
    // toolkit's reset).
    static void Reset();
};
