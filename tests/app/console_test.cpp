/*
 * Runs whole console scripts against a small fixture game, headless and on a virtual clock, and
 * checks exit status, output, error text and frame count. runScript registers a fixture scene
 * under the game's scene name, so the usual start-up leads to FixtureMain, which opens
 * FixturePanel and starts a timer. Scripts then click and read that panel, its popup and the
 * store. Engine settings, screens and the store are global to the process, so each run resets them
 * before it builds its own loop, host and console.
 */
#include "app/console.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL2/SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game_scenes.h"
#include "game/scene/SingleDemo.h"
#include "game/state/GameNetwork.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "platform/sdk/verification.h"
#include "support/screens_reset.h"

namespace {

using ::testing::HasSubstr;

// A popup over the fixture panel; an outside tap closes it.
class FixturePopup : public BasePopupPanel {
public:
    // Scripts below name the popup by this same text, so a new name here means changing them too.
    static constexpr const char* ClassName = "FixturePopup";
    tv::gui::Component* CreateView() override {
        return tv::gui::Package::createObject("Main", "panel_popup");
    }
    // The inherited frame is set after the base class has done its own Init.
    void Init() override {
        BasePopupPanel::Init();
        frame = view->require<tv::gui::Component>("frame");
    }
};

// A small screen of the fixture package: a button that counts, shows a notice
// and opens the popup; a list whose item clicks name the row.
class FixturePanel : public BasePanel {
public:
    static constexpr const char* ClassName = "FixturePanel";
    tv::gui::Component* CreateView() override {
        return tv::gui::Package::createObject("Main", "panel_fixture");
    }
    void Init() override {
        BasePanel::Init();
        view->require<tv::gui::Button>("frame/btn")->onClick({this, &FixturePanel::OnAddClick});
        list = view->require<tv::gui::List>("frame/list");
        // Labels count from 1 while the list counts from 0, so the row "#4" in a script reads 第5行.
        for (int i = 1; i <= 5; ++i) {
            list->addItemFromPool()->asComponent()->require<tv::gui::TextField>("label")->setText(
                "第" + std::to_string(i) + "行");
        }
        list->onClickItem({this, &FixturePanel::OnItemClick});
    }
    // One click leaves traces that different commands can read: the label for expect, the stored
    // value for store, the notice for the notice path and the popup for expect-visible. The popup
    // stays open until a tap outside it, which is why the long script taps 40 40 before going on.
    void OnAddClick() {
        ++clicks;
        view->require<tv::gui::TextField>("frame/count")->setText("点击次数:" + std::to_string(clicks));
        tv::engine::prefs().set("clicks", std::to_string(clicks));
        TextPanelMgr::Show("添了一根柴");
        PopupPanelManager::Open<FixturePopup>();
    }
    // Adds 1 to get from index to label: "clickitem ... 2" selects index 2 and the title becomes
    // 选中:第3行.
    void OnItemClick() {
        view->require<tv::gui::TextField>("frame/title")
            ->setText("选中:第" + std::to_string(list->selectedIndex() + 1) + "行");
    }
    tv::gui::List* list = nullptr;
    int clicks = 0;
};

// Stands in for the game's entry behaviour: opens the fixture panel and runs
// a 20-second tick that counts in the store.
class FixtureMain : public tv::engine::Behaviour {
public:
    FixtureMain() : Behaviour("FixtureMain") {}
    // The default font is set before the panel opens, so the panel's texts are built with it in
    // place.
    void start() override {
        tv::gui::Root::inst().setDefaultFont("W04");
        PanelManager::Open<FixturePanel>();
        // The 0 makes the timer repeat without end: the scripts see 2 ticks just before 60 seconds
        // and 3 at 60.
        tv::gui::Timers::inst().add(20, 0, tv::gui::TimerHandler(this, &FixtureMain::OnTick));
    }
    void OnTick() {
        auto& store = tv::engine::prefs();
        // A missing key counts as 0, so the first tick writes 1. Each run has a new in-memory
        // store, so ticks do not add up across runs.
        store.set("ticks", std::to_string(std::stoi(store.get("ticks").value_or("0")) + 1));
    }
};

// What one script left behind. frames includes those spent on start-up before the first command,
// so a test that wants only a wait's frames must subtract a run of the empty script.
struct ScriptRun {
    int status = 0;
    std::string out;
    std::string err;
    uint64_t frames = 0;
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { tv::engine::setLogToStderr(false); }
    // The reset comes before logging is turned back on, so whatever it logs stays off stderr.
    void TearDown() override {
        reset();
        tv::engine::setLogToStderr(true);
        // A later test in this process paces a real window by the clock.
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
    }

    // Runs before every script as well as after each test, because one test may run many scripts
    // in the same process and panels or listeners of the last one would otherwise still be there.
    static void reset() {
        ResetScreens();
        tv::engine::clearLifecycleListeners();
        tv::sdk::verificationSettings() = {};
    }

