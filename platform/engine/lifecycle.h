#pragma once
#include <cstddef>
#include <functional>

namespace tv::engine {

// The application's own lifecycle, as the game needs to hear it: going to the
// background (a phone's pause, a minimised window) and quitting (closing the
// window, SIGTERM, the back key), and coming back to the front after the
// background. The app loop notifies; the game listens so it can save before the
// process ends, and the audio so it is silent while nobody plays.
enum class LifecycleEvent { Background, Foreground, Quit };

using LifecycleListener = std::function<void(LifecycleEvent)>;

// Returns an id for removal. Listeners run in the order they were added.
int addLifecycleListener(LifecycleListener listener);
void removeLifecycleListener(int id);
// Calls every listener; one that throws is logged and the rest still run.
void notifyLifecycle(LifecycleEvent event);
void clearLifecycleListeners();
// How many listeners there are (a restart must leave as many as a first start).
size_t lifecycleListenerCount();

}  // namespace tv::engine
