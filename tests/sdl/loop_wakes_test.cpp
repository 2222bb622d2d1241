// The windowed loop on the process clock: it sleeps until the next thing due
// (a stepped pulse's step or a timer), so it comes back about once for each
// frame it draws, and a timer that falls between two steps still fires on
// time.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"
#include "platform/sdl/sdl_host.h"

namespace tv::sdl {
namespace {

using Clock = std::chrono::steady_clock;

class LoopWakesTest : public ::testing::Test {
protected:
    void SetUp() override { gui::Root::reset(); }
    void TearDown() override { gui::Root::reset(); }
    engine::AppLoop loop;
};

TEST_F(LoopWakesTest, ATimerBetweenPulseStepsFiresOnTimeAndTheLoopWakesForDrawsAndTimersOnly) {
    auto& root = gui::Root::inst();
    auto* glow = new gui::Component();
    glow->setSize(200, 100);
    glow->setPosition(220, 500);
    glow->setFill(gui::Color{240, 160, 40, 255});
    root.addChild(glow);
    gui::TransitionTrack breathe;
    breathe.property = gui::TrackProperty::Alpha;
    breathe.keys = {{0, 0.35f}, {0.6f, 1, gui::Ease::SineInOut}, {1.2f, 0.35f, gui::Ease::SineInOut}};
    glow->addTransition(std::make_unique<gui::Transition>(*glow, "t0", std::vector{breathe}, 5.0f)).playForever();

    SdlHost host(loop, HostOptions{.headless = true});
    // Every 0.33 s: never on a step of the pulse (every 0.2 s) until 3.3 s.
    constexpr double kTick = 0.33;
    constexpr int kTicks = 6;
    std::vector<double> late;
    const Clock::time_point start = Clock::now();
    auto& timers = gui::Timers::inst();
    timers.add(kTick, kTicks, gui::TimerHandler::fromFunction([&](const std::any&) {
                   const double at = std::chrono::duration<double>(Clock::now() - start).count();
                   late.push_back(at - kTick * static_cast<double>(late.size() + 1));
               }));
    timers.add(kTick * kTicks + 0.05, 1, gui::TimerHandler::fromFunction([&](const std::any&) { loop.quit(); }));
    host.run();

    ASSERT_EQ(late.size(), static_cast<size_t>(kTicks));
    for (size_t i = 0; i < late.size(); ++i) {
        // Never early; late by no more than the wait's millisecond rounding
        // and a busy machine's scheduling.
        EXPECT_GE(late[i], -0.0005) << "tick " << i;
        EXPECT_LT(late[i], 0.025) << "tick " << i;
    }
    // About ten steps and six ticks in two seconds: a wake for each, and none
    // spent spinning or waking early (SDL's wait, counted in its own whole
    // milliseconds, can end short of the step).
    const double seconds = kTick * kTicks + 0.05;
    EXPECT_GE(host.drawCount(), 8u);
    EXPECT_LE(host.drawCount(), static_cast<uint64_t>(seconds * 5) + 2);
    EXPECT_LE(host.wakeCount(), host.drawCount() + kTicks + 3);
}

}  // namespace
}  // namespace tv::sdl
