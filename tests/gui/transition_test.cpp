#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "platform/gui/component.h"
#include "platform/gui/transition.h"

using namespace tv::gui;

namespace {
struct Done {
    int calls = 0;
    void onComplete() { ++calls; }
};
using TransitionTest = GuiTest;
}  // namespace

TEST_F(TransitionTest, PlayOnceEndsInEndStateAndCallsHandlerOnce) {
    Component* fly = create("panel_flytext");
    root().addChild(fly);
    fly->setY(500);
    Transition* t0 = fly->getTransition("t0");
    ASSERT_NE(t0, nullptr);
    Done done;
    t0->play({&done, &Done::onComplete});
    EXPECT_TRUE(t0->playing());
    EXPECT_TRUE(root().animating());
    EXPECT_EQ(root().nextWakeMicros(), 0);
    runSeconds(0.5);
    EXPECT_GT(fly->getChild("n1")->alpha(), 0.9f);
    EXPECT_LT(fly->y(), 500);
    EXPECT_EQ(done.calls, 0);
    runSeconds(0.6);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(t0->playing());
    EXPECT_FLOAT_EQ(fly->y(), 400);  // relative track: 500 - 100
    EXPECT_FLOAT_EQ(fly->getChild("n1")->alpha(), 0);
    runSeconds(2);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(root().animating());
}

TEST_F(TransitionTest, StopJumpsToEndWithoutHandler) {
    Component* fly = create("panel_flytext");
    fly->setY(300);
    Transition* t0 = fly->getTransition("t0");
    Done done;
    t0->play({&done, &Done::onComplete});
    runSeconds(0.3);
    t0->stop();
    EXPECT_FALSE(t0->playing());
    EXPECT_FLOAT_EQ(fly->y(), 200);
    EXPECT_FLOAT_EQ(fly->getChild("n1")->alpha(), 0);
    runSeconds(2);
    EXPECT_EQ(done.calls, 0);
    t0->stop();  // not playing: nothing moves
    EXPECT_FLOAT_EQ(fly->y(), 200);
    fly->release();
}

TEST_F(TransitionTest, ForeverLoopsUntilStopped) {
    Component* panel = create("panel_full");
    Node* btn = panel->getChild("n16");
    Transition* t0 = panel->getTransition("t0");
    t0->playForever();
    runSeconds(10.25);
    EXPECT_TRUE(t0->playing());
    EXPECT_GT(btn->scaleX(), 1.0f);  // a quarter into the loop: growing
    t0->stop();
    EXPECT_FLOAT_EQ(btn->scaleX(), 1.0f);
    EXPECT_FALSE(root().animating());
}

