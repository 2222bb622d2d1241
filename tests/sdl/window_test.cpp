#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_host.h"
#include "sdl/net_wm_icon.h"
#include "support/log_capture.h"

namespace tv::sdl {
namespace {

// A real window on a real display: the windowed main loop, its letterbox and
// a read-back of what the window shows. It needs an X server, so it runs
// only when asked (TOLVANE_WINDOW_TEST=1, e.g. under xvfb-run); it writes the
// window's picture to TOLVANE_WINDOW_SHOT when that is set.
TEST(Window, TheMainLoopDrawsTheFixturePanelLetterboxedAndQuits) {
    if (!std::getenv("TOLVANE_WINDOW_TEST") || !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "set TOLVANE_WINDOW_TEST=1 and run under an X server (xvfb-run)";
    }
    unsetenv("SDL_VIDEODRIVER");
    gui::Root::reset();
    gui::Package::removeAllPackages();
    engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/resources");
    gui::Root::inst().setDefaultFont("W04");
    gui::Package::addPackage("Main");
    gui::Root::inst().addChild(gui::Package::createObjectChecked("Main", "panel_fixture"));

    engine::AppLoop loop;
    // Wider than the design: bars left and right.
    SdlHost host(loop, HostOptions{.windowWidth = 900, .windowHeight = 1000});
    int64_t startedAt = engine::clock().nowMicros();
    gui::Timers::inst().add(0.5, 1, gui::TimerHandler::fromFunction([&](const std::any&) { loop.quit(); }));
    host.run();
    EXPECT_TRUE(loop.quitRequested());
    EXPECT_GE(engine::clock().nowMicros() - startedAt, 450'000);
    // Nothing moved: a handful of draws, not one per frame.
    EXPECT_LE(host.drawCount(), 5u);

    auto shot = host.capture();
    const Viewport& v = host.viewport();
    EXPECT_GT(v.offsetX, 0);
    EXPECT_EQ(v.offsetY, 0);
    auto pixel = [&](int x, int y) {
        return static_cast<uint32_t*>(shot->pixels)[y * (shot->pitch / 4) + x] & 0xffffff;
    };
    uint32_t bar = (kLetterboxColour.r << 16) | (kLetterboxColour.g << 8) | kLetterboxColour.b;
    EXPECT_EQ(pixel(v.offsetX / 2, v.outputHeight / 2), bar);
    EXPECT_NE(pixel(v.outputWidth / 2, v.outputHeight / 8), bar);
    if (const char* out = std::getenv("TOLVANE_WINDOW_SHOT")) savePng(shot.get(), out);
    gui::Root::reset();
    gui::Package::removeAllPackages();
    engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
}


// The game's own art as the window's icon, drawn at the icon's size; an
// unreadable icon leaves the window manager's default and the window opens
// all the same. Headless, nothing is loaded.
TEST(Window, TheWindowShowsItsIconAndAMissingOneIsOnlyLogged) {
    const auto art = std::filesystem::path(TOLVANE_RESOURCE_DIR) / TOLVANE_ICON_ART;
    {
        engine::AppLoop loop;
        SdlHost host(loop, HostOptions{.headless = true, .icon = art});
        EXPECT_FALSE(host.hasIcon());
    }
    if (!std::getenv("TOLVANE_WINDOW_TEST") || !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "set TOLVANE_WINDOW_TEST=1 and run under an X server (xvfb-run)";
    }
    unsetenv("SDL_VIDEODRIVER");
    {
        engine::AppLoop loop;
        SdlHost host(loop, HostOptions{.windowWidth = 320, .windowHeight = 568, .icon = art});
        EXPECT_TRUE(host.hasIcon());
        [[maybe_unused]] auto icon = netWmIcon(host.window());
#ifdef TV_HAVE_X11
        ASSERT_EQ(icon.size(), 2u + kWindowIconSize * kWindowIconSize);
        EXPECT_EQ(icon[0], static_cast<unsigned long>(kWindowIconSize));
        EXPECT_EQ(icon[1], static_cast<unsigned long>(kWindowIconSize));
        // The marker's middle is opaque; its corners, outside the circle, clear.
        auto pixel = [&](int x, int y) { return icon[2 + y * kWindowIconSize + x] & 0xffffffffu; };
        EXPECT_EQ(pixel(kWindowIconSize / 2, kWindowIconSize / 2) >> 24, 0xffu);
        EXPECT_EQ(pixel(0, 0) >> 24, 0u);
#endif
    }
    {
        LogCapture log;
        engine::AppLoop loop;
        SdlHost host(loop, HostOptions{.windowWidth = 320, .windowHeight = 568, .icon = art.parent_path() / "none.svg"});
        EXPECT_FALSE(host.hasIcon());
        EXPECT_NE(host.window(), nullptr);
        EXPECT_EQ(log.count("window icon: "), 1u);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace
}  // namespace tv::sdl
