#pragma once
#include "platform/engine/app_loop.h"

namespace tv::app {

// The start-up scene, with SingleDemo; the game opens on it.
inline constexpr const char* kStartScene = "StartScene";
// The game scene, with TolvaneMain (loaded by name from the start-up scene).
inline constexpr const char* kGameScene = "SampleScene";

// The start-up is over: the game scene is up and no scene change or posted
// callback is waiting.
bool startupSettled(const engine::AppLoop& loop);

// With `adTestCanvas` the game scene also opens the ad test canvas.
// With `openGuide` the beginner's guide opens over the main screen once it is up.
void registerGameScenes(engine::AppLoop& loop, bool adTestCanvas = false, bool openGuide = false);

}  // namespace tv::app
