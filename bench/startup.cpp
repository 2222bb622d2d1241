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

#include "platform/sdl/driver_footprint.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// bench/bench_startup, bench/bare_* and app/tolvane sit in one build tree.
fs::path buildTree() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}
fs::path gameBinary() {
    return buildTree() / "app" / "tolvane";
}
fs::path bareBinary(const char* name) {
    return buildTree() / "bench" / name;
}

// A folder for one windowed run's save, log and caches, removed afterwards.
struct TempHome {
    fs::path dir;
    TempHome() {
        std::string pattern = (fs::temp_directory_path() / "tv-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir = pattern;
    }
    // The game's data, settings and cache folders inside it.
    std::vector<std::string> environment() const {
        return {"XDG_DATA_HOME=" + (dir / "data").string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "XDG_CACHE_HOME=" + (dir / "cache").string()};
    }
    ~TempHome() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

struct Child {
    pid_t pid = -1;
    int64_t startedNs = 0;  // CLOCK_MONOTONIC, the clock a first-frame report is on
    int frameReport = -1;   // the read end of the child's descriptor 3, if it reports
};

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Starts binary with args, its standard output and error to /dev/null, with
// extra NAME=value entries added to (or replacing those of) the environment.
// With a frameFlag, the child is given a pipe as descriptor 3 and
// `frameFlag 3` on its command line, to write its first frame's time to.
Child spawn(const fs::path& binary, const std::vector<std::string>& args,
            const std::vector<std::string>& extraEnv = {}, const std::string& frameFlag = {}) {
    std::string path = binary.string();
    std::vector<std::string> argStore{path};
    argStore.insert(argStore.end(), args.begin(), args.end());
    if (!frameFlag.empty()) {
        argStore.push_back(frameFlag);
        argStore.push_back("3");
    }
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = extraEnv;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                    [&](const std::string& x) { return x.rfind(name + "=", 0) == 0; });
        if (!replaced) envStore.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int report[2] = {-1, -1};
    if (!frameFlag.empty() && pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // dup2 leaves the child's copy open across exec; both ends of the
    // original close there.
    if (report[1] >= 0) posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    Child child;
    child.startedNs = monotonicNs();
    int rc = posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (report[1] >= 0) ::close(report[1]);
    child.frameReport = report[0];
    if (rc != 0) {
        if (report[0] >= 0) ::close(report[0]);
        throw std::runtime_error("cannot start " + path);
    }
    return child;
}

struct Ended {
    double seconds = 0;       // start to exit
    double frameSeconds = 0;  // start to the first frame, for a child that reports it
    double peakMiB = 0;       // ru_maxrss
};

// The first frame's time a child wrote to its report pipe, read once it has
// ended (the pipe holds the one short line).
double frameSecondsOf(const Child& child) {
    char text[32] = {};
    const ssize_t n = ::read(child.frameReport, text, sizeof text - 1);
    ::close(child.frameReport);
    char* end = nullptr;
    const long long ns = n > 0 ? std::strtoll(text, &end, 10) : 0;
    if (n <= 0 || end == text || ns < child.startedNs)
        throw std::runtime_error("a measured program reported no first frame");
    return static_cast<double>(ns - child.startedNs) / 1e9;
}

Ended reap(const Child& child, bool killed = false) {
    int status = 0;
    rusage usage{};
    if (wait4(child.pid, &status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
    Ended ended;
    ended.seconds = static_cast<double>(monotonicNs() - child.startedNs) / 1e9;
    ended.peakMiB = usage.ru_maxrss / 1024.0;
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (killed) ok = ok || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    if (!ok) throw std::runtime_error("a measured program failed");
    if (child.frameReport >= 0) ended.frameSeconds = frameSecondsOf(child);
    return ended;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double loadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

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
