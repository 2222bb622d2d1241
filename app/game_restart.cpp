/*
 * Drops the process-wide state a finished game leaves behind, and counts the registrations a start
 * makes, so that two starts can be compared. forgetQuitGame works by side effect on static
 * registries and takes no arguments; takeCensus only reads and changes nothing.
 */
#include "app/game_restart.h"

#include <fmt/format.h>

#include "game/data/TolvaneTables.h"
#include "game/scene/GGMode.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/DragDropManagerEx.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/SaveWarningPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/settings.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/sdk/ads.h"

namespace tv::app {

void forgetQuitGame() {
    // The registries first: they hold views that the root's reset frees.
    PanelManager::Reset();
    PopupPanelManager::Reset();
    TextPanelMgr::Reset();
    SaveWarningPanel::Reset();
    DragDropManagerEx::Reset();
    sdk::resetAds();
    gui::Root::reset();
    gui::Package::removeAllPackages();
    MsgListenerMgr::Reset();
    ClearStaticTables();
    GGMode::ResetClassValues();
    // The player, the tick and its lifecycle listener, the save's health.
    GameNetwork::Reset();
    engine::clearLifecycleListeners();
}

// The counts are read live at the call, so two starts compare fairly only when both censuses are
// taken at the same point of the start.
GameCensus takeCensus() {
    GameCensus census;
    census.timers = gui::Timers::inst().count();
    census.lifecycleListeners = engine::lifecycleListenerCount();
    census.settingsListeners = engine::settings::listenerCount();
    census.busListeners = MsgListenerMgr::TotalListenerCount();
    census.tick = GameNetwork::TickRegistered();
    return census;
}

std::string GameCensus::json() const {
    // Doubled braces are fmt's escape for literal ones, and the bool prints as true or false
    // unquoted, so the text is valid JSON, ending for example in "tick":true}.
    return fmt::format(R"({{"timers":{},"lifecycleListeners":{},"settingsListeners":{},"busListeners":{},"tick":{}}})",
                       timers, lifecycleListeners, settingsListeners, busListeners, tick);
}

}  // namespace tv::app
