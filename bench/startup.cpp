// The game's start and footprint against bare C programs doing the least the
// game must (bare/: SDL with the software renderer and no OpenGL, the game's
// font through fontconfig, one 640x1136 frame), measured in the same run so
// the ratios hold on a busy machine. Each figure is the median of real process
// runs, game and peer taken in turn.
//
// - BM_HeadlessStart: process start to the first frame, headless
//   (`tolvane --headless`: a new player's in-memory save, or a returning
//   player's store that opens on the camp), cold (a fresh home each run, no
//   cache) and warm (one home throughout), against `bare_start`, 20 runs
//   each: `ratio`. Each program writes the monotonic
//   clock to a pipe once its frame is painted (`--bench-frame-fd`,
//   `--frame-fd`). Start to exit (`exit_ratio`: quitting, saving and tearing
//   down included) and peak memory (ru_maxrss) of both beside it, and the game
//   binary's own `--bench-empty-frame` (its SDL and font set-up alone).
// - BM_WindowFootprint: the game in a window (a new player's save in a
//   temporary folder) against `bare_wait`, both left running for
//   TV_BENCH_WINDOW_SECONDS (default 30: the start screen has given way to the
//   camp, whose pulses have run) and then read from /proc: peak memory
//   (VmHWM), threads, and graphics-driver threads and libraries (those must be
//   0). Needs a display: run under xvfb-run; skipped without DISPLAY.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_startup
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/child_process.h"
#include "platform/sdl/driver_footprint.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tv::bench;

// A returning player's store in `home`: a first start run through the
// opening story to the camp, so the next start opens on the camp.
fs::path returningStore(const TempHome& home, const std::vector<std::string>& env) {
    const fs::path store = home.dir / "returning.sqlite";
    const fs::path script = home.dir / "to_camp.txt";
    std::ofstream(script) << "wait 7.5\nexpect-visible MainPanel true\nquit\n";
    reap(spawn(gameBinary(), {"--headless", "--store", store.string(), "--script", script.string()}, env));
    return store;
}

// state.range(0): 0 a new player (the opening story), 1 a returning one (the
// camp); state.range(1): 0 cold (a fresh home each run: no cache, as after an
// install or with the cache folder emptied), 1 warm (one home for all runs,
// whatever the game keeps in its cache folder there from the second run on).
void BM_HeadlessStart(benchmark::State& state) {
    constexpr int kRuns = 20;
    const bool returning = state.range(0) == 1;
    const bool warm = state.range(1) == 1;
    state.SetLabel(std::string(returning ? "returning" : "new") + (warm ? " warm" : " cold"));
    for (auto _ : state) {
        std::vector<double> game, bare, empty, gameExit, bareExit, gameMiB, bareMiB;
        double load = loadAverage();
        try {
            std::optional<TempHome> shared;
            if (warm) shared.emplace();
            for (int i = 0; i < kRuns; ++i) {
                std::optional<TempHome> fresh;
                if (!warm) fresh.emplace();
                const TempHome& home = warm ? *shared : *fresh;
                std::vector<std::string> env = home.environment();
                std::vector<std::string> args{"--headless"};
                if (returning) {
                    // Made once for a warm home (its own start warms the cache
                    // like any earlier run); a cold run's store is made in
                    // another home, so its cache stays empty.
                    const fs::path store = home.dir / "returning.sqlite";
                    if (!fs::exists(store)) {
                        TempHome maker;
                        fs::copy_file(returningStore(maker, maker.environment()), store);
                    }
                    args.insert(args.end(), {"--store", store.string()});
                }
                Ended g = reap(spawn(gameBinary(), args, env, "--bench-frame-fd"));
                Ended b = reap(spawn(bareBinary("bare_start"), {}, env, "--frame-fd"));
                Ended e = reap(spawn(gameBinary(), {"--headless", "--bench-empty-frame"}, env, "--bench-frame-fd"));
                game.push_back(g.frameSeconds * 1e3);
                gameExit.push_back(g.seconds * 1e3);
                gameMiB.push_back(g.peakMiB);
                bare.push_back(b.frameSeconds * 1e3);
                bareExit.push_back(b.seconds * 1e3);
                bareMiB.push_back(b.peakMiB);
                empty.push_back(e.frameSeconds * 1e3);
            }
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(median(game) / 1e3);
        state.counters["game_ms"] = median(game);
        state.counters["bare_ms"] = median(bare);
        state.counters["ratio"] = median(game) / median(bare);
        state.counters["game_exit_ms"] = median(gameExit);
        state.counters["bare_exit_ms"] = median(bareExit);
        state.counters["exit_ratio"] = median(gameExit) / median(bareExit);
        state.counters["empty_frame_ms"] = median(empty);
        state.counters["game_MiB"] = median(gameMiB);
        state.counters["bare_MiB"] = median(bareMiB);
        state.counters["mem_ratio"] = median(gameMiB) / median(bareMiB);
        state.counters["load"] = (load + loadAverage()) / 2;
    }
}

struct WindowReading {
    double peakMiB = 0;
    int threads = 0;
    int driverThreads = 0;
    int driverLibraries = 0;
};

WindowReading readAndEnd(const Child& child) {
    tv::sdl::DriverFootprint footprint = tv::sdl::driverFootprint(child.pid);
    kill(child.pid, SIGTERM);
    Ended ended = reap(child, true);
    WindowReading reading;
    reading.peakMiB = std::max(ended.peakMiB, footprint.peakResidentKiB / 1024.0);
    reading.threads = footprint.threadCount;
    reading.driverThreads = static_cast<int>(footprint.threads.size());
    reading.driverLibraries = static_cast<int>(footprint.libraries.size());
    return reading;
}

// The game and bare_wait side by side (both mostly wait: neither slows the
// other), each read after `seconds`, then ended with SIGTERM.
std::pair<WindowReading, WindowReading> runInWindows(double seconds) {
    TempHome home;
    Child game = spawn(gameBinary(), {"--store", (home.dir / "save.db").string()}, home.environment());
    Child bare = spawn(bareBinary("bare_wait"), {std::to_string(seconds + 60)}, home.environment());
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return {readAndEnd(game), readAndEnd(bare)};
}

void BM_WindowFootprint(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    double seconds = 30;
    if (const char* s = std::getenv("TV_BENCH_WINDOW_SECONDS")) seconds = std::max(1.0, std::atof(s));
    constexpr int kRuns = 3;
    for (auto _ : state) {
        std::vector<double> gameMiB, bareMiB, gameThreads, bareThreads, driverThreads, driverLibraries;
        double load = loadAverage();
        try {
            for (int i = 0; i < kRuns; ++i) {
                auto [g, b] = runInWindows(seconds);
                gameMiB.push_back(g.peakMiB);
                bareMiB.push_back(b.peakMiB);
                gameThreads.push_back(g.threads);
                bareThreads.push_back(b.threads);
                driverThreads.push_back(g.driverThreads);
                driverLibraries.push_back(g.driverLibraries);
            }
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["game_MiB"] = median(gameMiB);
        state.counters["bare_MiB"] = median(bareMiB);
        state.counters["mem_ratio"] = median(gameMiB) / median(bareMiB);
        state.counters["game_threads"] = median(gameThreads);
        state.counters["bare_threads"] = median(bareThreads);
        state.counters["driver_threads"] = *std::max_element(driverThreads.begin(), driverThreads.end());
        state.counters["driver_libs"] = *std::max_element(driverLibraries.begin(), driverLibraries.end());
        state.counters["load"] = (load + loadAverage()) / 2;
    }
}

}  // namespace

BENCHMARK(BM_HeadlessStart)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowFootprint)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
