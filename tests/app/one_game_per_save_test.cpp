// Two games on one save would each overwrite the other's progress: the second
// start must be refused while the first plays, and let in once the first is
// gone, however it went. These run the game binary itself, as a player's two
// windows are two processes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/run_game.h"
#include "game/data/TolvaneTables.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/clock.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/store_lock.h"
#include "support/screens_reset.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The game, headless on the store `store`, reading its script from a pipe this
// side writes line by line, its standard output read back line by line.
class Game {
public:
    explicit Game(const fs::path& store) {
        int in[2], out[2], err[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<std::string> args{TV_GAME_BINARY, "--headless",   "--date",   "2026/12/23", "--seed", "1",
                                      "--store",      store.string(), "--script", "-"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        script_ = in[1];
        output_ = ::fdopen(out[0], "r");
        errors_ = err[0];
    }
    ~Game() {
        if (pid_ > 0) kill();
        if (output_) std::fclose(output_);
        if (script_ >= 0) ::close(script_);
        ::close(errors_);
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(script_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next line the game prints; empty once it has ended.
    std::string readLine() {
        char buffer[4096];
        if (!std::fgets(buffer, sizeof buffer, output_)) return {};
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    // Closes the script and waits for the exit code.
    int finish() {
        ::close(script_);
        script_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string errors() {
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(errors_, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<size_t>(n));
        return all;
    }

private:
    pid_t pid_ = -1;
    int script_ = -1;
    FILE* output_ = nullptr;
    int errors_ = -1;
};

fs::path freshFolder(const char* name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A new game past its story and its first save, waiting for more lines.
void playUntilSaved(Game& game) {
    game.send("click CreatePanel/n9");
    game.send("wait 20");
    game.send("store korvucityItemEffectMemory");
    EXPECT_NE(game.readLine(), "<absent>");
}

TEST(OneGamePerSave, ASecondStartIsRefusedAndTheFirstPlaysOnAndSaves) {
    const fs::path store = freshFolder("tv_one_game") / "save.sqlite";
    Game first(store);
    playUntilSaved(first);

    Game second(store);
    EXPECT_EQ(second.finish(), 3);
    EXPECT_THAT(second.errors(), HasSubstr("游戏已在运行"));

    // The first goes on and its next save lands on the store as usual.
    first.send("wait 20");
    first.send("store korvucityItemEffectMemory");
    const std::string afterTwoTicks = first.readLine();
    first.send("quit");
    EXPECT_EQ(first.finish(), 0) << first.errors();
    auto reopened = tv::engine::PrefsStore::openFile(store);
    EXPECT_EQ(reopened->get("korvucityItemEffectMemory"), afterTwoTicks);
}

TEST(OneGamePerSave, AKilledGameLeavesTheSaveFreeForTheNext) {
    const fs::path store = freshFolder("tv_one_game_killed") / "save.sqlite";
    {
        Game first(store);
        playUntilSaved(first);
        first.kill();
    }
    Game next(store);
    next.send("expect-visible MainPanel/n16 true");
    next.send("quit");
    EXPECT_EQ(next.finish(), 0) << next.errors();
}

// In process: the same refusal as the run's own result, and a data folder
// that cannot be made shown as the game's error screen with its path.
class StoreRefusalTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        ClearStaticTables();
        GameNetwork::Reset();
        tv::engine::clearLifecycleListeners();
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    }
    static int run(const fs::path& store, std::optional<std::string> screenshot, std::string& err) {
        tv::app::Options options;
        options.headless = true;
        options.store = store.string();
        options.resources = std::string(TV_SOURCE_DIR) + "/resources";
        options.screenshot = std::move(screenshot);
        std::istringstream in;
        std::ostringstream out, errors;
        const int code = tv::app::runGame(options, in, out, errors);
        err = errors.str();
        return code;
    }
};

TEST_F(StoreRefusalTest, AHeldStoreIsNeverOpenedAndTheRunSaysWhy) {
    const fs::path dir = freshFolder("tv_refused_held");
    auto other = tv::engine::StoreLock::take(tv::engine::StoreLock::fileFor(dir / "save.sqlite"));
    std::string err;
    EXPECT_EQ(run(dir / "save.sqlite", std::nullopt, err), 3);
    EXPECT_THAT(err, HasSubstr("游戏已在运行"));
    EXPECT_THAT(err, HasSubstr(std::to_string(::getpid())));
    EXPECT_FALSE(fs::exists(dir / "save.sqlite"));
}

TEST_F(StoreRefusalTest, AFolderThatCannotBeMadeShowsTheErrorScreenWithItsPath) {
    // A file where the folder should be: refused for root as well.
    const fs::path dir = freshFolder("tv_refused_folder");
    std::ofstream(dir / "data") << "not a folder";
    const fs::path store = dir / "data" / "tolvane" / "save.sqlite";
    std::string err;
    EXPECT_EQ(run(store, (dir / "shot.png").string(), err), 2);
    EXPECT_THAT(err, HasSubstr("无法保存游戏"));
    EXPECT_THAT(err, HasSubstr((dir / "data" / "tolvane").string()));
    EXPECT_GT(fs::file_size(dir / "shot.png"), 0u);
}

TEST_F(StoreRefusalTest, AReadOnlyFolderShowsTheErrorScreenNamingIt) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder all the same";
    const fs::path dir = freshFolder("tv_refused_readonly");
    fs::create_directories(dir / "tolvane");
    fs::permissions(dir / "tolvane", fs::perms::owner_read | fs::perms::owner_exec);
    std::string err;
    const int code = run(dir / "tolvane" / "save.sqlite", std::nullopt, err);
    fs::permissions(dir / "tolvane", fs::perms::owner_all);
    EXPECT_EQ(code, 2);
    EXPECT_THAT(err, HasSubstr("无法保存游戏"));
    EXPECT_THAT(err, HasSubstr((dir / "tolvane").string()));
}

}  // namespace
