/*
 * Checks the order in which AppLoop calls behaviours, runs posted work, delivers messages and
 * handles keys, errors and quitting. Scenes hold two Recorders that write to one shared journal,
 * so a single comparison covers the order across both. A test usually loads a scene, runs one
 * frame to get enable and start out of the way, clears the journal and then looks at the frame of
 * interest. Lifecycle listeners are global rather than part of a loop, so the fixture clears them
 * around each test.
 */
#include "platform/engine/app_loop.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/lifecycle.h"
#include "support/log_capture.h"

namespace tv::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes every callback it receives into a shared journal.
class Recorder : public Behaviour {
public:
    // The journal is held by reference and must outlive every call made to the recorder.
    Recorder(std::string name, std::vector<std::string>& journal)
        : Behaviour(std::move(name)), journal_(journal) {
        // The parameter hides the method name() and has already been moved from, so the lambda
        // asks this->name().
        exposeMethod("echo",
                     [this](const std::string& text) { journal_.push_back(this->name() + ".echo:" + text); });
    }
    void onEnable() override { note("enable"); }
    // The note is written before the throw, so a failing start still appears in the journal.
    void start() override {
        note("start");
        if (failStart) throw std::runtime_error("table tolvane_item row 3: bad id");
    }
    void update() override {
        note("update");
        // Noted after "update", so a key press shows as a second entry of the same behaviour.
        if (AppLoop::current().getKeyDown(kBackKey)) note("back");
        // The exchange empties nextScene, so the change is asked for once and not again on a later
        // update.
        if (!nextScene.empty()) AppLoop::current().loadScene(std::exchange(nextScene, ""));
    }
    void onApplicationQuit() override { note("quit"); }
    void onBackground() override { note("background"); }

    bool failStart = false;
    std::string nextScene;

private:
    void note(const char* what) { journal_.push_back(name() + "." + what); }
    std::vector<std::string>& journal_;
};

class AppLoopTest : public ::testing::Test {
protected:
    // Also cleared before the test, since a listener left by another test could hold references to
    // objects that are gone.
    void SetUp() override { clearLifecycleListeners(); }
    void TearDown() override { clearLifecycleListeners(); }

    // A scene of two recorders; `configure` adjusts them once they exist.
    void addScene(const std::string& name, std::function<void(Recorder&, Recorder&)> configure = {}) {
        // The factory runs after addScene has returned, so name and configure are captured by
        // copy.
        loop.registerScene(name, [this, name, configure] {
            auto scene = std::make_unique<Scene>(name);
            // Behaviours are called in the order they are added, so A comes before B in the
            // expected journals.
            auto& a = scene->addBehaviour<Recorder>(name + "A", journal);
            auto& b = scene->addBehaviour<Recorder>(name + "B", journal);
            // Calling an empty std::function throws, and the default argument is empty.
            if (configure) configure(a, b);
            return scene;
        });
    }

    AppLoop loop;
    std::vector<std::string> journal;
    LogCapture log;
};

TEST_F(AppLoopTest, EnablesAllThenStartsAllBeforeTheFirstUpdate) {
    addScene("Boot", [](Recorder& a, Recorder&) { a.nextScene = "Game"; });
    addScene("Game");
    loop.loadScene("Boot");
    loop.frame();
    // There is no "BootB.update": once BootA has asked for another scene, the remaining updates of
    // that frame are skipped.
    EXPECT_THAT(journal,
                ElementsAre("BootA.enable", "BootB.enable", "BootA.start", "BootB.start", "BootA.update"));
    // The change asked for during an update replaces the scene on the next
    // frame, and the new scene is again enabled and started before it updates.
    journal.clear();
    loop.frame();
    EXPECT_EQ(loop.scene()->name(), "Game");
    EXPECT_THAT(journal, ElementsAre("GameA.enable", "GameB.enable", "GameA.start", "GameB.start",
                                     "GameA.update", "GameB.update"));
    EXPECT_FALSE(loop.errorScreen());
}

// A game that refused to start shows only its error screen: with no scene to
// hear it, the back key still quits.
TEST_F(AppLoopTest, TheBackKeyQuitsAnErrorScreenWithNoSceneBehindIt) {
    // No scene is loaded here, so the loop itself has to act on the key.
    loop.showError("游戏已在运行", "another game holds the save");
    loop.frame();
    EXPECT_FALSE(loop.quitRequested());
    loop.keyDown(kBackKey);
    loop.frame();
    EXPECT_TRUE(loop.quitRequested());
}

TEST_F(AppLoopTest, AFailingStartShowsItsErrorAndTheLoopGoesOn) {
    addScene("Game", [](Recorder& a, Recorder&) { a.failStart = true; });
    loop.loadScene("Game");
    loop.frame();
    ASSERT_TRUE(loop.errorScreen());
    EXPECT_FALSE(loop.errorScreen()->title.empty());
    // The context is the behaviour's name and the callback, which tells the two recorders apart.
    EXPECT_THAT(loop.errorScreen()->detail, HasSubstr("GameA.start"));
    EXPECT_THAT(loop.errorScreen()->detail, HasSubstr("table tolvane_item row 3: bad id"));
    EXPECT_THAT(log.lines(), ::testing::Contains(HasSubstr("bad id")));
    // The other behaviour still started, and frames keep running.
    EXPECT_THAT(journal, ::testing::Contains("GameB.start"));
    journal.clear();
    loop.frame();
    // GameA is still updated although its start threw.
    EXPECT_THAT(journal, ElementsAre("GameA.update", "GameB.update"));
}

