#pragma once
#include <string>

#include "game/state/MsgListenerMgr.h"
#include "game/ui/DragDropManagerEx.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RegisterScreens.h"
#include "game/ui/SaveWarningPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/sdk/ads.h"

// Forgets every panel, notice, advertising video and node, and unloads the packages, so a test
// starts (and leaves) with no screen at all. The registries go first: they hold
// views that Root::reset() frees. The requests stay wired to the screens, as
// the game scene wires them at start.
inline void ResetScreens() {
    PanelManager::Reset();
    PopupPanelManager::Reset();
    TextPanelMgr::Reset();
    SaveWarningPanel::Reset();
    DragDropManagerEx::Reset();
    tv::sdk::closeAdVideo();
    tv::gui::Root::reset();
    tv::gui::Package::removeAllPackages();
    RegisterScreenHooks();
}

// ResetScreens with no bus listener left and the shipped resources and package
// "Main" as the game loads them: where every screen test starts.
inline void ResetScreensOverShippedPackage() {
    ResetScreens();
    MsgListenerMgr::Reset();
    tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
    tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
}

// The text of the newest floating notice on screen, "<none>" when none shows.
inline std::string NewestNoticeText() {
    FlyTextPanel* notice = TextPanelMgr::Newest();
    return notice ? notice->view->require<tv::gui::TextField>("n1")->text() : "<none>";
}
