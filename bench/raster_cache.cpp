// What the raster cache saves. Start to first frame of the headless game
// without a cache, with an empty cache folder (a first run: every SVG
// rasterised and stored) and with the folder a previous run left (every
// raster read back), beside the same binary drawing one empty frame, in the
// same run. Then the main
// package's SVG art at its design size, loaded the three ways a start could
// get it: rasterised, read back from the cache, and decoded from PNG copies
// of the same rasters (the other format the cache could have used).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include "platform/sdl/image_loader.h"
#include "platform/sdl/raster_cache.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// This run's own folder under the system's temporary one, removed at exit.
const fs::path& scratch() {
    static const struct Scratch {
        fs::path dir = fs::temp_directory_path() / ("tv_bench_raster_" + std::to_string(::getpid()));
        ~Scratch() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } scratch;
    return scratch.dir;
}

// The game binary sits beside bench/ in the build tree; it inherits this
// process's environment, so XDG_CACHE_HOME chooses its cache folder.
double startOnce(const std::vector<std::string>& args) {
    const std::string binary =
        (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "tolvane").string();
    std::vector<std::string> copy = args;
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + binary);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(binary + " failed");
    return std::chrono::duration<double>(end - start).count();
}

// `emptyFirst`: the cache folder is emptied before each start (not timed).
void start(benchmark::State& state, std::vector<std::string> args, bool emptyFirst) {
    const fs::path home = scratch() / "start";
    setenv("XDG_CACHE_HOME", home.c_str(), 1);
    fs::remove_all(home);
    try {
        if (!emptyFirst) startOnce(args);  // the run before, which fills the folder
        for (auto _ : state) {
            if (emptyFirst) fs::remove_all(home);
            state.SetIterationTime(startOnce(args));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    fs::remove_all(home);
}

void BM_StartEmptyCache(benchmark::State& state) {
    start(state, {"--headless"}, true);
}
void BM_StartWarmCache(benchmark::State& state) {
    start(state, {"--headless"}, false);
}
// No cache at all (its folder cannot be made: a file stands in its way), as
// before the cache: every start rasterises.
void BM_StartWithoutCache(benchmark::State& state) {
    const fs::path blocked = scratch() / "blocked";
    fs::create_directories(scratch());
    std::ofstream(blocked) << "a file, not a folder";
    setenv("XDG_CACHE_HOME", (blocked / "home").c_str(), 1);
    try {
        for (auto _ : state)
            state.SetIterationTime(startOnce({"--headless"}));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    fs::remove(blocked);
}
void BM_EmptyFrame(benchmark::State& state) {
    start(state, {"--headless", "--bench-empty-frame"}, true);
}

// What a first run leaves in the cache folder: a new player's camp (its
// pulsing buttons drawn frame by frame for two seconds), then the same
// through a board visit (the city list, the board), each headless frame
// painted as a window paints it. Counters: the rasters and their MiB. No bare
// program keeps a cache, so no peer stands beside it.
void cacheFiles(benchmark::State& state, bool board) {
    const fs::path home = scratch() / "files";
    const fs::path script = scratch() / "frames.txt";
    auto frames = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "wait 0.05\nscreenshot " + (scratch() / "shot.png").string() + "\n";
        return text;
    };
    fs::create_directories(scratch());
    std::string text = "click CreatePanel/n9\n" + frames(40);
    if (board) text += "click MainPanel/n16\n" + frames(20) + "click CityPanel/frame/n4/#0/n7\n" + frames(40);
    std::ofstream(script) << text;
    setenv("XDG_CACHE_HOME", home.c_str(), 1);
    uint64_t files = 0, bytes = 0;
    try {
        for (auto _ : state) {
            fs::remove_all(home);
            state.SetIterationTime(startOnce({"--headless", "--seed", "1", "--date", "2026/12/23", "--store",
                                              (scratch() / "files.sqlite").string(), "--script", script.string()}));
            files = bytes = 0;
            for (const auto& entry : fs::recursive_directory_iterator(home))
                if (entry.path().extension() == ".raster") {
                    ++files;
                    bytes += entry.file_size();
                }
            fs::remove(scratch() / "files.sqlite");
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    state.counters["rasters"] = static_cast<double>(files);
    state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
    fs::remove_all(home);
}
void BM_CacheFilesAfterCampStart(benchmark::State& state) {
    cacheFiles(state, false);
}
void BM_CacheFilesAfterBoardVisit(benchmark::State& state) {
    cacheFiles(state, true);
}

struct Art {
    fs::path file;
    std::string svg;
    int width, height;  // the SVG's own size: what the design scale draws
};

const std::vector<Art>& mainArt() {
    static const std::vector<Art> art = [] {
        std::vector<Art> all;
        for (const auto& entry :
             fs::directory_iterator(fs::path(TV_SOURCE_DIR) / "resources/ui/Main/images")) {
            if (!tv::sdl::isSvg(entry.path())) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
            SDL_Surface* natural = IMG_LoadSVG_RW(rw);
            SDL_RWclose(rw);
            if (!natural) continue;
            all.push_back({entry.path(), std::move(svg), natural->w, natural->h});
            SDL_FreeSurface(natural);
        }
        return all;
    }();
    return art;
}

void reportArt(benchmark::State& state, uint64_t pixels) {
    state.counters["files"] = static_cast<double>(mainArt().size());
    state.counters["MiB"] = static_cast<double>(pixels * 4) / (1 << 20);
}

// Every SVG through the game's loader; the pixels loaded.
uint64_t loadMainArt() {
    uint64_t pixels = 0;
    for (const Art& a : mainArt()) {
        auto s = tv::sdl::loadImage(a.file, a.width, a.height);
        pixels += static_cast<uint64_t>(s->w) * s->h;
    }
    return pixels;
}

void BM_MainArtRasterised(benchmark::State& state) {
    uint64_t pixels = 0;
    for (auto _ : state)
        pixels = loadMainArt();
    reportArt(state, pixels);
}

// The whole loader's path on a warm cache: reading and hashing the SVG,
// reading and checking the raster.
void BM_MainArtFromCache(benchmark::State& state) {
    const fs::path dir = scratch() / "art";
    fs::remove_all(dir);
    tv::sdl::setRasterCache(std::make_unique<tv::sdl::RasterCache>(dir));
    loadMainArt();
    uint64_t pixels = 0;
    for (auto _ : state)
        pixels = loadMainArt();
    if (tv::sdl::rasterCache()->counts().rasterised != mainArt().size())
        state.SkipWithError("the cache missed");
    reportArt(state, pixels);
    tv::sdl::setRasterCache(nullptr);
    fs::remove_all(dir);
}

// A first run's cost: every raster made and written to an empty folder.
void BM_MainArtIntoEmptyCache(benchmark::State& state) {
    const fs::path dir = scratch() / "art";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        tv::sdl::setRasterCache(std::make_unique<tv::sdl::RasterCache>(dir));
        state.ResumeTiming();
        loadMainArt();
    }
    tv::sdl::setRasterCache(nullptr);
    fs::remove_all(dir);
}

void BM_MainArtFromPng(benchmark::State& state) {
    const fs::path dir = scratch() / "png";
    fs::create_directories(dir);
    std::vector<fs::path> pngs;
    for (const Art& a : mainArt()) {
        auto s = tv::sdl::rasteriseSvg(a.svg, a.width, a.height, a.file);
        pngs.push_back(dir / a.file.filename().replace_extension(".png"));
        IMG_SavePNG(s.get(), pngs.back().c_str());
    }
    uint64_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const fs::path& png : pngs) {
            tv::sdl::SurfacePtr s(IMG_Load(png.c_str()));
            if (!s) {
                state.SkipWithError(IMG_GetError());
                break;
            }
            pixels += static_cast<uint64_t>(s->w) * s->h;
        }
    }
    reportArt(state, pixels);
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartWithoutCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartEmptyCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartWarmCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CacheFilesAfterCampStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CacheFilesAfterBoardVisit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MainArtRasterised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainArtFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainArtIntoEmptyCache)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MainArtFromPng)->Unit(benchmark::kMillisecond);
