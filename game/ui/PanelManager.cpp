#include "game/ui/PanelManager.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/gui/dispatch.h"
#include "platform/gui/timers.h"

std::string panel_detail::typeName(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

void PanelManager::Dispose(std::string_view name) {
    auto it = panels.find(std::string(name));
    if (it == panels.end()) return;
    std::unique_ptr<BasePanel> panel = std::move(it.value());
    panels.erase(it);
    // A disposed panel can no longer be the current one: the next Open would
    // otherwise close a freed panel.
    if (currShowPanel == panel.get()) currShowPanel = nullptr;
    panel->Dispose();
    // Its timers would call a freed object.
    tv::gui::Timers::inst().removeObject(panel.get());
    // Freed once the current event is over, as its own handler may be running.
    std::shared_ptr<BasePanel> doomed(std::move(panel));
    tv::gui::deferUntilDispatchEnds([doomed] {});
}

BasePanel* PanelManager::Find(std::string_view name) {
    auto it = panels.find(std::string(name));
    return it == panels.end() ? nullptr : it->second.get();
}

void PanelManager::Reset() {
    for (auto& [name, panel] : panels)
        tv::gui::Timers::inst().removeObject(panel.get());
    panels.clear();
    currShowPanel = nullptr;
}