TEST_F(TransitionTest, PlayingAgainRestartsAndDropsTheOldHandler) {
    Component* fly = create("panel_flytext");
    Transition* t0 = fly->getTransition("t0");
    Done first, second;
    t0->play({&first, &Done::onComplete});
    runSeconds(0.5);
    t0->play({&second, &Done::onComplete});
    runSeconds(0.7);
    EXPECT_EQ(first.calls + second.calls, 0);
    runSeconds(0.4);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(TransitionTest, ReleasingTheOwnerStopsItQuietly) {
    Component* fly = create("panel_flytext");
    Done done;
    fly->getTransition("t0")->play({&done, &Done::onComplete});
    fly->release();
    runSeconds(2);
    EXPECT_EQ(done.calls, 0);
    EXPECT_FALSE(root().animating());
}

TEST_F(TransitionTest, StartedByATimerItMovesFromTheNextFrame) {
    Component* fly = create("panel_flytext");
    fly->setY(500);
    struct Starter {
        Transition* t;
        void tick() { t->play(); }
    } starter{fly->getTransition("t0")};
    Timers::inst().add(0, 1, {&starter, &Starter::tick});
    root().advance(500'000);  // a long frame: the timer fires and starts it
    EXPECT_TRUE(starter.t->playing());
    EXPECT_FLOAT_EQ(fly->y(), 500);  // still at its first key
    root().advance(500'000);
    EXPECT_LT(fly->y(), 500);
}

TEST_F(TransitionTest, ALoopOutOfSightLetsTheLoopSleep) {
    Component* panel = create("panel_full");
    Transition* t0 = panel->getTransition("t0");
    t0->playForever();
    EXPECT_FALSE(root().animating());  // not on the stage
    root().addChild(panel);
    EXPECT_TRUE(root().animating());
    panel->setVisible(false);
    EXPECT_FALSE(root().animating());
    EXPECT_FALSE(root().nextWakeMicros().has_value());
    Component* fly = create("panel_flytext");
    fly->getTransition("t0")->play();  // one that ends counts anywhere
    EXPECT_EQ(root().nextWakeMicros(), 0);
}

// A stepped transition writes its nodes only when a step is reached, tells
// the loop how long until then, and still ends exactly on its last key.
TEST_F(TransitionTest, AFrameRateMovesInStepsAndSaysWhenTheNextIsDue) {
    Component* panel = create("panel_full");
    root().addChild(panel);
    TransitionTrack track;
    track.property = TrackProperty::X;
    track.keys = {{0, 0}, {1, 100}};
    Transition& t = panel->addTransition(std::make_unique<Transition>(*panel, "steps", std::vector{track}, 4.0f));
    Done done;
    t.play({&done, &Done::onComplete});
    EXPECT_FLOAT_EQ(panel->x(), 0);
    EXPECT_EQ(root().nextWakeMicros(), 250'000);
    const uint64_t before = root().revision();
    root().advance(200'000);  // inside the first step: nothing moves
    EXPECT_FLOAT_EQ(panel->x(), 0);
    EXPECT_EQ(root().revision(), before);
    EXPECT_EQ(root().nextWakeMicros(), 50'000);
    root().advance(60'000);  // the second step
    EXPECT_FLOAT_EQ(panel->x(), 25);
    EXPECT_EQ(root().nextWakeMicros(), 240'000);
    root().advance(700'000);  // 0.96 s: the last step before the end
    EXPECT_FLOAT_EQ(panel->x(), 75);
    EXPECT_EQ(root().nextWakeMicros(), 40'000);  // the end is a change of its own
    root().advance(40'000);
    EXPECT_FLOAT_EQ(panel->x(), 100);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(root().nextWakeMicros().has_value());

    // A delay is waited out in one sleep; a looping one restarts on its own steps.
    t.play({}, -1, 0.5f);
    EXPECT_EQ(root().nextWakeMicros(), 500'000);
    root().advance(500'000);
    EXPECT_FLOAT_EQ(panel->x(), 0);
    root().advance(1'100'000);  // 0.1 s into the second play
    EXPECT_FLOAT_EQ(panel->x(), 0);
    EXPECT_EQ(root().nextWakeMicros(), 150'000);
}

// A cap on the looping steps (the page's) slows a stepped loop to it, from its
// next play on, and leaves a one-off play, a slower loop and a loop that
// moves on every frame at their own pace.
TEST_F(TransitionTest, ALoopStepCapSlowsOnlySteppedLoopsAboveIt) {
    Component* panel = create("panel_full");
    root().addChild(panel);
    TransitionTrack track;
    track.property = TrackProperty::X;
    track.keys = {{0, 0}, {1.2f, 120}};
    auto add = [&](const char* name, float rate) -> Transition& {
        return panel->addTransition(std::make_unique<Transition>(*panel, name, std::vector{track}, rate));
    };
    Transition& fast = add("fast", 10);
    Transition& slow = add("slow", 5);
    Transition& smooth = add("smooth", 0);
    struct Lifted {
        ~Lifted() { Transition::setLoopStepRateCap(0); }
    } lifted;
    Transition::setLoopStepRateCap(7.5f);
    struct Case {
        Transition* t;
        int times;
        float rate;
    };
    for (const Case& c : {Case{&fast, -1, 7.5f}, Case{&fast, 1, 10}, Case{&fast, 3, 10}, Case{&slow, -1, 5},
                          Case{&smooth, -1, 0}}) {
        c.t->play({}, c.times);
        EXPECT_FLOAT_EQ(c.t->stepRate(), c.rate) << c.t->name() << " played " << c.times;
        EXPECT_FLOAT_EQ(c.t->frameRate(), c.t == &fast ? 10 : c.t == &slow ? 5 : 0);
        c.t->stop(false);
    }
    // The capped loop steps every 1/7.5 s (133 334 µs, rounded up) and, 1.2 s
    // being nine such steps, comes round to its start on a step.
    fast.playForever();
    EXPECT_EQ(root().nextWakeMicros(), 133'334);
    root().advance(133'334);
    EXPECT_FLOAT_EQ(panel->x(), 120 / 9.0f);
    root().advance(1'200'000 - 133'334);
    EXPECT_FLOAT_EQ(panel->x(), 0);
    EXPECT_EQ(root().nextWakeMicros(), 133'334);
    // Lifted, the next play takes the package's rate again.
    Transition::setLoopStepRateCap(0);
    fast.playForever();
    EXPECT_FLOAT_EQ(fast.stepRate(), 10);
    EXPECT_EQ(root().nextWakeMicros(), 100'000);
    fast.stop(false);
}

// A loop the renderer reports as hidden behind what is painted over it lets
// the loop sleep like one out of sight; one that ends still counts.
TEST_F(TransitionTest, ALoopBehindAnOpaqueCoverLetsTheLoopSleep) {
    Component* panel = create("panel_full");
    root().addChild(panel);
    panel->getTransition("t0")->playForever();
    EXPECT_EQ(root().nextWakeMicros(), 0);
    root().setHiddenTest([panel](const Node& n) { return &n == panel; });
    EXPECT_FALSE(root().animating());
    EXPECT_FALSE(root().nextWakeMicros().has_value());
    create("panel_flytext")->getTransition("t0")->play();
    EXPECT_EQ(root().nextWakeMicros(), 0);
    root().setHiddenTest({});
}
