// CPU of the real game idling in a window, with its sound on and muted: on
// the camp, on the board (a city's first level), and in the background (the
// window minimised). Each run lasts TOLVANE_IDLE_SECONDS (30 by default) and
// counts every thread of the process (getrusage), the audio thread included.
// Needs a display (xvfb-run). Without a sound card run it with
// SDL_AUDIODRIVER=dummy: SDL's dummy device still runs its thread and calls
// our mixer at the device's rate, so the figure is the cost of our mixing and
// of SDL's audio thread, without a sound server's.
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/console.h"
#include "app/game_scenes.h"
#include "game/data/TolvaneTables.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/gui/node_path.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "support/screens_reset.h"

namespace {

namespace settings = tv::engine::settings;

enum class Screen { Camp, Board, Background };

double cpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto sec = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
    return sec(r.ru_utime) + sec(r.ru_stime);
}

int idleSeconds() {
    const char* text = std::getenv("TOLVANE_IDLE_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 30;
}

void clickPath(const char* panel, const char* path) {
    tv::gui::Node* root = tv::app::panelRootByName(panel);
    if (!root) throw std::runtime_error(std::string("no panel ") + panel);
    tv::gui::PathWalk walk = tv::gui::walkPath(*root, path);
    if (!walk.reached()) throw std::runtime_error(std::string("no node ") + panel + "/" + path);
    tv::gui::Root::inst().click(walk.node);
}

void forgetTheGame() {
    ResetScreens();
    MsgListenerMgr::Reset();
    ClearStaticTables();
    GameNetwork::Reset();
    tv::engine::clearLifecycleListeners();
    settings::clearListeners();
}

void idleGame(benchmark::State& state, Screen screen, bool sound) {
    for (auto _ : state) {
        forgetTheGame();
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        settings::setFlag(settings::kSoundEffects, sound);
        settings::setFlag(settings::kMusic, sound);
        tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
        tv::engine::AppLoop loop;
        tv::app::registerGameScenes(loop);
        tv::sdl::SdlHost host(loop, tv::sdl::HostOptions{});
        tv::sdl::SdlAudio audio(tv::sdl::SdlAudio::Mode::Audible);
        loop.loadScene(tv::app::kStartScene);
        for (int i = 0; i < 600; ++i) {
            host.step(16'667);
            if (loop.scene() && loop.scene()->name() == tv::app::kGameScene && !loop.hasPendingWork()) break;
        }
        // A new player: past the opening story to the camp, then to the board.
        clickPath("CreatePanel", "n9");
        if (screen == Screen::Board) {
            clickPath("MainPanel", "n16");
            clickPath("CityPanel", "frame/n4/#0/n7");
        }
        for (int i = 0; i < 30; ++i)
            host.step(16'667);
        host.draw();
        host.present();
        if (screen == Screen::Background) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            host.handleEvent(e);
        }
        tv::gui::Timers::inst().add(
            idleSeconds(), 1, tv::gui::TimerHandler::fromFunction([&](const std::any&) { loop.quit(); }));
        const bool open = audio.deviceOpen();
        const char* driver = open ? SDL_GetCurrentAudioDriver() : nullptr;
        const std::string label = driver ? driver : "closed";
        const double cpu0 = cpuSeconds();
        const int64_t wall0 = tv::engine::clock().nowMicros();
        host.run();
        const double cpu = cpuSeconds() - cpu0;
        const double wall = (tv::engine::clock().nowMicros() - wall0) / 1e6;
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * cpu / wall;
        state.counters["audio_open"] = open ? 1 : 0;
        state.counters["draws_per_s"] = host.drawCount() / wall;
        state.SetLabel(label);
    }
    forgetTheGame();
}

void BM_CampSoundOn(benchmark::State& s) {
    idleGame(s, Screen::Camp, true);
}
void BM_CampMuted(benchmark::State& s) {
    idleGame(s, Screen::Camp, false);
}
void BM_BoardSoundOn(benchmark::State& s) {
    idleGame(s, Screen::Board, true);
}
void BM_BoardMuted(benchmark::State& s) {
    idleGame(s, Screen::Board, false);
}
void BM_BackgroundSoundOn(benchmark::State& s) {
    idleGame(s, Screen::Background, true);
}

// The mixer alone: one second of the fire with two effects over it, in the
// device's buffers of 2048 frames.
void BM_MixOneSecondOfSound(benchmark::State& state) {
    const auto fire = tv::engine::sound::synthesizeCampfire();
    const auto won = tv::engine::sound::synthesizeEffect(tv::engine::sound::Effect::FightWon);
    const auto tap = tv::engine::sound::synthesizeEffect(tv::engine::sound::Effect::Tap);
    tv::sdl::AudioMixer mixer;
    mixer.setAmbience(&fire);
    std::vector<int16_t> buffer(2048);
    for (auto _ : state) {
        mixer.play(&won);
        mixer.play(&tap);
        for (int frames = 0; frames < tv::engine::sound::kSampleRate; frames += 2048)
            mixer.mix(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
}

}  // namespace

BENCHMARK(BM_MixOneSecondOfSound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CampSoundOn)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CampMuted)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BoardSoundOn)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BoardMuted)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BackgroundSoundOn)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
