#pragma once
#include <tsl/ordered_map.h>
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/ui/BasePanel.h"

namespace panel_detail {
// The demangled type name, for panel classes that do not spell it out.
std::string typeName(const char* mangled);
}  // namespace panel_detail

// The registry key of a panel class: its class name as text ("MainPanel").
// A class may state it as `static constexpr const char* ClassName`; otherwise
// it is read from the type.
template <class T>
std::string PanelClassName() {
    if constexpr (requires { T::ClassName; })
        return std::string(T::ClassName);
    else
        return panel_detail::typeName(typeid(T).name());
}

// The full-screen panels: each class created and initialised once, on first
// use, and held for the rest of the run; at most one is current.
class PanelManager {
public:
    // In the order of first opening, as every map of the game.
    static inline tsl::ordered_map<std::string, std::unique_ptr<BasePanel>> panels;
    static inline BasePanel* currShowPanel = nullptr;

    template <class T>
    static T* Get() {
        static_assert(std::is_base_of_v<BasePanel, T>, "PanelManager holds full-screen panels");
        std::string key = PanelClassName<T>();
        auto it = panels.find(key);
        if (it == panels.end()) {
            auto panel = std::make_unique<T>();
            panel->Init();
            it = panels.emplace(std::move(key), std::move(panel)).first;
        }
        return static_cast<T*>(it->second.get());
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
    static BasePanel* Find(std::string_view name);
    // Drops every panel without touching the views (tests, before the
    // toolkit's reset).
    static void Reset();
};