    // The whole console road: start-up scene, verification, the fixture
    // scene, then the script, on a fresh virtual clock and in-memory store.
    static ScriptRun runScript(const std::string& script) {
        // Everything global is put in place before the first scene loads, since start-up already
        // uses the packages, the store and the clock.
        reset();
        tv::engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/resources");
        // An earlier test in this process may have pointed the packages elsewhere.
        tv::gui::Package::setUiRoot(std::filesystem::path(TV_FIXTURES) / "app/resources/ui");
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        auto owned = std::make_unique<tv::engine::VirtualClock>();
        // The engine takes ownership of the clock on the next line. Moving the unique_ptr does not
        // move the object, so this reference stays good until another clock is set.
        auto& clock = *owned;
        tv::engine::setClock(std::move(owned));
        tv::engine::AppLoop loop;
        loop.registerScene(tv::app::kStartScene, [] {
            auto scene = std::make_unique<tv::engine::Scene>(tv::app::kStartScene);
            scene->addBehaviour<SingleDemo>();
            return scene;
        });
        // The fixture takes the game scene's name, so SingleDemo's start-up leads here and no part
        // of it needs to know about the test.
        loop.registerScene(tv::app::kGameScene, [] {
            auto scene = std::make_unique<tv::engine::Scene>(tv::app::kGameScene);
            scene->addBehaviour<FixtureMain>();
            return scene;
        });
        loop.loadScene(tv::app::kStartScene);
        ScriptRun run;
        std::ostringstream out, err;
        {
            // The block ends console and then host while loop is still alive, and before the
            // resource root is put back. Status and frames are copied out inside it because
            // console is gone afterwards.
            tv::sdl::SdlHost host(loop, tv::sdl::HostOptions{.headless = true});
            tv::app::Console console(host, loop, clock, out, err);
            std::istringstream in(script);
            // Returns at quit, at the end of the input or at the first line that fails; the first
            // two give 0 and a failure gives 1.
            run.status = console.run(in);
            run.frames = console.frames();
        }
        run.out = out.str();
        run.err = err.str();
        tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
        return run;
    }
};

TEST_F(ConsoleTest, AScriptClicksWaitsAndExpects) {
    auto shot = std::filesystem::path(::testing::TempDir()) / "tolvane_console_shot.png";
    // A picture left by an earlier run would let the PNG check pass even if this run wrote none.
    std::filesystem::remove(shot);
    const std::string script =
        "# the fixture panel is open after start-up\n"
        "expect FixturePanel/frame/count 点击次数:0\n"
        "click FixturePanel/frame/btn\n"
        "expect FixturePanel/frame/count 点击次数:1\n"
        "expect notice/n1 添了一根柴\n"
        "expect-visible FixturePopup true\n"
        "screenshot " +
        shot.string() +
        "\n"
        "tap 40 40\n"
        "expect-visible FixturePopup false\n"
        "clickitem FixturePanel/frame/list 2\n"
        "expect FixturePanel/frame/title \"选中:第3行\"\n"
        "expect FixturePanel/frame/list/#4/label 第5行\n"
        "visible FixturePanel/frame/hidden\n"
        "text FixturePanel/frame/tip\n"
        "tap 320 282\n"
        "wait 2\n"
        "expect FixturePanel/frame/count 点击次数:2\n"
        "store clicks\n"
        "store nothing-here\n"
        "wait 60\n"
        "store ticks\n"
        "player\n"
        "quit\n"
        "expect FixturePanel/frame/count never read\n";
    // The last expect could not hold, as the count is 2 by then, so a status of 0 also shows that
    // quit stops the reading.
    ScriptRun run = runScript(script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Only visible, text, store and player print; the other commands are silent when they succeed.
    // In order these are the hidden node, the tip with its markup, two clicks, a key never
    // written, the ticks at 20, 40 and 60 seconds, and no player.
    EXPECT_EQ(run.out,
              "false\n"
              "[color=#33cc00]提示[/color]：等待0秒\n"
              "2\n"
              "<absent>\n"
              "3\n"
              "null\n");
    // The screenshot is the design area, read back as a real PNG.
    SDL_Surface* png = IMG_Load(shot.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1136);
    SDL_FreeSurface(png);
    // Start-up frames, then 2 s and 60 s of fixed 1/60 s frames.
    EXPECT_GE(run.frames, 120u + 3600u);
    // The ten spare frames cover start-up and the commands other than wait.
    EXPECT_LE(run.frames, 120u + 3600u + 10u);
}

TEST_F(ConsoleTest, WaitRunsWholeFramesOnTheFixedGrid) {
    // An empty script still goes through start-up, which gives the number of frames to take off
    // below.
    uint64_t startup = runScript("").frames;
    // The 20-second tick registered at start-up fires exactly on the grid.
    // 59.98 s ends on frame 3,599 (59.983 s): one frame short of the third tick.
    EXPECT_EQ(runScript("wait 59.98\nstore ticks\n").out, "2\n");
    ScriptRun run = runScript("wait 60\nstore ticks\n");
    EXPECT_EQ(run.out, "3\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // 60 seconds at 60 frames a second, with no extra frame from rounding.
    EXPECT_EQ(run.frames - startup, 3600u);
    // The run's virtual clock is still installed here; TearDown replaces it. Time is worked out
    // from the total frame count, not summed: adding a truncated 16,666 microseconds per frame
    // would fall 2,400 microseconds behind over 3,600 frames.
    EXPECT_EQ(tv::engine::clock().nowMicros(), static_cast<int64_t>(run.frames * 1'000'000 / 60));
}

// The whole line for each way a path can fail to resolve: testers match on
// these, so their wording is pinned.
TEST_F(ConsoleTest, APathThatDoesNotResolveNamesTheStep) {
    // Each message gives the full path as typed, then the part that did resolve and the step that
    // did not. A trailing slash counts as one more step with an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"text FixturePanel/frame/nope/x",
         "line 1: FixturePanel/frame/nope/x: FixturePanel/frame has no child \"nope\"\n"},
        {"text FixturePanel/frame/count/x",
         "line 1: FixturePanel/frame/count/x: FixturePanel/frame/count has no children\n"},
        {"text FixturePanel/frame/list/#x",
         "line 1: FixturePanel/frame/list/#x: \"#x\" is not an index like #0\n"},
        {"text FixturePanel/frame/list/#7",
         "line 1: FixturePanel/frame/list/#7: FixturePanel/frame/list has 5 children, no #7\n"},
        {"text FixturePanel/", "line 1: FixturePanel/: FixturePanel has no child \"\"\n"},
    };
    for (const auto& [script, err] : cases) {
        // A failing line ends its run, so every case needs a run of its own.
        ScriptRun run = runScript(std::string(script) + "\n");
        EXPECT_EQ(run.status, 1) << script;
        EXPECT_EQ(run.err, err) << script;
    }
}

// A screenshot that cannot be written fails its line with the reason, and
// the run stops there. /dev/full must be refused, not replaced: the tests may
// run as root, who could rename a file over it.
TEST_F(ConsoleTest, AScreenshotThatCannotBeWrittenFailsItsLine) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "tolvane_console_unwritable";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A plain file where a folder is needed makes the creation fail even for root, which a folder
    // without write permission would not.
    std::ofstream(dir / "afile") << "not a folder";
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/full", "line 2: cannot write /dev/full: not a regular file\n"},
        {(dir / "afile/sub/x.png").string(), "line 2: cannot write " + (dir / "afile/sub/x.png").string() +
                                                 ": cannot create the folder " +
                                                 (dir / "afile/sub").string() + ": Not a directory\n"},
    };
    for (const auto& [target, err] : cases) {
        ScriptRun run = runScript("click FixturePanel/frame/btn\nscreenshot " + target + "\nstore clicks\n");
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "") << "nothing after the failing line runs: " << target;
    }
    // Both targets must still be what they were: the device not replaced by a picture, the file
    // not replaced by a folder.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "afile"));
    std::filesystem::remove_all(dir);
}

