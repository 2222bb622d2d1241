// One frame of a busy screen: the fixture package's panel with a list of 20
// rows and 8 cells with pictures and names, drawn by the software renderer at
// the design size (headless). Warm: nothing changed since the last frame, the
// usual case of a screen being looked at. Changed texts: every row and name
// gets a new text, so all 28 are rasterised again. Animating: one cell pulses
// (a scale transition), the way the main screen's buttons do. Headless runs
// never present a frame (only screenshots read it), so neither does this;
// the renderer's queued drawing is flushed so that its work is counted.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/resources.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"
#include "platform/sdl/sdl_host.h"

namespace {

struct BusyScreen {
    tv::engine::AppLoop loop;
    std::unique_ptr<tv::sdl::SdlHost> host;
    tv::gui::Component* view = nullptr;
    std::vector<tv::gui::TextField*> texts;

    BusyScreen() {
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
        tv::engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/resources");
        tv::gui::Root::inst().setDefaultFont("W04");
        tv::gui::Package::addPackage("Main");
        view = tv::gui::Package::createObjectChecked("Main", "panel_busy");
        tv::gui::Root::inst().addChild(view);
        auto* list = view->require<tv::gui::List>("list");
        for (int i = 0; i < 20; ++i) {
            auto* label = list->addItemFromPool()->asComponent()->require<tv::gui::TextField>("label");
            label->setText("第" + std::to_string(i + 1) + "行 [color=#ffcc00]柴火×" + std::to_string(i * 7) +
                           "[/color]");
            texts.push_back(label);
        }
        for (int i = 1; i <= 8; ++i)
            texts.push_back(view->require<tv::gui::TextField>("g" + std::to_string(i) + "/name"));
        host = std::make_unique<tv::sdl::SdlHost>(loop, tv::sdl::HostOptions{.headless = true});
        host->step(0);
        host->draw();
    }
    ~BusyScreen() {
        host.reset();
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
    }
};

void BM_BusyScreenFrame(benchmark::State& state) {
    BusyScreen screen;
    for (auto _ : state) {
        screen.host->step(16'667);
        screen.host->draw();
        SDL_RenderFlush(screen.host->renderer());
    }
    state.counters["items"] = static_cast<double>(screen.texts.size());
}

void BM_BusyScreenFrameChangedTexts(benchmark::State& state) {
    BusyScreen screen;
    int64_t n = 0;
    for (auto _ : state) {
        ++n;
        for (auto* t : screen.texts)
            t->setText("野狼 " + std::to_string(n));
        screen.host->step(16'667);
        screen.host->draw();
        SDL_RenderFlush(screen.host->renderer());
    }
}

void BM_BusyScreenFrameAnimating(benchmark::State& state) {
    BusyScreen screen;
    screen.view->getTransition("t0")->playForever();
    for (auto _ : state) {
        screen.host->step(33'333);
        screen.host->draw();
        SDL_RenderFlush(screen.host->renderer());
    }
    state.counters["cached"] = static_cast<double>(screen.host->textures().size());
}

}  // namespace

BENCHMARK(BM_BusyScreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyScreenFrameChangedTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyScreenFrameAnimating)->Unit(benchmark::kMillisecond);
