#pragma once
#include "game/ui/DragDropManagerEx.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RegisterScreens.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/sdk/ads.h"

// Forgets every panel, notice, advertising video and node, and unloads the packages, so a test
// starts (and leaves) with no screen at all. The registries go first: they hold
// views that Root::reset() frees. The requests stay wired to the screens, as
// the game scene wires them at start.
inline void ResetScreens() {
    PanelManager::Reset();
    PopupPanelManager::Reset();
    TextPanelMgr::Reset();
    DragDropManagerEx::Reset();
    tv::sdk::closeAdVideo();
    tv::gui::Root::reset();
    tv::gui::Package::removeAllPackages();
    RegisterScreenHooks();
}
