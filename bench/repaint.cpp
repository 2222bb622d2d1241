// Full repaints of the game's busiest screens, beside what the same software
// renderer takes to copy one screen-sized texture. Each screen is reached the
// way a player reaches it, by the automation console's commands on the real
// game (headless, a new player on the shipped tables and package, the
// virtual clock): the board of city 1, the board half a second into a won
// fight's playback, the event list over the board, the hotpot over the camp
// and the hotpot's advertisement video. Then the whole 640 x 1136 frame is
// repainted (everything marked damaged):
//
// - first: the frame in which the screen comes up over what showed before
//   (drawn untimed first, its textures made), so the screen's own texts,
//   shapes and pictures are made for it (the raster cache folder warm: a
//   game that ran before);
// - cold: the same with no texture kept at all (the texture cache emptied);
// - steady: the same repaint again, everything already made.
//
// The bare peers copy one opaque, or one blended, 640 x 1136 texture into a
// surface of the same format: `ratio` is the screen's time over the opaque
// copy's (`opaque_ms`), `ratio_blended` over the blended one's, both measured
// in the same run. Every repaint is flushed, so the renderer's queued drawing
// is counted.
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

enum class Frame {
    First,   // the screen's first frame over what showed before: its own textures made
    Cold,    // every texture made, none kept from before
    Steady,  // everything made already
};

// The game as `tolvane --headless --seed 1 --date 2026/12/23` runs it, with
// the console's commands to bring a screen up.
class PlayedGame {
public:
    PlayedGame(const std::vector<std::string>& script, const std::string& top) {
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
        top_ = console_->resolve(top, 0);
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

    // The whole frame painted anew, as `frame` says; only that is timed.
    double repaint(Frame frame, benchmark::State& state) {
        if (frame != Frame::Steady) {
            state.PauseTiming();
            host_->textures().clear();
            if (frame == Frame::First) {
                // What showed before the screen came up, drawn and its textures made.
                top_->setVisible(false);
                host_->draw(false);
                SDL_RenderFlush(host_->renderer());
                top_->setVisible(true);
            }
            state.ResumeTiming();
        }
        const uint64_t made = tv::sdl::rasterCache()->counts().rasterised;
        const auto start = std::chrono::steady_clock::now();
        host_->draw(false);
        SDL_RenderFlush(host_->renderer());
        const auto end = std::chrono::steady_clock::now();
        rasterised_ += tv::sdl::rasterCache()->counts().rasterised - made;
        return std::chrono::duration<double, std::milli>(end - start).count();
    }
    // Art rasterised by the timed repaints so far.
    uint64_t rasterised() const { return rasterised_; }
    const tv::sdl::GuiRenderer& renderer() const { return host_->guiRenderer(); }

private:
    tv::engine::VirtualClock* clock_ = nullptr;
    tv::engine::AppLoop loop_;
    std::unique_ptr<tv::sdl::SdlHost> host_;
    std::unique_ptr<tv::app::Console> console_;
    std::ostringstream out_;
    tv::gui::Node* top_ = nullptr;
    uint64_t rasterised_ = 0;
};

// A screen: the commands that bring it up, and the node that came up last
// (over what showed before).
struct Screen {
    std::vector<std::string> script;
    std::string top;
};
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<std::string> kToBoard = {
    "click CreatePanel/n9",
    "click MainPanel/n16",
    "click CityPanel/frame/n4/#0/n7",
    "wait 1",
};
const std::vector<std::string> kToHotpot = {"click CreatePanel/n9", "click MainPanel/n14", "wait 1"};
const Screen kBoard{kToBoard, "CityFightPanel"};
// Half a second into the playback of a won fight.
const Screen kFight{plus(kToBoard, {"click CityFightPanel/frame/0/g3", "wait 0.5"}),
                    "CityFightPanel/frame/fight"};
const Screen kEventList{plus(kToBoard, {"click CityFightPanel/frame/0/g2", "wait 1"}), "EventListPanel"};
const Screen kHotpot{kToHotpot, "RongLianHuoGuoPanel"};
const Screen kVideo{plus(kToHotpot, {"click RongLianHuoGuoPanel/frame/n48", "wait 1"}), "advideo"};

// The bare peers: one screen-sized texture copied into the surface the
// headless host draws into (the same size and pixel format), with the same
// software renderer.
double bareCopyMillis(bool blended);

void BM_Repaint(benchmark::State& state, const Screen* screen, Frame frame) {
    const double opaque = bareCopyMillis(false), blended = bareCopyMillis(true);
    PlayedGame game(screen->script, screen->top);
    double millis = 0;
    for (auto _ : state)
        millis += game.repaint(frame, state);
    const double n = static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(game.renderer().lastItemCount());
    // Art made anew for each repaint: pictures drawn part way through an
    // animation, which the raster cache folder does not keep.
    state.counters["rasterised"] = static_cast<double>(game.rasterised()) / n;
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
            pixels[i] =
                (blended ? 0x80000000u : 0xff000000u) | static_cast<uint32_t>(i * 2654435761u & 0xffffff);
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
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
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
#define TV_REPAINT(name, screen)                                                                       \
    BENCHMARK_CAPTURE(BM_Repaint, name##_first, &screen, Frame::First)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_Repaint, name##_cold, &screen, Frame::Cold)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(BM_Repaint, name##_steady, &screen, Frame::Steady)->Unit(benchmark::kMillisecond)
TV_REPAINT(board, kBoard);
TV_REPAINT(fight, kFight);
TV_REPAINT(event_list, kEventList);
TV_REPAINT(hotpot, kHotpot);
TV_REPAINT(video, kVideo);
