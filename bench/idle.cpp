// What a window costs while nobody touches it: the real game's camp (its
// pulsing buttons) and its adventure board (nothing moving) in a window for
// 30 seconds each, beside two bare SDL programs measured in the same run: one
// that only waits for events and one that redraws one moving rectangle at 30
// frames a second through the same software renderer. Counters per run:
//   cpu_percent     CPU time of the whole process (every thread) over wall time
//   wakeups_per_s   voluntary context switches (the process went to sleep and woke)
//   loop_wakes_per_s  times the main loop came back from its wait
//   draws_per_s     frames painted and presented
//   copied_per_s    repainted rectangles copied back whole from a kept step
//                   (the game; the rest are composed from their parts)
//   kept_kib        the memory those kept steps hold at the end
//   load            the machine's one-minute load average when the run ended
// Needs a display: run under xvfb-run. Without DISPLAY the offscreen driver
// is used, whose event wait polls every millisecond, so the figures are not
// the ones to report.
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/console.h"
#include "app/game_scenes.h"
#include "game/adventure/LevelGeneration.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"
#include "platform/sdl/sdl_host.h"
#include "tests/support/screens_reset.h"

namespace {

constexpr double kSettleSeconds = 4;    // start-up and the first frames are not idling
// Then this long is measured (TV_IDLE_SECONDS shortens it while trying things out).
double measureSeconds() {
    const char* text = std::getenv("TV_IDLE_SECONDS");
    double s = text ? std::atof(text) : 0;
    return s > 0 ? s : 30;
}
constexpr int kWindowW = 540, kWindowH = 960;

double oneMinuteLoad() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// CPU and voluntary context switches of the whole process, and the wall clock.
struct Sample {
    double cpu = 0;
    long wakeups = 0;
    std::chrono::steady_clock::time_point wall;

    static Sample now() {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        auto sec = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
        return {sec(r.ru_utime) + sec(r.ru_stime), r.ru_nvcsw, std::chrono::steady_clock::now()};
    }
};

void report(benchmark::State& state, const Sample& a, const Sample& b, double draws, double loopWakes,
            bool offscreen) {
    double wall = std::chrono::duration<double>(b.wall - a.wall).count();
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100 * (b.cpu - a.cpu) / wall;
    state.counters["wakeups_per_s"] = static_cast<double>(b.wakeups - a.wakeups) / wall;
    state.counters["loop_wakes_per_s"] = loopWakes / wall;
    state.counters["draws_per_s"] = draws / wall;
    state.counters["load"] = oneMinuteLoad();
    state.counters["offscreen"] = offscreen ? 1 : 0;
}

bool offscreen() {
    return std::getenv("DISPLAY") == nullptr;
}

// ---- the bare programs ---------------------------------------------------

// A window with SDL's software renderer on the plain X11 (shared memory)
// surface, as the game takes it on a machine without a graphics card.
struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    BareWindow() {
        if (offscreen()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                  SDL_WINDOW_RESIZABLE);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        paint(0);
    }
    ~BareWindow() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    void paint(int frame) {
        SDL_SetRenderDrawColor(renderer, 12, 10, 9, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 220, 140, 40, 255);
        SDL_Rect r{(frame * 4) % (kWindowW - 60), kWindowH / 2, 60, 60};
        SDL_RenderFillRect(renderer, &r);
        SDL_RenderPresent(renderer);
    }
};

// fps 0: only waits for events; otherwise a full redraw every 1/fps seconds.
void bareLoop(benchmark::State& state, int fps) {
    for (auto _ : state) {
        BareWindow w;
        auto settleEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSettleSeconds);
        while (std::chrono::steady_clock::now() < settleEnd) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_Delay(10);
        }
        Sample a = Sample::now();
        auto end = a.wall + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(measureSeconds()));
        auto next = a.wall;
        double draws = 0, wakes = 0;
        for (int frame = 0;; ++frame) {
            auto now = std::chrono::steady_clock::now();
            if (now >= end) break;
            if (fps > 0 && now >= next) {
                w.paint(frame);
                ++draws;
                next += std::chrono::microseconds(1'000'000 / fps);
            }
            auto until = fps > 0 ? std::min(next, end) : end;
            int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
            SDL_WaitEventTimeout(nullptr, std::max(ms, 1));
            ++wakes;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
        }
        report(state, a, Sample::now(), draws, wakes, offscreen());
    }
}

void BM_BareWaiting(benchmark::State& state) {
    bareLoop(state, 0);
}
void BM_BareRect30fps(benchmark::State& state) {
    bareLoop(state, 30);
}

// ---- the game -------------------------------------------------------------

enum class Screen { Camp, CampStill, Board };

