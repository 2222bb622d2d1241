/*
 * Holds the current player and drives its saving. A repeating timer grants idle resources and then
 * saves, while a lifecycle event saves without granting; both end in SaveNow, which does nothing
 * until a player exists. Reset undoes the registration and clears the state.
 */
#include "game/core/GameNetwork.h"

#include <exception>

#include "game/core/OutOptUtils.h"
#include "game/player/DBUtils.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/gui/timers.h"

std::shared_ptr<::Player> GameNetwork::Player;
std::string GameNetwork::ClientGuId;
std::string GameNetwork::pid;
bool GameNetwork::IsConnected = false;
int GameNetwork::fightStatus = 0;
int GameNetwork::btnFightStatus = 0;

void GameNetwork::RegisterTick() {
    // A second registration would overwrite lifecycleListener_, and the first listener could then
    // no longer be removed.
    if (tickRegistered_) return;
    tickRegistered_ = true;
    // Repeats for the life of the process; a long frame fires it once.
    tv::gui::Timers::inst().add(TickSeconds, 0, tv::gui::TimerHandler(&GameNetwork::OnDongFu));
    lifecycleListener_ = tv::engine::addLifecycleListener([](tv::engine::LifecycleEvent event) {
        tv::engine::logf("saving before the game {}",
                         event == tv::engine::LifecycleEvent::Quit ? "quits" : "goes to the background");
        SaveNow();
    });
}

void GameNetwork::OnDongFu(const std::any&) {
    if (!Player) return;
    try {
        OutOptUtils::HandleResoureCreanted();
    } catch (const std::exception& error) {
        // One faulty screen must not stop every later save.
        tv::engine::logf("idle resources failed, saving anyway: {}", error.what());
    } catch (...) {
        tv::engine::logLine("idle resources failed with an unknown error, saving anyway");
    }
    // Saving comes after the grant so that the stored state includes what this tick paid.
    SaveNow();
}

void GameNetwork::SaveNow() {
    if (!Player) return;
    DBUtils::cd();
}

void GameNetwork::Reset() {
    // The timer is removed by a handler built from the same function, the listener by its stored
    // handle. Clearing the flag lets RegisterTick register again.
    if (tickRegistered_) {
        tv::gui::Timers::inst().remove(tv::gui::TimerHandler(&GameNetwork::OnDongFu));
        tv::engine::removeLifecycleListener(lifecycleListener_);
        tickRegistered_ = false;
    }
    Player.reset();
    ClientGuId.clear();
    pid.clear();
    IsConnected = false;
    fightStatus = 0;
    btnFightStatus = 0;
}
