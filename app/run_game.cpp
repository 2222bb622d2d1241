#include "app/run_game.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <fmt/format.h>

#include "app/console.h"
#include "app/gallery.h"
#include "app/game_scenes.h"
#include "game/ads/GGUtils.h"
#include "game/core/SaveHealth.h"
#include "game/data/TolvaneTables.h"
#include "game/player/SaveFile.h"
#include "game/scene/TolvaneMain.h"
#include "platform/engine/clock.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/engine/store_lock.h"
#include "platform/engine/user_dirs.h"
#include "platform/gui/package.h"
#include "platform/sdk/ads.h"
#include "platform/sdk/verification.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"

namespace tv::app {

namespace {

// The folder every resource is read from, settled (found, when no flag names
// it) before anything is read from it, on this thread or a worker's.
void applyResourceRoot(const Options& o) {
    if (o.resources) engine::setResourceRoot(*o.resources);
    engine::resourceRoot();
}

// Why the game will not run on its save: the screen the player sees instead,
// and the exit code once it is closed.
struct StoreRefused : std::runtime_error {
    StoreRefused(std::string title_, std::string detail_, int exitCode_)
        : std::runtime_error(title_ + ": " + detail_),
          title(std::move(title_)),
          detail(std::move(detail_)),
          exitCode(exitCode_) {}
    std::string title;
    std::string detail;
    int exitCode;
};

constexpr int kExitStoreUnusable = 2;
constexpr int kExitStoreInUse = 3;

// The hold on the store this process plays on, for the life of the process
// (a later run in the same process, as the tests make, lets the earlier go).
std::unique_ptr<engine::StoreLock>& heldStoreLock() {
    static std::unique_ptr<engine::StoreLock> lock;
    return lock;
}

StoreRefused unusableFolder(const std::filesystem::path& file, engine::StoreError::Cause cause,
                            const std::string& reason) {
    return StoreRefused(
        fmt::format("无法保存游戏：{}", SaveHealth::CauseText(cause)),
        fmt::format("存档文件夹：{}\n请检查这个文件夹能否写入、磁盘是否还有空间，然后重新启动游戏。\n{}"
                    "\n\n关闭窗口或按返回键退出。",
                    file.parent_path().string(), reason),
        kExitStoreUnusable);
}

// The store of a real save: its lock first, so a second game never even opens
// it, then the store itself.
std::unique_ptr<engine::PrefsStore> openSaveStore(const std::filesystem::path& file) {
    heldStoreLock().reset();
    try {
        heldStoreLock() = engine::StoreLock::take(engine::StoreLock::fileFor(file));
        return engine::PrefsStore::openFile(file);
    } catch (const engine::StoreLock::InUse& inUse) {
        const std::string who = inUse.holder() > 0 ? fmt::format("（进程 {}）", inUse.holder()) : "";
        throw StoreRefused{"游戏已在运行",
                           fmt::format("这个存档正由另一个运行中的游戏使用{}。\n请切换到那个窗口继续游戏，"
                                       "或先关闭它再启动。\n{}\n\n关闭窗口或按返回键退出。",
                                       who, file.string()),
                           kExitStoreInUse};
    } catch (const engine::StoreError& error) {
        heldStoreLock().reset();
        throw unusableFolder(file, error.cause(), error.what());
    } catch (const std::system_error& error) {
        // The folder or the lock file could not be made (a filesystem_error too).
        throw unusableFolder(file, engine::StoreError::causeOfErrno(error.code().value()), error.what());
    }
}

// Everything but the resource folder.
void applySettings(const Options& o) {
    if (o.seed) engine::seedRandom(*o.seed);
    if (o.date) engine::fixDate(*o.date);
    if (o.utcNow) engine::fixUtcNow(std::chrono::system_clock::time_point{std::chrono::seconds(*o.utcNow)});
    if (o.platformId) sdk::verificationSettings().platformId = *o.platformId;
    if (o.verifyFail) sdk::verificationSettings().failCode = *o.verifyFail;
    if (o.adFill) sdk::parseAdFill(*o.adFill, sdk::adSettings());
    if (o.adVideoSeconds) sdk::adSettings().videoSeconds = *o.adVideoSeconds;
    if (o.adSkipSeconds) sdk::adSettings().skipAfterSeconds = *o.adSkipSeconds;
    if (o.adInitFail) sdk::adSettings().initFails = true;
    GGUtils::SetAppId(o.channel.value_or(GGUtils::DefaultAppId));
    // A script must never touch the player's real save, so headless and
    // scripted runs keep the store in memory unless one is named.
    const bool automated = o.headless || o.script;
    if (o.store) {
        engine::setPrefs(openSaveStore(*o.store));
    } else if (automated) {
        heldStoreLock().reset();
        engine::setPrefs(engine::PrefsStore::openInMemory());
    } else {
        std::filesystem::path folder;
        try {
            folder = engine::userDataDir();
        } catch (const std::filesystem::filesystem_error& error) {
            throw unusableFolder(error.path1() / "save.sqlite",
                                 engine::StoreError::causeOfErrno(error.code().value()), error.what());
        }
        engine::setPrefs(openSaveStore(folder / "save.sqlite"));
    }
    // Written to the store in use like the settings popup would, so the board
    // reads it as the player's own choice.
    if (o.instantFights) engine::settings::setFlag(engine::settings::kFightPlayback, false);
    if (!o.headless) engine::setLogFile(engine::userDataDir() / "tolvane.log");
    // For the same reason a headless export goes beside the named store, or
    // to a temporary folder, never into the player's data folder.
    if (automated) {
        SaveFile::SetFolder(o.store ? std::filesystem::absolute(*o.store).parent_path()
                                    : std::filesystem::temp_directory_path() / "tolvane-headless");
    } else {
        SaveFile::SetFolder(std::nullopt);
    }
    // Art an earlier run rasterised is read back instead of rasterised again;
    // without a cache folder the game draws the same, only starts slower.
    try {
        auto cache = std::make_unique<sdl::RasterCache>(engine::userCacheDir() / "rasters");
        // The first screens' art made when the game was built: beside the
        // binary in a build tree, in the data folder once installed.
        for (const auto& shipped : {engine::executableDir() / "rasters", engine::resourceRoot() / "rasters"}) {
            std::error_code ignored;
            if (std::filesystem::is_directory(shipped, ignored)) cache->addShippedFolder(shipped);
        }
        sdl::setRasterCache(std::move(cache));
    } catch (const std::exception& e) {
        sdl::setRasterCache(nullptr);
        engine::logf("raster cache: {}; art is rasterised without the cache", e.what());
    }
    engine::logf("resources: {}", engine::resourceRoot().string());
}

// Start-up work that waits on nothing the main thread does: fontconfig's first
// match for the game's face and the emoji face (milliseconds of reading its
// configuration) and the tables, each on a worker thread from the first moment
// of the run while the store, SDL and the scenes are set up. The first text
// waits for the fonts' worker (resolveFont), the game scene's start for the
// tables' (TolvaneMain::LoadStaticData), which rethrows a table's error there.
// The screens' package is read and checked on a third (its JSON is large),
// which the game scene's start takes (Package::addPackage).
// A run that ends before any is needed waits for them here, so no worker
// outlives the run's start.
// The size of the first screen's first text (the story's title): the face is
// opened ahead at it, so the glyphs warmed on the worker are the ones drawn.
constexpr int kFirstTextPixels = 40;

class StartupPrefetch {
public:
    // The tables first: the game scene needs them within milliseconds, the
    // first text only after the first screen is built.
    explicit StartupPrefetch(const Options& o) {
        applyResourceRoot(o);
        BeginLoadStaticTables();
        sdl::prefetchFonts(TolvaneMain::DefaultFont, kFirstTextPixels);
        gui::Package::prefetch(TolvaneMain::ScreensPackage);
    }
    ~StartupPrefetch() {
        AbandonLoadStaticTables();
        sdl::finishFontPrefetch();
        gui::Package::abandonPrefetch();
    }
    StartupPrefetch(const StartupPrefetch&) = delete;
    StartupPrefetch& operator=(const StartupPrefetch&) = delete;
};

}  // namespace

void applyOptions(const Options& o) {
    applyResourceRoot(o);
    applySettings(o);
}

int writeScreenshot(sdl::SdlHost& host, const std::string& file, std::ostream& err) {
    try {
        host.screenshot(file);
        return 0;
    } catch (const std::exception& e) {
        err << "tolvane: " << e.what() << '\n';
        return 1;
    }
}

// In a window, on the process clock: frames until the start-up has settled and
// half a second more (the screen's opening transition has played), then the
// frame is written and the game quits, saving as on any quit.
int screenshotWindow(sdl::SdlHost& host, engine::AppLoop& loop, const std::string& file, std::ostream& err) {
    constexpr int64_t kSettleMicros = 500'000;
    constexpr int64_t kGiveUpMicros = 60'000'000;
    const int64_t start = engine::clock().nowMicros();
    int64_t last = start;
    int64_t settledAt = -1;
    int status = 0;
    while (!loop.quitRequested() && !loop.errorScreen()) {
        const int64_t now = engine::clock().nowMicros();
        host.step(now - last);
        last = now;
        if (settledAt < 0 && startupSettled(loop)) settledAt = now;
        if (settledAt >= 0 && now - settledAt >= kSettleMicros) break;
        if (now - start > kGiveUpMicros) {
            err << "tolvane: the start-up did not settle within a minute\n";
            status = 1;
            break;
        }
        SDL_Delay(10);
    }
    if (loop.quitRequested()) {
        err << "tolvane: the game quit before its first screen\n";
        status = 1;
    } else {
        // The error screen is captured too, and fails the run.
        if (writeScreenshot(host, file, err) != 0) status = 1;
        if (const auto& error = loop.errorScreen()) {
            err << "tolvane: " << error->title << " " << error->detail << '\n';
            status = 1;
        }
        loop.quit();
    }
    loop.shutdown();
    return status;
}

namespace {

// --bench-frame-fd: the monotonic clock, in nanoseconds, once the first frame
// is painted. A descriptor that cannot take it fails the run: a benchmark must
// not read a figure that was never written.
bool reportFirstFrame(const std::optional<int>& fd, std::ostream& err) {
    if (!fd) return true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::string line = fmt::format(
        "{}\n", static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + static_cast<int64_t>(now.tv_nsec));
    if (::write(*fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) return true;
    err << "tolvane: cannot write the first frame's time to descriptor " << *fd << ": "
        << std::strerror(errno) << '\n';
    return false;
}

// What any start costs before the game does anything: SDL, the window,
// fontconfig and one open font, one frame.
int drawEmptyFrame(sdl::SdlHost& host, const std::optional<int>& frameFd, std::ostream& err) {
    host.textures().fonts().get(sdl::resolveFont("W04"), 24);
    host.draw();
    SDL_RenderFlush(host.renderer());
    return reportFirstFrame(frameFd, err) ? 0 : 1;
}

// Headless without a script: the start-up frames and one drawn frame; a
// start-up that ended on the error screen fails the run.
int startHeadless(Console& console, engine::AppLoop& loop, sdl::SdlHost& host, const Options& o,
                  std::ostream& err) {
    console.runStartup();
    host.draw();
    // The frame is painted now, not when the first texture is freed.
    SDL_RenderFlush(host.renderer());
    const bool reported = reportFirstFrame(o.benchFrameFd, err);
    bool failed = console.reportStartupFailure() || !reported;
    if (o.screenshot && writeScreenshot(host, *o.screenshot, err) != 0) failed = true;
    loop.quit();
    loop.shutdown();
    return failed ? 1 : 0;
}

// The refusal on the error screen, with no game behind it: nothing loads the
// tables, the scenes or the store.
int showRefusal(sdl::SdlHost& host, engine::AppLoop& loop, const StoreRefused& refused, const Options& o,
                std::ostream& err) {
    loop.showError(refused.title, refused.detail);
    if (o.screenshot) {
        writeScreenshot(host, *o.screenshot, err);
    } else if (!o.headless) {
        host.run();
    }
    loop.quit();
    loop.shutdown();
    return refused.exitCode;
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
    // The gallery and the empty frame load no tables and draw their own texts.
    std::optional<StartupPrefetch> ahead;
    std::optional<StoreRefused> refused;
    try {
        if (o.gallery || o.emptyFrame || !o.readAhead) {
            applyResourceRoot(o);
        } else {
            ahead.emplace(o);
        }
        applySettings(o);
    } catch (const StoreRefused& r) {
        refused = r;
    } catch (const std::exception& e) {
        err << "tolvane: " << e.what() << '\n';
        return 2;
    }
    // Headless, the refusal is one line and the exit code (and the screen,
    // when a screenshot of it was asked for); in a window it is the game's
    // error screen, until the player closes it.
    if (refused && o.headless) {
        err << "tolvane: " << refused->title << ": " << refused->detail << '\n';
        if (!o.screenshot) return refused->exitCode;
    }
    if (o.gallery) return runGallery(*o.gallery);

    // A script runs on the virtual clock in a window too: the same frames,
    // drawn as they change, for someone to watch.
    engine::VirtualClock* virtualClock = nullptr;
    if (o.headless || o.script) {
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
    hostOptions.rememberWindow = !o.headless && !o.script;
    // The same art the package's icons are drawn from.
    hostOptions.icon = engine::resourceRoot() / TOLVANE_ICON_ART;
    std::unique_ptr<sdl::SdlHost> host;
    try {
        host = std::make_unique<sdl::SdlHost>(loop, hostOptions);
    } catch (const std::exception& e) {
        err << "tolvane: cannot open the window: " << e.what() << '\n';
        return 2;
    }
    if (o.emptyFrame) return drawEmptyFrame(*host, o.benchFrameFd, err);
    if (refused) return showRefusal(*host, loop, *refused, o, err);
    // After the host, so it closes before the host ends SDL. A headless run
    // (the console, the tests) never opens a sound device.
    sdl::SdlAudio audio(o.headless ? sdl::SdlAudio::Mode::Silent : sdl::SdlAudio::Mode::Audible);
    loop.loadScene(kStartScene);

    if (!o.headless && !o.script) {
        if (o.screenshot) return screenshotWindow(*host, loop, *o.screenshot, err);
        host->run();
        return 0;
    }
    Console console(*host, loop, *virtualClock, out, err);
    console.setDrawFrames(!o.headless || o.drawFrames);
    if (!o.script) return startHeadless(console, loop, *host, o, err);
    return runScript(console, *o.script, in, err);
}

}  // namespace tv::app
