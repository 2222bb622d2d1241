/*
 * Runs the frame timers on simulated time: handlers are registered with Timers, the root is
 * advanced by frames, and the calls are counted. A timer is identified by its handler, so adding
 * an equal handler replaces the old entry, and remove and exists find it through a handler built
 * afresh. Handlers point at objects on the test's stack, so a timer must be gone before its object
 * is and time moves on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui_test_support.h"
#include "platform/gui/timers.h"
#include "support/log_capture.h"

using namespace tv::gui;

namespace {
struct Counter {
    int ticks = 0;
    int other = 0;
    // Keeps the parameter of each call, so a test can tell which registration a call came from.
    std::vector<std::any> params;
    void onTick(const std::any& p) {
        ++ticks;
        params.push_back(p);
    }
    void onOther() { ++other; }
};

// Global because a plain function has no object to count in; a test that uses it has to set it to
// zero first.
int staticCalls = 0;
void staticTick(const std::any&) {
    ++staticCalls;
}

using TimersTest = GuiTest;
}  // namespace

TEST_F(TimersTest, HandlersAreEqualByObjectAndMethod) {
    Counter a, b;
    EXPECT_EQ(TimerHandler(&a, &Counter::onTick), TimerHandler(&a, &Counter::onTick));
    EXPECT_NE(TimerHandler(&a, &Counter::onTick), TimerHandler(&b, &Counter::onTick));
    EXPECT_NE(TimerHandler(&a, &Counter::onTick), TimerHandler(&a, &Counter::onOther));
    EXPECT_EQ(TimerHandler(&staticTick), TimerHandler(&staticTick));
    // A function object has no address to compare by, so each fromFunction call gives a handler
    // equal only to itself and its copies. Keep the handler if the timer is to be removed later.
    auto f = TimerHandler::fromFunction([](const std::any&) {});
    EXPECT_EQ(f, f);
    EXPECT_NE(f, TimerHandler::fromFunction([](const std::any&) {}));
}

TEST_F(TimersTest, RepeatCountsAndFrameRule) {
    struct Case {
        const char* what;
        double interval;
        int repeat;
        int64_t frameMicros;
        int frames;
        int expected;
    };
    // Frames of 16667 microseconds add up to slightly more than the nominal time: 3600 of them
    // make 60.0012 s, so the third 20 s tick falls inside. At 0.08 s, the twelfth interval ends at
    // 0.96 s and a thirteenth would need 1.04 s, past the 60 frames. A 1 s frame spans twelve such
    // intervals and still gives one call.
    const Case cases[] = {
        {"repeat N stops after N calls", 0.1, 3, 16667, 120, 3},
        {"repeat 0 runs until removed", 1.0, 0, 16667, 600, 10},
        {"20 s tick in 60 s of 1/60 frames", 20.0, 0, 16667, 3600, 3},
        {"a frame longer than the interval fires once", 0.08, 0, 1'000'000, 1, 1},
        {"long frames fire once each", 0.08, 0, 1'000'000, 5, 5},
        {"0.08 s at 60 fps keeps its rate", 0.08, 0, 16667, 60, 12},
        {"interval 0 fires every frame", 0.0, 0, 16667, 7, 7},
    };
    for (const auto& c : cases) {
        // A repeat-0 timer from the row before still points at that row's counter, which no longer
        // exists; it has to go before the next advance.
        Timers::inst().clear();
        Counter counter;
        Timers::inst().add(c.interval, c.repeat, {&counter, &Counter::onTick});
        for (int i = 0; i < c.frames; ++i)
            root().advance(c.frameMicros);
        EXPECT_EQ(counter.ticks, c.expected) << c.what;
        // A counted timer drops out by itself after its last call, while one with repeat 0 stays
        // until removed.
        EXPECT_EQ(Timers::inst().exists({&counter, &Counter::onTick}), c.repeat == 0) << c.what;
    }
}

TEST_F(TimersTest, AddingAgainReplacesIntervalCountAndRestarts) {
    Counter c;
    TimerHandler h(&c, &Counter::onTick);
    Timers::inst().add(1.0, 2, h, std::any(1));
    runSeconds(0.9);
    // Re-adding after 0.9 s restarts the wait: nothing at 1.0 s.
    Timers::inst().add(1.0, 5, h, std::any(2));
    // 1.4 s after the first add but only 0.5 s after the second, so a wait that hadn't restarted
    // would have fired by now.
    runSeconds(0.5);
    EXPECT_EQ(c.ticks, 0);
    runSeconds(0.6);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(std::any_cast<int>(c.params.back()), 2);
    runSeconds(10);
    EXPECT_EQ(c.ticks, 5);  // the new count, not the old 2
    EXPECT_EQ(Timers::inst().count(), 0u);
}

TEST_F(TimersTest, RemoveAndStaticHandlers) {
    Counter c;
    staticCalls = 0;
    Timers::inst().add(0.5, 0, {&c, &Counter::onTick});
    Timers::inst().add(0.5, 0, &staticTick);
    Timers::inst().remove({&c, &Counter::onOther});  // no such timer: nothing happens
    // Slightly over a second, so that the second 0.5 s tick is surely reached.
    runSeconds(1.01);
    EXPECT_EQ(c.ticks, 2);
    EXPECT_EQ(staticCalls, 2);
    Timers::inst().remove({&c, &Counter::onTick});
    Timers::inst().remove(&staticTick);
    runSeconds(2);
    EXPECT_EQ(c.ticks, 2);
    EXPECT_EQ(staticCalls, 2);
}

TEST_F(TimersTest, HandlerMayRemoveOrReAddTimersWhileRunning) {
    struct SelfRemover {
        int calls = 0;
        void tick(const std::any&) {
            ++calls;
            Timers::inst().remove({this, &SelfRemover::tick});
        }
    } remover;
    struct LastCallReAdds {
        int calls = 0;
        void tick(const std::any&) {
            // The second call is the last one of repeat 2, so the new entry is added while the old
            // one is ending. Ending the old one must not take away the new one, which has an equal
            // handler.
            if (++calls == 2) Timers::inst().add(0.1, 1, {this, &LastCallReAdds::tick});
        }
    } readder;
    Timers::inst().add(0.1, 0, {&remover, &SelfRemover::tick});
    Timers::inst().add(0.1, 2, {&readder, &LastCallReAdds::tick});
    runSeconds(1);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(readder.calls, 3);  // the re-added one-shot ran after the old count ended
    EXPECT_EQ(Timers::inst().count(), 0u);
}

TEST_F(TimersTest, NextWakeIsTheEarliestTimer) {
    Counter a, b;
    EXPECT_FALSE(root().nextWakeMicros().has_value());
    Timers::inst().add(10, 0, {&a, &Counter::onTick});
    Timers::inst().add(0.25, 0, {&b, &Counter::onTick});
    root().advance(100'000);
    // The 0.25 s timer is due first: 250000 microseconds less the 100000 already advanced leaves
    // 150000.
    EXPECT_EQ(root().nextWakeMicros(), 150'000);
}

TEST_F(TimersTest, HandlerMethodsMayTakeTheParameterByValueOrNothing) {
    struct Panel {
        int byValue = 0, none = 0, constCalls = 0;
        void OnConnectCall(std::any param) { byValue += std::any_cast<int>(param); }
        void OnTick() { ++none; }
        // Covers a const method with a return value. The cast is well defined because p itself
        // isn't const.
        int Count(const std::any&) const { return ++const_cast<Panel*>(this)->constCalls; }
    } p;
    Timers::inst().add(0.1, 1, {&p, &Panel::OnConnectCall}, std::any(7));
    Timers::inst().add(0.1, 1, {&p, &Panel::OnTick});
    Timers::inst().add(0.1, 1, {&p, &Panel::Count});
    runSeconds(0.2);
    EXPECT_EQ(p.byValue, 7);
    EXPECT_EQ(p.none, 1);
    EXPECT_EQ(p.constCalls, 1);
}

TEST_F(TimersTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    struct Bad {
        void tick(const std::any&) { throw std::runtime_error("no child n9"); }
    } bad;
    Counter good;
    // Added ahead of the good one, so the throw comes first if timers run in the order they were
    // added.
    Timers::inst().add(0.1, 0, {&bad, &Bad::tick});
    Timers::inst().add(0.1, 0, {&good, &Counter::onTick});
    runSeconds(0.35);
    EXPECT_EQ(good.ticks, 3);
    // Three ticks fit in 0.35 s, and one line for each shows that a throwing timer stays
    // registered. The assertion ends the test on a wrong count, before the lines are indexed.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].find("no child n9"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("frame timer"), std::string::npos) << log.lines()[0];
}