TEST_F(AppLoopTest, LoadingAnUnknownSceneIsAnError) {
    // The throw comes from loadScene itself, not from a later frame.
    EXPECT_THROW(loop.loadScene("Nowhere"), std::invalid_argument);
}

TEST_F(AppLoopTest, PostedWorkRunsNextFrameAndAFailureDoesNotStopTheRest) {
    std::vector<int> ran;
    loop.post("first", [&] { ran.push_back(1); });
    loop.post("callback that fails", [] { throw std::runtime_error("boom"); });
    loop.post("third", [&] { ran.push_back(3); });
    // post only queues, even when called on the loop's own thread.
    EXPECT_TRUE(ran.empty());
    loop.frame();
    EXPECT_THAT(ran, ElementsAre(1, 3));
    // The name given to post comes before the error text in the log, which is how a failed
    // callback is traced to its source.
    EXPECT_THAT(log.lines(), ::testing::Contains(HasSubstr("callback that fails: boom")));
}

TEST_F(AppLoopTest, AMessageByNameReachesTheBehaviourWithItsTextUnchanged) {
    addScene("Game");
    loop.loadScene("Game");
    loop.frame();
    journal.clear();
    const std::string text = "2,ShopGG, spaces and 中文 ,";
    // sendMessage delivers at once, with no frame in between. Commas, spaces and non-ASCII text
    // must arrive untouched, as splitting them is left to the receiver.
    EXPECT_TRUE(loop.sendMessage("GameB", "echo", text));
    EXPECT_THAT(journal, ElementsAre("GameB.echo:" + text));
    // An unknown method or an unknown behaviour gives false rather than an exception.
    EXPECT_FALSE(loop.sendMessage("GameB", "nothing", text));
    EXPECT_FALSE(loop.sendMessage("Nobody", "echo", text));
}

TEST_F(AppLoopTest, AMessagePostedFromAnotherThreadArrivesOnTheNextFrame) {
    addScene("Game");
    loop.loadScene("Game");
    loop.frame();
    journal.clear();
    int wakes = 0;
    loop.setWakeHandler([&] { ++wakes; });
    std::thread sdk([&] { loop.postMessage("GameA", "echo", "0,ShopGG"); });
    sdk.join();
    // wakes is a plain int, read only after join(), so an increment made on the posting thread is
    // visible here.
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(loop.hasPendingWork());
    EXPECT_TRUE(journal.empty());
    loop.frame();
    // The message is delivered before the updates of the same frame, so they already see its
    // effect.
    EXPECT_THAT(journal, ElementsAre("GameA.echo:0,ShopGG", "GameA.update", "GameB.update"));
    // The handler refers to the local wakes, while the loop lives on until the fixture is
    // destroyed.
    loop.setWakeHandler({});
}

TEST_F(AppLoopTest, TheBackKeyCountsForTheNextFrameOnly) {
    addScene("Game");
    loop.loadScene("Game");
    loop.frame();
    loop.keyDown(kBackKey);
    journal.clear();
    loop.frame();
    // Reading the key does not use it up: both behaviours see it in the same frame, and it is gone
    // in the next.
    EXPECT_THAT(journal, ElementsAre("GameA.update", "GameA.back", "GameB.update", "GameB.back"));
    journal.clear();
    loop.frame();
    EXPECT_THAT(journal, ElementsAre("GameA.update", "GameB.update"));
}

TEST_F(AppLoopTest, QuitReachesBehavioursThenListenersOnce) {
    addScene("Game");
    loop.loadScene("Game");
    loop.frame();
    journal.clear();
    addLifecycleListener([&](LifecycleEvent e) {
        journal.push_back(e == LifecycleEvent::Quit ? "listener.quit" : "listener.background");
    });
    loop.background();
    loop.shutdown();
    // The second call must add nothing to the journal; a repeated quit could otherwise run the
    // quit handlers twice.
    loop.shutdown();
    // Nothing called quit() here: shutdown alone sets the request.
    EXPECT_TRUE(loop.quitRequested());
    EXPECT_THAT(journal, ElementsAre("GameA.background", "GameB.background", "listener.background",
                                     "GameA.quit", "GameB.quit", "listener.quit"));
}

TEST(GuardEvent, LogsTheContextAndSwallowsTheError) {
    LogCapture log;
    EXPECT_FALSE(guardEvent("click on MainPanel/n5", [] { throw std::out_of_range("no child n9"); }));
    // An int is not a std::exception, so this passes only if guardEvent catches other types too.
    EXPECT_FALSE(guardEvent("timer", [] { throw 42; }));
    EXPECT_TRUE(guardEvent("fine", [] {}));
    // Two lines for three calls: the one that succeeds logs nothing. It is an ASSERT because the
    // lines are indexed next.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_THAT(log.lines()[0], HasSubstr("click on MainPanel/n5"));
    EXPECT_THAT(log.lines()[0], HasSubstr("no child n9"));
    EXPECT_THAT(log.lines()[1], HasSubstr("timer"));
}

}  // namespace
}  // namespace tv::engine
