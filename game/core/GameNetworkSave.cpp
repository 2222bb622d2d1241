#include "game/state/GameNetwork.h"

#include <exception>

#include "game/core/OutOptUtils.h"
#include "game/core/SaveHealth.h"
#include "game/core/TimeAway.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/SaveBackups.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

void GameNetwork::OnDongFu(const std::any&) {
    if (!Player || savesHeld_) return;
    try {
        OutOptUtils::HandleResoureCreanted();
    } catch (const std::exception& error) {
        // One faulty screen must not stop every later save.
        tv::engine::logf("idle resources failed, saving anyway: {}", error.what());
    } catch (...) {
        tv::engine::logLine("idle resources failed with an unknown error, saving anyway");
    }
    try {
        SaveNow();
    } catch (const tv::engine::StoreError&) {
        // The store refused it and SaveHealth has told the player; the last
        // good save is whole, and the next tick tries again.
    }
}

void GameNetwork::SaveNow() {
    if (!Player) return;
    if (savesHeld_) {
        tv::engine::logLine("save skipped: the start-up did not finish");
        return;
    }
    // The first save of a date is kept aside as that date's backup too; the
    // statistics and the save's time (what the next start pays time away
    // from) go in the same transaction, apart from the seven keys.
    Player->stats.Mark(tv::engine::clock().nowMicros());
    tv::engine::prefs().batch([] {
        SaveBackups::SaveWithDaily(*Player);
        if (Player->statsRead) PlayStats::Store(Player->stats);
        TimeAway::MarkSaved();
    });
    // The writers' own flushes wait for the outer transaction; the log is
    // checkpointed once it has committed, as a save on its own would be.
    tv::engine::prefs().flush();
    if (!DBUtils::WritesHeld()) SaveHealth::PlayerSaved();
}

void GameNetwork::Reset() {
    if (unregisterTick_) {
        unregisterTick_();
        unregisterTick_ = nullptr;
    }
    Player.reset();
    ClientGuId.clear();
    pid.clear();
    IsConnected = false;
    fightStatus = 0;
    btnFightStatus = 0;
    savesHeld_ = false;
    SaveHealth::Reset();
}
