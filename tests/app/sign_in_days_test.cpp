// The daily sign-in played as a player plays it: the real game run headless
// once per calendar day on one store file, each run a console script that
// opens the popup from the camp and taps the day's card. Between runs only the
// store carries the player, so the test also shows that the periodic save
// keeps what a sign-in changed. The runs take screenshots of the popup to
// $TOLVANE_SCREENSHOT_DIR (or a temporary folder) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <SDL2/SDL_image.h>
#include "app/run_game.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/SignPanel.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/dates.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/resources.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/sdl/sdl_host.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"

namespace fs = std::filesystem;

namespace {

struct DayRun {
    int code = 0;
    std::string out;
    std::string err;
};

fs::path screenshotDir() {
    const char* env = std::getenv("TOLVANE_SCREENSHOT_DIR");
    fs::path dir = env && *env ? fs::path(env) : fs::temp_directory_path() / "tolvane_sign_screens";
    fs::create_directories(dir);
    return dir;
}

class SignInDays : public ::testing::Test {
protected:
    void SetUp() override {
        // CTest runs each test as its own process, side by side: each needs a
        // store of its own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        store = fs::path(::testing::TempDir()) /
                ("tolvane_sign_" + std::string(info->name()) + "_" + std::to_string(::getpid()) + ".sqlite");
        fs::remove(store);
        shots = screenshotDir();
    }
    void TearDown() override {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(store.string() + suffix);
        tv::engine::fixDate(std::nullopt);
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
    }

    // One day of play: the game started on `date` with the store, the script
    // on standard input, everything reset after it as a new process would be.
    DayRun play(const std::string& date, const std::string& script) {
        tv::app::Options options;
        options.headless = true;
        options.seed = 1;
        options.date = date;
        options.store = store.string();
        options.resources = TOLVANE_RESOURCE_DIR;
        options.script = "-";
        std::istringstream in(script);
        std::ostringstream out, err;
        DayRun run;
        run.code = tv::app::runGame(options, in, out, err);
        run.out = out.str();
        run.err = err.str();
        ResetScreens();
        ClearStaticTables();
        GameNetwork::Reset();
        tv::engine::clearLifecycleListeners();
        return run;
    }

    std::string shot(const std::string& name) { return "screenshot " + (shots / name).string() + "\n"; }

