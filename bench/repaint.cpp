// Full repaints of the game's busiest screens, beside what the same software
// renderer takes to copy one screen-sized texture. Each screen is reached the
// way a player reaches it, by the automation console's commands on the real
// game (headless, a new player on the shipped tables and package, the
// virtual clock): the board of city 1, the board during a fight's playback,
// the event list over the board, the hotpot over the camp and the hotpot's
// advertisement video. Then the whole 640 x 1136 frame is repainted:
//
// - first: the frame right after the screen opened, with no texture made yet
//   (the texture cache emptied before each repaint, the raster cache folder
//   warm: a game that ran before), so every text, shape and picture the frame
//   needs is made for it;
// - steady: the same repaint again, everything already made.
//
// The bare peers copy one opaque, or one blended, 640 x 1136 texture into a
// surface of the same format: `ratio` is the screen's time over the opaque
// copy's (`opaque_ms`), `ratio_blended` over the blended one's, both measured
// in the same run. Every repaint is flushed, so the
// renderer's queued drawing is counted.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/console.h"
#include "app/game_scenes.h"
#include "app/options.h"
#include "app/run_game.h"
#include "game/data/TolvaneTables.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_host.h"
#include "support/screens_reset.h"

namespace {

namespace fs = std::filesystem;

// This run's cache folder under the system's temporary one, removed at exit:
// the benchmark never reads or writes the player's own.
const fs::path& cacheHome() {
    static const struct Home {
        fs::path dir = fs::temp_directory_path() / ("tv_bench_repaint_" + std::to_string(::getpid()));
        Home() { setenv("XDG_CACHE_HOME", dir.c_str(), 1); }
        ~Home() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } home;
    return home.dir;
}

// The game as `tolvane --headless --seed 1 --date 2026/12/23` runs it, with
// the console's commands to bring a screen up.
class PlayedGame {
public:
    explicit PlayedGame(const std::vector<std::string>& script) {
        cacheHome();
        tv::engine::setLogSink([](std::string_view) {});
        tv::app::Options o;
        o.headless = true;
        o.seed = 1;
        o.date = "2026/12/23";
        o.resources = std::string(TV_SOURCE_DIR) + "/resources";
        tv::app::applyOptions(o);
        auto clock = std::make_unique<tv::engine::VirtualClock>();
        clock_ = clock.get();
        tv::engine::setClock(std::move(clock));
        tv::app::registerGameScenes(loop_);
        host_ = std::make_unique<tv::sdl::SdlHost>(loop_, tv::sdl::HostOptions{.headless = true});
        loop_.loadScene(tv::app::kStartScene);
        console_ = std::make_unique<tv::app::Console>(*host_, loop_, *clock_, out_, out_);
        console_->runStartup();
        int line = 0;
        for (const std::string& command : script)
            if (auto c = tv::app::parseConsoleLine(command, ++line)) console_->execute(*c);
        // The screen as it shows: drawn once, so the raster cache holds its art.
        host_->draw();
        SDL_RenderFlush(host_->renderer());
    }
    ~PlayedGame() {
        loop_.quit();
        loop_.shutdown();
        console_.reset();
        host_.reset();
        ResetScreens();
        // A board left open still hears the bus; the next game must not reach it.
        MsgListenerMgr::Reset();
        ClearStaticTables();
        GameNetwork::Reset();
        tv::engine::clearLifecycleListeners();
        tv::engine::setClock(nullptr);
        tv::engine::setLogSink({});
    }

    // The whole frame, painted anew; `fresh`: with no texture made yet.
    void repaint(bool fresh) {
        if (fresh) host_->textures().clear();
        host_->draw(false);
        SDL_RenderFlush(host_->renderer());
    }
    const tv::sdl::GuiRenderer& renderer() const { return host_->guiRenderer(); }

private:
    tv::engine::VirtualClock* clock_ = nullptr;
    tv::engine::AppLoop loop_;
    std::unique_ptr<tv::sdl::SdlHost> host_;
    std::unique_ptr<tv::app::Console> console_;
    std::ostringstream out_;
};

const std::vector<std::string> kBoard = {
    "click CreatePanel/n9",
    "click MainPanel/n16",
    "click CityPanel/frame/n4/#0/n7",
    "wait 1",
};
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<std::string> kFight = plus(kBoard, {"click CityFightPanel/frame/0/g3", "wait 0.5"});
const std::vector<std::string> kEventList = plus(kBoard, {"click CityFightPanel/frame/0/g2", "wait 1"});
const std::vector<std::string> kHotpot = {"click CreatePanel/n9", "click MainPanel/n14", "wait 1"};
const std::vector<std::string> kVideo = plus(kHotpot, {"click RongLianHuoGuoPanel/frame/n48", "wait 1"});

// The bare peers: one screen-sized texture copied into the surface the
// headless host draws into (the same size and pixel format), with the same
// software renderer.
double bareCopyMillis(bool blended);

void BM_Repaint(benchmark::State& state, const std::vector<std::string>* script, bool fresh) {
    const double opaque = bareCopyMillis(false), blended = bareCopyMillis(true);
    PlayedGame game(*script);
    const auto before = tv::sdl::rasterCache()->counts();
    double millis = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.repaint(fresh);
        millis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const auto after = tv::sdl::rasterCache()->counts();
    const double n = static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(game.renderer().lastItemCount());
    // Art made anew for each repaint: pictures drawn part way through an
    // animation, which the raster cache folder does not keep.
    state.counters["rasterised"] = static_cast<double>(after.rasterised - before.rasterised) / n;
    state.counters["opaque_ms"] = opaque;
    state.counters["ratio"] = millis / n / opaque;
    state.counters["blended_ms"] = blended;
    state.counters["ratio_blended"] = millis / n / blended;
}

struct BareTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    explicit BareTarget(bool blended) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        const uint32_t format = blended ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, 640, 1136);
        std::vector<uint32_t> pixels(640 * 1136);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (blended ? 0x80000000u : 0xff000000u) | static_cast<uint32_t>(i * 2654435761u & 0xffffff);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), 640 * 4);
        SDL_SetTextureBlendMode(texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    ~BareTarget() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void copy() const {
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }
};

// The median of a few hundred copies: the peer's figure for this run.
double bareCopyMillis(bool blended) {
    BareTarget target(blended);
    std::vector<double> times;
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        target.copy();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void BM_BareCopy(benchmark::State& state, bool blended) {
    BareTarget target(blended);
    for (auto _ : state)
        target.copy();
}

}  // namespace

BENCHMARK_CAPTURE(BM_BareCopy, opaque, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareCopy, blended, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, board_first, &kBoard, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, board_steady, &kBoard, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, fight_first, &kFight, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, fight_steady, &kFight, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, event_list_first, &kEventList, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, event_list_steady, &kEventList, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, hotpot_first, &kHotpot, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, hotpot_steady, &kHotpot, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, video_first, &kVideo, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, video_steady, &kVideo, false)->Unit(benchmark::kMillisecond);
