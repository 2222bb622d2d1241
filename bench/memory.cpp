// Peak memory on each screen a player spends time on, against the bare SDL
// peer (bare/) measured in the same run: the camp, the adventure board over
// it, and the settings popup open over the camp. Every run is cold: a fresh
// home, so no raster cache of its own (the rasters shipped with the build are
// read as on any first start), and a new player's in-memory save, seeded.
//
// The game is the real binary driven by a console script (the opening story
// skipped, the screen opened by its buttons, then left for a while):
// - headless: `--headless --script --bench-draw-frames` (every changed frame
//   drawn, as in a window, where a plain headless script draws only its
//   screenshots), 2 seconds of the virtual clock on the screen; peer
//   `bare_start`.
// - window: `--script` without `--headless` in a 640x1136 window (the bare
//   peer's size), every changed frame drawn, TV_BENCH_WINDOW_SECONDS (30) of
//   the virtual clock on the screen; peer `bare_wait`, a window at the same
//   size that waits for events, for 3 seconds. Needs a display: run under
//   xvfb-run; skipped without DISPLAY.
// Peak memory is ru_maxrss (the kernel's VmHWM) of the ended process, median
// of 3 runs each, game and peer taken in turn.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_memory
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/child_process.h"

namespace {

using namespace tv::bench;

enum Screen { Camp, Board, Popup };
const char* const kScreenNames[] = {"camp", "board", "settings popup"};

// The clicks from a new game's opening story to the screen.
std::string pathTo(Screen screen) {
    std::string script = "click CreatePanel/n9\n";
    if (screen == Board) script += "click MainPanel/n16\nclick CityPanel/frame/n4/#0/n7\n";
    if (screen == Popup) script += "click MainPanel/n90\n";
    return script;
}

double windowSeconds() {
    const char* s = std::getenv("TV_BENCH_WINDOW_SECONDS");
    const double seconds = s ? std::atof(s) : 0;
    return seconds > 0 ? seconds : 30;
}

double gamePeakMiB(Screen screen, bool window) {
    TempHome home;
    const fs::path script = home.dir / "screen.txt";
    {
        std::ofstream out(script);
        out << pathTo(screen);
        out << "wait " << (window ? windowSeconds() : 2) << "\nquit\n";
    }
    std::vector<std::string> args{"--seed", "1", "--script", script.string()};
    if (window) {
        args.insert(args.end(), {"--window", "640x1136"});
    } else {
        args.insert(args.end(), {"--headless", "--bench-draw-frames"});
    }
    return reap(spawn(gameBinary(), args, home.environment())).peakMiB;
}

double barePeakMiB(bool window) {
    TempHome home;
    if (window) return reap(spawn(bareBinary("bare_wait"), {"3"}, home.environment())).peakMiB;
    return reap(spawn(bareBinary("bare_start"), {}, home.environment())).peakMiB;
}

// state.range(0): the screen; state.range(1): 0 headless, 1 in a window.
void BM_ScreenPeakMemory(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    const bool window = state.range(1) == 1;
    state.SetLabel(std::string(kScreenNames[screen]) + (window ? " window" : " headless"));
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    constexpr int kRuns = 3;
    for (auto _ : state) {
        std::vector<double> game, bare;
        const double load = loadAverage();
        try {
            for (int i = 0; i < kRuns; ++i) {
                game.push_back(gamePeakMiB(screen, window));
                bare.push_back(barePeakMiB(window));
            }
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(1);
        state.counters["game_MiB"] = median(game);
        state.counters["bare_MiB"] = median(bare);
        state.counters["mem_ratio"] = median(game) / median(bare);
        state.counters["load"] = (load + loadAverage()) / 2;
    }
}

}  // namespace

BENCHMARK(BM_ScreenPeakMemory)
    ->ArgsProduct({{Camp, Board, Popup}, {0, 1}})
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
