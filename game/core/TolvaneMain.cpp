/*
 * Brings the game up: onEnable sets the fight status and registers the tick, while start prepares
 * the gui root, loads the static tables and then opens the session through InOptUtils::SendStart.
 */
#include "game/core/TolvaneMain.h"

#include "game/core/GameNetwork.h"
#include "game/core/InOptUtils.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/log.h"
#include "platform/gui/root.h"

TolvaneMain::TolvaneMain() : Behaviour("TolvaneMain") {
    // The lambda holds a bare this, so the exposed method may be called only while this object
    // lives.
    exposeMethod("ggReceive", [this](const std::string& text) { ggReceive(text); });
}

void TolvaneMain::onEnable() {
    GameNetwork::fightStatus = 1;
    GameNetwork::RegisterTick();
}

void TolvaneMain::start() {
    auto& root = tv::gui::Root::inst();
    root.setContentScaleFactor(ManualWidth, ManualHeight, tv::gui::ScreenMatch::MatchWidthOrHeight);
    root.setDefaultFont(DefaultFont);
    // Runs before SendStart, so the tables are loaded by the time the session begins.
    LoadStaticData();
    GameNetwork::ClientGuId = "1";
    GameNetwork::IsConnected = true;
    InOptUtils::SendStart();
}

void TolvaneMain::ggReceive(const std::string& text) {
    // FIXME: the ad bridge (GGUtils::Receive) comes with the advertising
    // feature; until then the result is logged, never dropped silently.
    tv::engine::logf("ad result received, no ad bridge to take it yet: {}", text);
}

void TolvaneMain::LoadStaticData() {
    LoadStaticTables();
}
