/*
 * Connects the 20-second timer and the application's lifecycle events to the save and the
 * play-time clock, and builds the one function that undoes it all. Either event may come before a
 * player exists, hence the null checks.
 */
#include "game/core/SaveHealth.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/gui/timers.h"

void GameNetwork::RegisterTick() {
    if (unregisterTick_) return;
    // Repeats for the life of the process; a long frame fires it once.
    tv::gui::Timers::inst().add(TickSeconds, 0, tv::gui::TimerHandler(&GameNetwork::OnDongFu));
    SaveHealth::Watch();
    int listener = tv::engine::addLifecycleListener([](tv::engine::LifecycleEvent event) {
        const int64_t now = tv::engine::clock().nowMicros();
        // Time in the background is not time played.
        if (event == tv::engine::LifecycleEvent::Foreground) {
            if (Player) Player->stats.Resume(now);
            return;
        }
        // SavesHeld() only picks the wording here; SaveNow() is called either way and itself does
        // nothing while saves are held.
        tv::engine::logf("{} before the game {}", SavesHeld() ? "not saving (the start-up failed)" : "saving",
                         event == tv::engine::LifecycleEvent::Quit ? "quits" : "goes to the background");
        SaveNow();
        if (Player) Player->stats.Pause(now);
    });
    // Also serves as the registered flag tested on entry; the listener id is captured by value
    // because the local is gone by then.
    unregisterTick_ = [listener] {
        tv::gui::Timers::inst().remove(tv::gui::TimerHandler(&GameNetwork::OnDongFu));
        tv::engine::removeLifecycleListener(listener);
        SaveHealth::Reset();
    };
}
