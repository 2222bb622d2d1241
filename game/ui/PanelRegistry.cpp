/*
 * Holds the registry's work that needs no template: naming panel types and ending panels without
 * leaving callbacks to a freed object.
 */
#include "game/ui/PanelRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/gui/dispatch.h"
#include "platform/gui/timers.h"

std::string panel_detail::typeName(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    // __cxa_demangle allocates its result with malloc; on failure it is null, which free accepts.
    std::free(plain);
    return out;
}

void panel_detail::forgetTimersOf(const BasePanel* panel) {
    tv::gui::Timers::inst().removeObject(panel);
    tv::gui::removeDispatchObserversOf(panel);
}

void panel_detail::releaseLater(std::unique_ptr<BasePanel> panel) {
    panel->Dispose();
    forgetTimersOf(panel.get());
    std::shared_ptr<BasePanel> doomed(std::move(panel));
    // The lambda does nothing when run; its captured copy keeps the panel alive until the lambda
    // is destroyed.
    tv::gui::deferUntilDispatchEnds([doomed] {});
}
