#include "app/run_game.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/ads/GGUtils.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "platform/sdk/verification.h"
#include "platform/sdl/raster_cache.h"
#include "support/log_capture.h"
#include "support/screens_reset.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Exit {
    int code = 0;
    std::string out;
    std::string err;
};

// The headless run as the command line starts it, with the script on
// standard input, against the real game scenes.
class HeadlessRunTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResetScreens();
        ClearStaticTables();
        GameNetwork::Reset();
        tv::sdk::verificationSettings() = {};
        GGUtils::SetAppId(GGUtils::DefaultAppId);
        tv::engine::clearLifecycleListeners();
        tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
    }

    static Exit run(const fs::path& resources, std::optional<std::string> script,
                    std::optional<std::string> channel = std::nullopt,
                    std::optional<std::string> store = std::nullopt,
                    const std::function<void(tv::app::Options&)>& more = {}) {
        tv::app::Options options;
        options.headless = true;
        options.store = std::move(store);
        options.date = "2026/12/23";
        options.channel = std::move(channel);
        options.seed = 1;
        options.resources = resources.string();
        if (script) options.script = "-";
        if (more) more(options);
        std::istringstream in(script.value_or(""));
        std::ostringstream out, err;
        Exit exit;
        exit.code = tv::app::runGame(options, in, out, err);
        exit.out = out.str();
        exit.err = err.str();
        ResetScreens();
        // A board left open still hears the bus; the next run must not reach it.
        MsgListenerMgr::Reset();
        ClearStaticTables();
        GameNetwork::Reset();
        tv::engine::clearLifecycleListeners();
        return exit;
    }

    static fs::path brokenTables() { return fs::path(TV_FIXTURES) / "app/broken"; }

    LogCapture log;
};

// A start-up that fails (a table that does not read) fails the run with or
// without a script; with one, every line still runs first.
TEST_F(HeadlessRunTest, AFailedStartUpFailsTheRunAfterTheScript) {
    const std::string failure =
        "tolvane: 游戏启动失败，请重新启动游戏。 TolvaneMain.start: data/tolvane_city";
    Exit alone = run(brokenTables(), std::nullopt);
    EXPECT_EQ(alone.code, 1);
    EXPECT_THAT(alone.err, HasSubstr(failure));

    const fs::path shot = fs::path(::testing::TempDir()) / "tolvane_startup_failure.png";
    fs::remove(shot);
    Exit scripted = run(brokenTables(), "player\nscreenshot " + shot.string() + "\n");
    EXPECT_EQ(scripted.code, 1);
    EXPECT_EQ(scripted.out, "null\n");
    EXPECT_THAT(scripted.err, HasSubstr(failure));
    // The screenshot shows the error screen: its dark background fills the corner.
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr) << SDL_GetError();
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(static_cast<const Uint32*>(argb->pixels)[0], argb->format, &r, &g, &b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(28, 22, 20));
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
    fs::remove(shot);

    // A line that fails after it is reported as well.
    Exit failing = run(brokenTables(), "text MainPanel/n84\nplayer\n");
    EXPECT_EQ(failing.code, 1);
    EXPECT_THAT(failing.err, HasSubstr(failure));
    EXPECT_THAT(failing.err, HasSubstr("line 1: MainPanel/n84: no registered panel \"MainPanel\""));
    EXPECT_EQ(failing.out, "");
}

// The tables read on a worker while SDL sets up fail the start-up exactly
// where and as a load in place does: the same exit, message and error screen.
TEST_F(HeadlessRunTest, ABrokenTableReadAheadShowsTheErrorScreenOfALoadInPlace) {
    struct Start {
        Exit exit;
        std::string png;
    };
    auto start = [&](bool readAhead) {
        const fs::path shot = fs::path(::testing::TempDir()) / fmt::format("tolvane_read_ahead_{}.png", readAhead);
        fs::remove(shot);
        Start s;
        s.exit = run(brokenTables(), std::nullopt, std::nullopt, std::nullopt, [&](tv::app::Options& o) {
            o.readAhead = readAhead;
            o.screenshot = shot.string();
        });
        std::ifstream in(shot, std::ios::binary);
        s.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(shot);
        return s;
    };
    const Start ahead = start(true);
    const Start inPlace = start(false);
    EXPECT_EQ(inPlace.exit.code, 1);
    EXPECT_THAT(inPlace.exit.err, HasSubstr("TolvaneMain.start: data/tolvane_city"));
    EXPECT_EQ(ahead.exit.code, inPlace.exit.code);
    EXPECT_EQ(ahead.exit.err, inPlace.exit.err);
    ASSERT_FALSE(inPlace.png.empty());
    EXPECT_TRUE(ahead.png == inPlace.png) << "the error screens differ";
}

TEST_F(HeadlessRunTest, AStartUpThatSucceedsRunsTheScriptToExitZero) {
    Exit ok = run(TOLVANE_RESOURCE_DIR, "expect MainPanel/n84 HP:100\nquit\n");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
}

