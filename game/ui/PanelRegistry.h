#pragma once
#include <tsl/ordered_map.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/ui/BasePanel.h"

namespace panel_detail {
// The demangled type name, for panel classes that do not spell it out.
std::string typeName(const char* mangled);
// Ends a panel taken out of its registry: Dispose() now, its timers removed at
// once (they would call a freed object), the object itself freed when the
// current event is over, as its own handler may be running.
void releaseLater(std::unique_ptr<BasePanel> panel);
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

// The panels of one kind by class name, in the order of first opening (as
// every map of the game): each class created and initialised once, on first
// use, and held until it is disposed. PanelManager and PopupPanelManager each
// keep one; what "open" means (a current panel or none) stays with them.
template <class Base>
class PanelRegistry {
public:
    using Map = tsl::ordered_map<std::string, std::unique_ptr<Base>>;

    template <class T>
    T* Get() {
        static_assert(std::is_base_of_v<Base, T>, "this registry holds another kind of panel");
        std::string key = PanelClassName<T>();
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            auto panel = std::make_unique<T>();
            panel->Init();
            it = entries_.emplace(std::move(key), std::move(panel)).first;
        }
        return static_cast<T*>(it->second.get());
    }

    // The registered panel of that class name, or null.
    Base* Find(std::string_view name) const {
        auto it = entries_.find(std::string(name));
        return it == entries_.end() ? nullptr : it->second.get();
    }

    // Removes the panel of that class name and disposes it; nothing when none.
    // `forget` runs first, while the panel still exists, so an owner can drop
    // its own pointers to it.
    void Dispose(std::string_view name, const std::function<void(Base*)>& forget = {}) {
        auto it = entries_.find(std::string(name));
        if (it == entries_.end()) return;
        std::unique_ptr<Base> panel = std::move(it.value());
        entries_.erase(it);
        if (forget) forget(panel.get());
        panel_detail::releaseLater(std::move(panel));
    }

    // Drops every panel without touching the views (tests, before the
    // toolkit's reset).
    void Reset();

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }

private:
    Map entries_;
};

namespace panel_detail {
void forgetTimersOf(const BasePanel* panel);
}  // namespace panel_detail

template <class Base>
void PanelRegistry<Base>::Reset() {
    for (const auto& [name, panel] : entries_)
        panel_detail::forgetTimersOf(panel.get());
    entries_.clear();
}