// The game as a player starts it, in a window, with a fresh in-memory save,
// on the camp (its buttons pulsing), the camp with the pulses stopped (a
// screen with nothing moving), or the adventure board over it.
void gameLoop(benchmark::State& state, Screen screen) {
    const bool board = screen == Screen::Board;
    for (auto _ : state) {
        ResetScreensOverShippedPackage();
        tv::engine::setResourceRoot(std::filesystem::path(TV_SOURCE_DIR) / "resources");
        tv::engine::setLogSink([](std::string_view) {});
        tv::engine::seedRandom(1);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        tv::engine::AppLoop loop;
        tv::app::registerGameScenes(loop);
        tv::sdl::SdlHost host(
            loop, tv::sdl::HostOptions{.headless = offscreen(), .windowWidth = kWindowW, .windowHeight = kWindowH});
        loop.loadScene(tv::app::kStartScene);

        Sample a;
        uint64_t draws0 = 0, wakes0 = 0, copied0 = 0;
        auto& timers = tv::gui::Timers::inst();
        // A new game opens on the story; its skip button leads to the camp.
        timers.add(kSettleSeconds / 4, 1, tv::gui::TimerHandler::fromFunction([](const std::any&) {
                       tv::gui::Node* story = tv::app::panelRootByName("CreatePanel");
                       tv::gui::Node* skip = story ? story->asComponent()->getChildByPath("n9") : nullptr;
                       if (skip) tv::gui::Root::inst().click(skip);
                   }));
        if (board) {
            timers.add(kSettleSeconds / 2, 1, tv::gui::TimerHandler::fromFunction([](const std::any&) {
                           auto& player = *GameNetwork::Player;
                           LevelGeneration::CreateCity(player, 1);
                           CityFightMemory::CellList cells = player.cityFightMemory.Get(1);
                           for (size_t i = 0; cells.size() < 8; ++i)
                               if (cells[i]->monster) cells.push_back(cells[i]);
                           player.cityFightMemory.Add(1, cells);
                           const TolvaneCity* city = nullptr;
                           TolvaneCityUtils::getCity(1, city);
                           const std::vector<const TolvaneCityLv*>* levels = nullptr;
                           TolvaneCityLvUtils::getCityLvList(1, levels);
                           PopupPanelManager::Open<CityFightPanel>({city, static_cast<int32_t>(levels->size())});
                       }));
        }
        if (screen == Screen::CampStill) {
            timers.add(kSettleSeconds / 2, 1, tv::gui::TimerHandler::fromFunction([](const std::any&) {
                           auto* camp = tv::app::panelRootByName("MainPanel")->asComponent();
                           for (const char* button : {"n16", "n25", "n63"})
                               if (auto* t = camp->getChildByPath(button)->asComponent()->getTransition("t0"))
                                   t->stop();
                       }));
        }
        timers.add(kSettleSeconds, 1, tv::gui::TimerHandler::fromFunction([&](const std::any&) {
                       a = Sample::now();
                       draws0 = host.drawCount();
                       wakes0 = host.wakeCount();
                       copied0 = host.guiRenderer().regionsReused();
                       timers.add(measureSeconds(), 1,
                                  tv::gui::TimerHandler::fromFunction([&](const std::any&) { loop.quit(); }));
                   }));
        host.run();
        Sample b = Sample::now();
        report(state, a, b, static_cast<double>(host.drawCount() - draws0),
               static_cast<double>(host.wakeCount() - wakes0), offscreen());
        const double wall = std::chrono::duration<double>(b.wall - a.wall).count();
        state.counters["copied_per_s"] = static_cast<double>(host.guiRenderer().regionsReused() - copied0) / wall;
        state.counters["kept_kib"] = static_cast<double>(host.guiRenderer().keptBytes()) / 1024;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(host.renderer(), &info);
        const bool onCamp = tv::app::panelRootByName("MainPanel") && tv::app::panelRootByName("MainPanel")->onStage();
        const bool onBoard = tv::app::panelRootByName("CityFightPanel") != nullptr;
        state.SetLabel(std::string(info.name ? info.name : "") + (onCamp ? " camp" : " no camp") +
                       (onBoard ? " board" : ""));
        ResetScreens();
        GameNetwork::Player.reset();
        tv::engine::setLogSink({});
    }
}

void BM_GameCamp(benchmark::State& state) {
    gameLoop(state, Screen::Camp);
}
void BM_GameCampStill(benchmark::State& state) {
    gameLoop(state, Screen::CampStill);
}
void BM_GameBoard(benchmark::State& state) {
    gameLoop(state, Screen::Board);
}

}  // namespace

BENCHMARK(BM_BareWaiting)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BareRect30fps)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GameCamp)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GameCampStill)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GameBoard)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
