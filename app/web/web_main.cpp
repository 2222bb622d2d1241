// The game in a web page. The browser owns the loop: the page's script calls
// tolvane_frame() from its frame callback and waits as long as it answers, and
// wakes it early on input. The automation console's commands come from the
// page's script through tolvane_console(), so a browser test drives the real
// game the way the desktop scripts do.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/console.h"
#include "app/console_script.h"
#include "app/game_restart.h"
#include "app/game_scenes.h"
#include "app/options.h"
#include "app/run_game.h"
#include "game/scene/TolvaneMain.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/web/page_services.h"

namespace {

using namespace tv;

// The most steps a second a looping decoration takes in the page: every step
// is a frame the browser copies whole and sends to the screen. The camp's
// pulses step five times a second anyway; this bounds a faster loop.
constexpr float kPageLoopStepRate = 7.5f;

// Lives for the page's life: main() returns to the browser, the game stays.
struct WebGame {
    engine::VirtualClock* clock = nullptr;  // advanced by the page's own time
    bool scripted = false;                   // --headless: only the console moves it
    bool ready = false;                      // the start-up has settled
    double lastPageMillis = 0;
    std::unique_ptr<engine::AppLoop> loop;
    std::unique_ptr<sdl::SdlHost> host;
    // The desktop's sounds; the page lets them be heard after the first touch
    // (web/audio.js).
    std::unique_ptr<sdl::SdlAudio> audio;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<app::Console> console;
};

WebGame* game = nullptr;

// A copy of a text the page's script frees with Module._free.
char* handOver(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The clock is virtual so that the console's waits can move it; between
// commands it follows the page's own time, except in a scripted run
// (--headless in the page: an in-memory store and a clock that only the
// console moves, so a desktop console script gives the same result here).
void followPageTime() {
    if (game->scripted) return;
    const double now = emscripten_get_now();
    if (game->lastPageMillis > 0 && now > game->lastPageMillis)
        game->clock->advance(static_cast<int64_t>((now - game->lastPageMillis) * 1000));
    game->lastPageMillis = now;
}

}  // namespace

extern "C" {

// One pass of the game's loop; the microseconds until the next pass is
// needed, or -1 once the game has quit.
EMSCRIPTEN_KEEPALIVE double tolvane_frame() {
    if (!game) return -1;
    followPageTime();
    const int64_t wait = game->host->runOnce();
    if (wait < 0) {
        EM_ASM({ if (Module.onGameQuit) Module.onGameQuit(); });
        return -1;
    }
    // As the desktop console waits before its first line: the game scene is
    // up with nothing pending, or the start-up failed on the error screen.
    if (!game->ready && (app::startupSettled(*game->loop) || game->loop->errorScreen())) {
        game->ready = true;
        EM_ASM({ if (Module.onGameReady) Module.onGameReady(); });
    }
    return static_cast<double>(wait);
}

// The page was hidden (another tab, the phone's home screen, closing): the
// game saves as it does going to the background, at once, because a hidden
// page may never run another frame.
EMSCRIPTEN_KEEPALIVE void tolvane_background() {
    if (game && !game->loop->quitRequested()) game->loop->background();
}

EMSCRIPTEN_KEEPALIVE void tolvane_foreground() {
    if (game && !game->loop->quitRequested()) game->loop->foreground();
}

// The microseconds until the game's next timer (0: work is waiting, -1: no
// timer): what a page whose player has long been away waits for, instead of
// the next step of a looping decoration.
EMSCRIPTEN_KEEPALIVE double tolvane_timer_wait() {
    if (!game) return -1;
    if (game->loop->hasPendingWork() || game->loop->quitRequested()) return 0;
    const auto next = gui::Timers::inst().microsUntilNext();
    return next ? static_cast<double>(*next) : -1;
}

// Runs one console line; answers what it printed, or "error: ..." when the
// line failed. The caller frees the answer.
EMSCRIPTEN_KEEPALIVE char* tolvane_console(const char* line) {
    if (!game) return handOver("error: the game has not started");
    followPageTime();
    game->out.str("");
    game->err.str("");
    try {
        if (auto command = app::parseConsoleLine(line ? line : "", 1)) game->console->execute(*command);
    } catch (const std::exception& e) {
        game->host->passTimeStepped();
        return handOver(std::string("error: ") + e.what());
    }
    // A wait ran its own frames over the time it moved the clock; and what
    // the command changed is shown now: in a scripted run the clock stands
    // still between commands, so the input pacing would hold it back.
    game->host->passTimeStepped();
    if (game->scripted) game->host->drawIfChanged();
    std::string printed = game->out.str() + game->err.str();
    return handOver(printed);
}

}  // extern "C"

namespace {

std::vector<std::string> startArgs;

// The start of the game, as main() makes it and 重新开始 makes it again: the
// flags applied, the store opened, the host, the sound and the console made,
// the start-up scene loaded. False, with the page told, when it failed.
bool startGame() {
    auto* web = new WebGame();
    try {
        app::Options options = app::parseOptions(startArgs);
        app::applyOptions(options);
        // A page's files live in its memory and are gone on reload: a raster
        // cache there would only hold each picture twice.
        sdl::setRasterCache(nullptr);
        gui::Transition::setLoopStepRateCap(kPageLoopStepRate);
        auto clock = std::make_unique<engine::VirtualClock>();
        web->clock = clock.get();
        engine::setClock(std::move(clock));
        web->scripted = options.headless;
        web->loop = std::make_unique<engine::AppLoop>();
        TolvaneMain::LoginFirst = options.login;
        app::registerGameScenes(*web->loop, options.adTestCanvas, options.guide);
        sdl::HostOptions hostOptions;
        hostOptions.windowWidth = options.windowWidth;
        hostOptions.windowHeight = options.windowHeight;
        web->host = std::make_unique<sdl::SdlHost>(*web->loop, hostOptions);
        sdl::web::installPageServices(!options.headless);
        web->audio = std::make_unique<sdl::SdlAudio>(options.headless ? sdl::SdlAudio::Mode::Silent
                                                                       : sdl::SdlAudio::Mode::Audible);
        web->console = std::make_unique<app::Console>(*web->host, *web->loop, *web->clock, web->out, web->err);
        web->loop->loadScene(app::kStartScene);
    } catch (const std::exception& e) {
        std::cerr << "tolvane: " << e.what() << '\n';
        EM_ASM({ if (Module.onStartFailed) Module.onStartFailed(UTF8ToString($0)); }, e.what());
        return false;
    }
    game = web;
    // Every commit of the save goes on to the browser's persistent storage.
    engine::setAfterCommit([] { EM_ASM({ if (Module.persist) Module.persist(); }); });
    EM_ASM({ if (Module.onGameStarted) Module.onGameStarted(); });
    return true;
}

}  // namespace

extern "C" {

// 重新开始 on the page's quit screen: the game that quit is taken down whole
// (its loop shut down already, its save written), everything it left in the
// page's process forgotten, and the game started as a fresh page starts it.
EMSCRIPTEN_KEEPALIVE void tolvane_restart() {
    if (game && !game->loop->quitRequested()) return;  // only once it quit
    if (game) {
        game->console.reset();
        game->audio.reset();
        game->host.reset();
        game->loop.reset();
        delete game;
        game = nullptr;
    }
    engine::setAfterCommit({});
    app::forgetQuitGame();
    startGame();
}

// What the game has registered (timers, listeners, the tick), as JSON; the
// caller frees it. A restart must show what a first start shows.
EMSCRIPTEN_KEEPALIVE char* tolvane_census() {
    return handOver(app::takeCensus().json());
}

}  // extern "C"

int main(int argc, char** argv) {
    startArgs.assign(argv + 1, argv + argc);
    if (!startGame()) return 1;
    emscripten_exit_with_live_runtime();
    return 0;
}