// The channel is a setting of each run: a run without the flag is on the
// default channel again, whatever a run before it set.
TEST_F(HeadlessRunTest, TheChannelDecidesTheSideBarEntrance) {
    struct Case {
        std::optional<std::string> channel;
        const char* shown;
    };
    const Case cases[] = {
        {"1", "true"}, {std::nullopt, "false"}, {"4", "true"}, {"2", "false"}, {"", "false"}};
    for (const Case& c : cases) {
        Exit e = run(TOLVANE_RESOURCE_DIR, std::string("click CreatePanel/n9\nexpect-visible MainPanel/n63 ") + c.shown + "\n",
                     c.channel);
        EXPECT_EQ(e.code, 0) << c.channel.value_or("(none)") << ": " << e.err;
    }
}

// The first start rasterises the art it draws into the user's cache folder;
// the next reads every raster back and rasterises nothing.
TEST_F(HeadlessRunTest, TheNextStartDrawsItsArtFromTheUserCacheFolder) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    const fs::path home = fs::path(::testing::TempDir()) / "tv_run_cache_home";
    fs::remove_all(home);
    setenv("XDG_CACHE_HOME", home.c_str(), 1);

    EXPECT_EQ(run(TOLVANE_RESOURCE_DIR, std::nullopt).code, 0);
    ASSERT_NE(tv::sdl::rasterCache(), nullptr);
    EXPECT_GT(tv::sdl::rasterCache()->counts().rasterised, 0u);
    EXPECT_EQ(tv::sdl::rasterCache()->dir(), home / "tolvane" / "rasters");
    EXPECT_FALSE(fs::is_empty(home / "tolvane" / "rasters"));

    EXPECT_EQ(run(TOLVANE_RESOURCE_DIR, std::nullopt).code, 0);
    EXPECT_GT(tv::sdl::rasterCache()->counts().hits, 0u);
    EXPECT_EQ(tv::sdl::rasterCache()->counts().rasterised, 0u);

    previous ? setenv("XDG_CACHE_HOME", previous->c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    fs::remove_all(home);
}

// The board's keys are its taps: a visit played with the digits and arrows
// (and keys with nothing under them) ends with the same player and board as
// the same visit tapped.
TEST_F(HeadlessRunTest, TheBoardsKeysDoExactlyWhatItsTapsDo) {
    const std::string start = "click CreatePanel/n9\nclick MainPanel/n16\nclick CityPanel/frame/n4/#0/n7\n";
    const std::string end = "text CityFightPanel/frame/n8\ntext CityFightPanel/frame/n88/n4/n1\nplayer\n";
    Exit tapped = run(TOLVANE_RESOURCE_DIR,
                      start +
                          "click CityFightPanel/frame/0/g3\nclick CityFightPanel/frame/0/g2\n"
                          "click EventListPanel/frame/n5/#0\nclick CityFightPanel/frame/mright\n"
                          "click CityFightPanel/frame/0/g3\n" +
                          end);
    Exit keyed = run(TOLVANE_RESOURCE_DIR, start +
                                               "key 8\nkey Up\nkey 2\nkey 1\nkey Left\n"
                                               "click EventListPanel/frame/n5/#0\nkey Right\nkey 7\nkey 2\n" +
                                               end);
    ASSERT_EQ(tapped.code, 0) << tapped.err;
    ASSERT_EQ(keyed.code, 0) << keyed.err;
    EXPECT_THAT(tapped.out, HasSubstr("\"levels\":[2]"));  // the visit reached level 2
    EXPECT_EQ(keyed.out, tapped.out);

    Exit unknown = run(TOLVANE_RESOURCE_DIR, "key Kaboom\n");
    EXPECT_EQ(unknown.code, 1);
    EXPECT_THAT(unknown.err, HasSubstr("line 1: \"Kaboom\" is not a key name"));
}

// Escape is the back key: the game quits at once, and what was played just
// before it is in the store, saved on the way out.
TEST_F(HeadlessRunTest, EscapeSavesAndQuitsAtOnce) {
    const fs::path store = fs::path(::testing::TempDir()) / "tolvane_escape.sqlite";
    fs::remove(store);
    const std::string script =
        "click CreatePanel/n9\nclick MainPanel/n25\nclickitem SignPanel/frame/n6 0\nkey Escape\nplayer\n";
    Exit e = run(TOLVANE_RESOURCE_DIR, script, std::nullopt, store.string());
    EXPECT_EQ(e.code, 1);
    EXPECT_THAT(e.err, HasSubstr("line 5: the game has already quit"));
    auto saved = tv::engine::PrefsStore::openFile(store);
    const auto player = saved->get(DBUtils::playerMemory);
    ASSERT_TRUE(player.has_value());
    // Day one's firewood (500) and the day signed, just before Escape, were saved.
    EXPECT_THAT(*player, ::testing::StartsWith("1,0,,0,500,"));
    EXPECT_THAT(*player, HasSubstr(",2,2026/12/23,"));
    saved.reset();
    fs::remove(store);
}

}  // namespace