    fs::path store;
    fs::path shots;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST_F(SignInDays, TwoDatesOnOneStoreSignTwoDaysAndTheSecondTapOfADayIsRefused) {
    // The first day: a new player signs day 1; day 2 is refused until tomorrow.
    DayRun first = play("2026/12/23",
                        "player\n"
                        "click CreatePanel/n9\n"  // a new player's opening story
                        "click MainPanel/n25\n"
                        "expect SignPanel/frame/n6/#0/n1 签到第一天\n"
                        "expect SignPanel/frame/n6/#0/n3 \"500 \"\n"
                        "expect-visible SignPanel/frame/n6/#0/n15 false\n" +
                            shot("sign-before.png") +
                            "clickitem SignPanel/frame/n6 0\n"
                            "expect-visible SignPanel/frame/n6/#0/n15 true\n"
                            "player\n"
                            "clickitem SignPanel/frame/n6 1\n"
                            "expect notice/n1 今天已经签到了，请明天继续\n"
                            "expect-visible SignPanel/frame/n6/#1/n15 false\n"
                            "wait 0.5\n" +
                            shot("sign-today-refused.png") +
                            // the periodic save keeps it
                            "wait 21\n"
                            "store korvusignMemory\n"
                            "quit\n");
    ASSERT_EQ(first.code, 0) << first.err;
    std::vector<std::string> out = lines(first.out);
    ASSERT_EQ(out.size(), 3u) << first.out;
    const auto before = nlohmann::json::parse(out[0]);
    EXPECT_EQ(before["signId"], 1);
    EXPECT_EQ(before["signTime"], "0");
    EXPECT_EQ(out[2], "1,1,2026/12/23");
    const auto afterFirst = nlohmann::json::parse(out[1]);
    EXPECT_EQ(afterFirst["signId"], 2);
    EXPECT_EQ(afterFirst["signTime"], "2026/12/23");
    EXPECT_EQ(afterFirst["gold"].get<int64_t>(), before["gold"].get<int64_t>() + 500);

    // The next day, from the store alone: day 1 is stamped, day 3 must wait for
    // day 2, and day 2 signs.
    DayRun second = play("2026/12/24",
                         "store korvusignMemory\n"
                         "click MainPanel/n25\n"
                         "expect-visible SignPanel/frame/n6/#0/n15 true\n"
                         "expect-visible SignPanel/frame/n6/#1/n15 false\n"
                         "clickitem SignPanel/frame/n6 2\n"
                         "expect notice/n1 请签到<<第二天>>\n"
                         "clickitem SignPanel/frame/n6 0\n"
                         "expect notice/n1 已经签过了\n"
                         "player\n"
                         "clickitem SignPanel/frame/n6 1\n"
                         "expect-visible SignPanel/frame/n6/#1/n15 true\n"
                         "player\n"
                         "quit\n");
    ASSERT_EQ(second.code, 0) << second.err;
    out = lines(second.out);
    ASSERT_EQ(out.size(), 3u) << second.out;
    EXPECT_EQ(out[0], "1,1,2026/12/23");
    const auto beforeSecond = nlohmann::json::parse(out[1]);
    EXPECT_EQ(beforeSecond["signId"], 2) << "the store kept the first day";
    EXPECT_EQ(nlohmann::json::parse(out[2])["gold"].get<int64_t>(),
              beforeSecond["gold"].get<int64_t>() + 1000);

    // What the quit saved, read by a third start.
    DayRun third = play("2026/12/24",
                        "store korvusignMemory\n"
                        "player\n"
                        "click MainPanel/n25\n"
                        "clickitem SignPanel/frame/n6 2\n"
                        "expect notice/n1 今天已经签到了，请明天继续\n"
                        "quit\n");
    ASSERT_EQ(third.code, 0) << third.err;
    out = lines(third.out);
    ASSERT_EQ(out.size(), 2u) << third.out;
    EXPECT_EQ(out[0], "1,1,2026/12/23|2,1,2026/12/24");
    const auto afterSecond = nlohmann::json::parse(out[1]);
    EXPECT_EQ(afterSecond["signId"], 3);
    EXPECT_EQ(afterSecond["signTime"], "2026/12/24");
}

// Several days signed, drawn on the shipped tables over the camp: the top of
// the list, then the list dragged up by a finger to its last card, with
// every stamp in sight; and a cycle played to its end.
TEST_F(SignInDays, StampsShowOnEveryCardAndTheListScrollsToDayFifteen) {
    ResetScreens();
    tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
    tv::gui::Package::setUiRoot(std::string(TOLVANE_RESOURCE_DIR) + "/ui");
    tv::gui::Root::inst().setDefaultFont("W04");
    LoadStaticTables();
    PlayerBuilder builder("1", 0, "守火人");
    builder.hero(101);
    Player& player = builder.makeCurrent();
    player.baseInfo.heroId = 101;
    for (int32_t day = 1; day <= 9; ++day)
        builder.sign(day, "2026/12/" + std::to_string(14 + day));
    player.baseInfo.signId = 10;
    player.baseInfo.signTime = "2026/12/23";

    tv::engine::AppLoop loop;
    tv::sdl::SdlHost host(loop, tv::sdl::HostOptions{.headless = true});
    auto draw = [&](const std::string& name) {
        for (int i = 0; i < 30; ++i)
            host.step(16'667);
        host.draw();
        const fs::path file = shots / name;
        host.screenshot(file);
        SDL_Surface* png = IMG_Load(file.c_str());
        ASSERT_NE(png, nullptr) << file;
        EXPECT_EQ(png->w, 640);
        EXPECT_EQ(png->h, 1136);
        SDL_FreeSurface(png);
    };

    PanelManager::Open<MainPanel>({});
    SignPanel* panel = PopupPanelManager::Open<SignPanel>({});
    draw("sign-several.png");

    tv::gui::List* list = panel->lsSigns;
    ASSERT_GT(list->maxScrollY(), 0.0f) << "fifteen cards are taller than the list";
    auto& root = tv::gui::Root::inst();
    root.touchDown(0, 320, 900);
    for (float y = 900; y >= 100; y -= 40)
        root.touchMove(0, 320, y);
    root.touchUp(0, 320, 100);
    EXPECT_GE(list->scrollY(), 0.5f * list->maxScrollY()) << "a drag scrolls the list";
    list->setScrollY(list->maxScrollY());
    EXPECT_TRUE(panel->IsVisible) << "a drag is no tap outside";
    draw("sign-several-scrolled.png");

    // the whole cycle signed
    for (int32_t day = 10; day <= 15; ++day)
        builder.sign(day, "2026/12/" + std::to_string(14 + day));
    player.baseInfo.signId = 16;
    panel->Close();
    PopupPanelManager::Open<SignPanel>({});
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(list->getChildAt(i)->asComponent()->getChild("n15")->visible()) << i;
    draw("sign-all-scrolled.png");
    ResetScreens();
    ClearStaticTables();
    GameNetwork::Reset();
}

}  // namespace
