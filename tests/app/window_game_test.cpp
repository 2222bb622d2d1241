#include <cstdlib>

#include <gtest/gtest.h>

#include "app/game_scenes.h"
#include "game/data/TolvaneTables.h"
#include "game/state/GameNetwork.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_host.h"
#include "support/screens_reset.h"

namespace {

// The real game in a real window: start-up scene, verification, game scene,
// the main screen, for a second and a half of the windowed loop. It needs an
// X server, so it runs only when asked (TOLVANE_WINDOW_TEST=1 under xvfb-run);
// TOLVANE_GAME_WINDOW_SHOT names a PNG for the window's picture.
TEST(GameWindow, StartsIntoTheMainScreen) {
    if (!std::getenv("TOLVANE_WINDOW_TEST") || !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "set TOLVANE_WINDOW_TEST=1 and run under an X server (xvfb-run)";
    }
    unsetenv("SDL_VIDEODRIVER");
    // The windowed loop is paced by the process clock; a test before this one
    // may have left a virtual clock that never moves.
    tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    tv::engine::AppLoop loop;
    tv::app::registerGameScenes(loop);
    tv::sdl::SdlHost host(loop, tv::sdl::HostOptions{});
    loop.loadScene(tv::app::kStartScene);
    tv::gui::Timers::inst().add(1.5, 1,
                                tv::gui::TimerHandler::fromFunction([&](const std::any&) { loop.quit(); }));
    host.run();
    EXPECT_FALSE(loop.errorScreen()) << loop.errorScreen()->detail;
    EXPECT_EQ(loop.scene()->name(), tv::app::kGameScene);
    EXPECT_TRUE(PanelManager::Find("MainPanel"));
    auto shot = host.capture();
    if (const char* out = std::getenv("TOLVANE_GAME_WINDOW_SHOT")) tv::sdl::savePng(shot.get(), out);
    ResetScreens();
    ClearStaticTables();
    GameNetwork::Reset();
    tv::engine::clearLifecycleListeners();
}

}  // namespace