TEST_F(ConsoleTest, AFailingCommandReportsItsLineAndStopsTheRun) {
    struct Case {
        const char* script;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"expect FixturePanel/frame/count 点击次数:0\nexpect FixturePanel/frame/count 点击次数:9\nstore "
         "clicks\n",
         2, "expected \"点击次数:9\""},
        {"# comment\n\nclick FixturePanel/frame/nope\n", 3, "has no child \"nope\""},
        {"click FixturePanel/frame/hidden\n", 1, "FixturePanel/frame/hidden is hidden"},
        {"click FixturePanel/frame/btn\ntap 40 40\nclick FixturePopup/frame\n", 3, "its panel is closed"},
        {"clickitem FixturePanel/frame/list 9\n", 1, "has 5 items"},
        {"clickitem FixturePanel/frame/title 0\n", 1, "not a list"},
        {"expect-visible FixturePanel/frame/hidden true\n", 1, "is hidden, expected visible"},
        {"text NoSuchPanel/x\n", 1, "no registered panel \"NoSuchPanel\""},
        {"text notice\n", 1, "no floating notice"},
        {"text FixturePanel/frame/list\n", 1, "has no text"},
        {"text FixturePanel/frame/list/#7\n", 1, "no #7"},
        {"wait 1\nfly away\n", 2, "unknown command"},
        {"wait 1\nwait 10000001\n", 2, "wait: at most 10000000 seconds"},
    };
    for (const auto& c : cases) {
        ScriptRun run = runScript(c.script);
        EXPECT_EQ(run.status, 1) << c.script;
        EXPECT_EQ(run.err.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
            << c.script << " -> " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.reason)) << c.script;
        EXPECT_EQ(run.out, "") << "nothing after the failing line runs: " << c.script;
    }
}

}  // namespace
