/*
 * Checks that a window's size and position survive the trip between settings text and an SDL
 * window. The text cases run the two parsers alone. The fixture cases write settings, build an
 * SdlHost over an in-memory store, then ask SDL for the window's real geometry and the settings
 * for what was stored. Order matters: values the host should open with are written before it is
 * constructed, and the Quit event is sent while it still exists.
 */
#include "platform/sdl/window_state.h"

#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"
#include "platform/gui/root.h"
#include "platform/sdl/sdl_host.h"

namespace tv::sdl {
namespace {

namespace settings = engine::settings;

TEST(WindowStateText, ReadsOnlyWellFormedSizesAndPositions) {
    struct Case {
        const char* text;
        std::optional<SDL_Point> size;
        std::optional<SDL_Point> position;
    };
    const Case cases[] = {
        {"640x1136", SDL_Point{640, 1136}, std::nullopt},
        {"-20,300", std::nullopt, SDL_Point{-20, 300}},
        {"0x500", std::nullopt, std::nullopt},
        {"-640x500", std::nullopt, std::nullopt},
        {"640x", std::nullopt, std::nullopt},
        {"640x500x2", std::nullopt, std::nullopt},
        {"1,2,3", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"a,b", std::nullopt, std::nullopt},
    };
    // Every text goes through both parsers, so "640x1136" must be read as a size and also be
    // refused as a position. Of the expected points only their presence is used; the numbers are
    // checked by printing the parsed value back and comparing it with the input.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto size = parseWindowSize(c.text);
        auto position = parseWindowPosition(c.text);
        ASSERT_EQ(size.has_value(), c.size.has_value());
        ASSERT_EQ(position.has_value(), c.position.has_value());
        if (size) {
            EXPECT_EQ(windowSizeText(*size), c.text);
        }
        if (position) {
            EXPECT_EQ(windowPositionText(*position), c.text);
        }
    }
}

// A remembered window on the offscreen driver: it opens as stored, follows
// the settings as they are written, and stores itself on quit.
class RememberedWindow : public ::testing::Test {
protected:
    // A fresh store and empty listener lists keep settings and callbacks of an earlier test from
    // reaching this one.
    void SetUp() override {
        engine::setPrefs(engine::PrefsStore::openInMemory());
        settings::clearListeners();
        engine::clearLifecycleListeners();
        gui::Root::reset();
    }
    // Runs after the test body, so a host local to that body is already destroyed, while the loop
    // it referred to is still alive.
    void TearDown() override {
        settings::clearListeners();
        engine::clearLifecycleListeners();
        gui::Root::reset();
    }
    // Asks SDL, not the host or the settings, so a check sees the size the window really has.
    static SDL_Point size(SDL_Window* w) {
        SDL_Point p{};
        SDL_GetWindowSize(w, &p.x, &p.y);
        return p;
    }
    static SDL_Point position(SDL_Window* w) {
        SDL_Point p{};
        SDL_GetWindowPosition(w, &p.x, &p.y);
        return p;
    }
    engine::AppLoop loop;
};

TEST_F(RememberedWindow, OpensAsStoredFollowsTheSettingsAndStoresItselfOnQuit) {
    settings::setText(settings::kWindowSize, "400x700");
    settings::setText(settings::kWindowPosition, "30,40");
    SdlHost host(loop, HostOptions{.headless = true, .rememberWindow = true});
    ASSERT_NE(host.windowState(), nullptr);
    EXPECT_EQ(windowSizeText(size(host.window())), "400x700");
    EXPECT_EQ(windowPositionText(position(host.window())), "30,40");

    // The settings popup picks another size: applied at once.
    settings::setText(settings::kWindowSize, "360x640");
    EXPECT_EQ(windowSizeText(size(host.window())), "360x640");
    settings::setText(settings::kWindowPosition, "50,60");
    EXPECT_EQ(windowPositionText(position(host.window())), "50,60");
    settings::setText(settings::kWindowSize, "garbage");  // ignored, the window stays
    EXPECT_EQ(windowSizeText(size(host.window())), "360x640");

    // The player drags the window; quitting stores where it is.
    SDL_SetWindowSize(host.window(), 300, 500);
    SDL_SetWindowPosition(host.window(), 70, 80);
    engine::notifyLifecycle(engine::LifecycleEvent::Quit);
    EXPECT_EQ(settings::text(settings::kWindowSize), "300x500");
    EXPECT_EQ(settings::text(settings::kWindowPosition), "70,80");
    EXPECT_EQ(settings::text(settings::kFullscreen), "0");
}

TEST_F(RememberedWindow, F11TogglesFullscreenAndStoresIt) {
    SdlHost host(loop, HostOptions{.headless = true, .rememberWindow = true});
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    // Handed straight to the host, so neither the event queue nor a running loop is needed. The
    // same event sent again must undo the first toggle.
    host.handleEvent(e);
    EXPECT_EQ(settings::text(settings::kFullscreen), "1");
    EXPECT_TRUE(host.windowState()->fullscreen());
    host.handleEvent(e);
    EXPECT_EQ(settings::text(settings::kFullscreen), "0");
    EXPECT_FALSE(host.windowState()->fullscreen());
}

TEST_F(RememberedWindow, AWindowLeftOffEveryDisplayOrTooLargeOpensOnScreen) {
    settings::setText(settings::kWindowSize, "90000x90000");
    settings::setText(settings::kWindowPosition, "-50000,-50000");
    SdlHost host(loop, HostOptions{.headless = true});  // SDL's video, for the displays
    const StoredWindow stored = storedWindow({160, 284});
    ASSERT_TRUE(stored.size);
    SDL_Rect usable{};
    // Asserted because on failure the rectangle would stay zero and the limits below would mean
    // nothing.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(stored.size->x, usable.w);
    EXPECT_LE(stored.size->y, usable.h);
    // The two are treated differently: an oversized size is cut down to fit and kept, while an
    // unreachable position is dropped altogether.
    EXPECT_FALSE(stored.position);
}

// Tests and the console never read or write the window's settings.
TEST_F(RememberedWindow, AHostThatDoesNotRememberLeavesTheSettingsAlone) {
    settings::setText(settings::kWindowSize, "400x700");
    SdlHost host(loop, HostOptions{.headless = true});
    EXPECT_EQ(host.windowState(), nullptr);
    EXPECT_EQ(windowSizeText(size(host.window())), "640x1136");
    engine::notifyLifecycle(engine::LifecycleEvent::Quit);
    EXPECT_EQ(settings::text(settings::kWindowSize), "400x700");
    // The position was never set, so nullopt shows that quitting created no entry, not even an
    // empty one.
    EXPECT_EQ(settings::text(settings::kWindowPosition), std::nullopt);
}

}  // namespace
}  // namespace tv::sdl
