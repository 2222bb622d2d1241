#include "app/run_game.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "app/console.h"
#include "app/gallery.h"
#include "app/game_scenes.h"
#include "game/ads/GGUtils.h"
#include "game/core/TolvaneMain.h"
#include "game/player/SaveFile.h"
#include "platform/engine/clock.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/user_dirs.h"
#include "platform/sdk/ads.h"
#include "platform/sdk/verification.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"

namespace tv::app {
namespace {

void applySettings(const Options& o) {
    if (o.seed) engine::seedRandom(*o.seed);
    if (o.date) engine::fixDate(*o.date);
    if (o.resources) engine::setResourceRoot(*o.resources);
    if (o.platformId) sdk::verificationSettings().platformId = *o.platformId;
    if (o.verifyFail) sdk::verificationSettings().failCode = *o.verifyFail;
    if (o.adFill) sdk::parseAdFill(*o.adFill, sdk::adSettings());
    if (o.adVideoSeconds) sdk::adSettings().videoSeconds = *o.adVideoSeconds;
    if (o.adSkipSeconds) sdk::adSettings().skipAfterSeconds = *o.adSkipSeconds;
    if (o.adInitFail) sdk::adSettings().initFails = true;
    GGUtils::SetAppId(o.channel.value_or(GGUtils::DefaultAppId));
    // A script must never touch the player's real save, so headless runs keep
    // the store in memory unless one is named.
    if (o.store) {
        engine::setPrefs(engine::PrefsStore::openFile(*o.store));
    } else if (o.headless) {
        engine::setPrefs(engine::PrefsStore::openInMemory());
    } else {
        engine::setPrefs(engine::PrefsStore::openFile(engine::userDataDir() / "save.sqlite"));
    }
    if (!o.headless) engine::setLogFile(engine::userDataDir() / "tolvane.log");
    // For the same reason a headless export goes beside the named store, or
    // to a temporary folder, never into the player's data folder.
    if (o.headless) {
        SaveFile::SetFolder(o.store ? std::filesystem::absolute(*o.store).parent_path()
                                    : std::filesystem::temp_directory_path() / "tolvane-headless");
    } else {
        SaveFile::SetFolder(std::nullopt);
    }
    // Art an earlier run rasterised is read back instead of rasterised again;
    // without a cache folder the game draws the same, only starts slower.
    try {
        sdl::setRasterCache(std::make_unique<sdl::RasterCache>(engine::userCacheDir() / "rasters"));
    } catch (const std::exception& e) {
        sdl::setRasterCache(nullptr);
        engine::logf("raster cache: {}; art is rasterised without the cache", e.what());
    }
}

// What any start costs before the game does anything: SDL, the window,
// fontconfig and one open font, one frame.
int drawEmptyFrame(sdl::SdlHost& host) {
    host.textures().fonts().get(sdl::resolveFont("W04"), 24);
    host.draw();
    SDL_RenderFlush(host.renderer());
    return 0;
}

// Headless without a script: the start-up frames and one drawn frame; a
// start-up that ended on the error screen fails the run.
int startHeadless(Console& console, engine::AppLoop& loop, sdl::SdlHost& host) {
    console.runStartup();
    host.draw();
    const bool failed = console.reportStartupFailure();
    loop.quit();
    loop.shutdown();
    return failed ? 1 : 0;
}

int runScript(Console& console, const std::string& script, std::istream& in, std::ostream& err) {
    if (script == "-") return console.run(in);
    std::ifstream file(script);
    if (!file) {
        err << "tolvane: cannot read the script " << script << '\n';
        return 2;
    }
    return console.run(file);
}

}  // namespace

int runGame(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        applySettings(o);
    } catch (const std::exception& e) {
        err << "tolvane: " << e.what() << '\n';
        return 2;
    }
    if (o.gallery) return runGallery(*o.gallery);

    engine::VirtualClock* virtualClock = nullptr;
    if (o.headless) {
        auto clock = std::make_unique<engine::VirtualClock>();
        virtualClock = clock.get();
        engine::setClock(std::move(clock));
    }
    engine::AppLoop loop;
    TolvaneMain::LoginFirst = o.login;
    registerGameScenes(loop, o.adTestCanvas, o.guide);
    sdl::HostOptions hostOptions;
    hostOptions.headless = o.headless;
    hostOptions.windowWidth = o.windowWidth;
    hostOptions.windowHeight = o.windowHeight;
    hostOptions.rememberWindow = !o.headless;
    std::unique_ptr<sdl::SdlHost> host;
    try {
        host = std::make_unique<sdl::SdlHost>(loop, hostOptions);
    } catch (const std::exception& e) {
        err << "tolvane: cannot open the window: " << e.what() << '\n';
        return 2;
    }
    if (o.emptyFrame) return drawEmptyFrame(*host);
    // After the host, so it closes before the host ends SDL. A headless run
    // (the console, the tests) never opens a sound device.
    sdl::SdlAudio audio(o.headless ? sdl::SdlAudio::Mode::Silent : sdl::SdlAudio::Mode::Audible);
    loop.loadScene(kStartScene);

    if (!o.headless) {
        host->run();
        return 0;
    }
    Console console(*host, loop, *virtualClock, out, err);
    if (!o.script) return startHeadless(console, loop, *host);
    return runScript(console, *o.script, in, err);
}

}  // namespace tv::app
