// CPU time of ten seconds of the windowed main loop on a still screen (a
// screen with one 10-second timer and nothing moving) and on a screen with one
// looping transition, measured with getrusage. A 10-second timer ends each
// run, so the still screen really waits for it. Needs a display: run under
// xvfb-run. Without DISPLAY the offscreen driver is used, whose event wait
// polls every millisecond, so the figure is higher there and not the one to
// report.
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"
#include "platform/sdl/sdl_host.h"

namespace {

double cpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto sec = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
    return sec(r.ru_utime) + sec(r.ru_stime);
}

void idleFor10s(benchmark::State& state, bool looping) {
    bool headless = std::getenv("DISPLAY") == nullptr;
    for (auto _ : state) {
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
        tv::engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/resources");
        tv::gui::Root::inst().setDefaultFont("W04");
        tv::gui::Package::addPackage("Main");
        auto* view = tv::gui::Package::createObjectChecked("Main", "panel_busy");
        tv::gui::Root::inst().addChild(view);
        auto* list = view->require<tv::gui::List>("list");
        for (int i = 0; i < 20; ++i)
            list->addItemFromPool();
        tv::engine::AppLoop loop;
        tv::sdl::SdlHost host(loop, tv::sdl::HostOptions{.headless = headless});
        tv::gui::Timers::inst().add(
            10, 1, tv::gui::TimerHandler::fromFunction([&](const std::any&) { loop.quit(); }));
        if (looping) view->getTransition("t0")->playForever();
        // The first frame (rasterising every picture and text) is start-up
        // work, not idling: it is drawn before the measurement starts.
        host.step(0);
        host.draw();
        host.present();
        double cpu0 = cpuSeconds();
        int64_t wall0 = tv::engine::clock().nowMicros();
        host.run();
        double cpu = cpuSeconds() - cpu0;
        double wall = (tv::engine::clock().nowMicros() - wall0) / 1e6;
        state.SetIterationTime(wall);
        state.counters["cpu_s"] = cpu;
        state.counters["cpu_percent"] = 100 * cpu / wall;
        state.counters["draws"] = static_cast<double>(host.drawCount());
        state.counters["draws_per_s"] = host.drawCount() / wall;
        state.counters["offscreen"] = headless ? 1 : 0;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(host.renderer(), &info);
        state.SetLabel(info.name ? info.name : "");
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
    }
}

void BM_Idle10sStillScreen(benchmark::State& state) {
    idleFor10s(state, false);
}
void BM_Idle10sLoopingTransition(benchmark::State& state) {
    idleFor10s(state, true);
}

}  // namespace

BENCHMARK(BM_Idle10sStillScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Idle10sLoopingTransition)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
