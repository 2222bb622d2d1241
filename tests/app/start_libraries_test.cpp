#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Started {
    pid_t pid = 0;
    int status = -1;  // waitpid's
};

// One headless start of the real game binary with `args`, its output to
// /dev/null, with the user's folders under `home` as a player's would be,
// `extraEnv` added and, if `fd3` is open, that descriptor as the child's 3.
Started startGame(const fs::path& home, const std::vector<std::string>& args,
                  const std::vector<std::string>& extraEnv = {}, int fd3 = -1) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // The player's environment: nothing pointing the loader elsewhere.
        if (v.rfind("LD_", 0) == 0 || v.rfind("XDG_", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore{TV_GAME_BINARY};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    Started started;
    const int spawned = posix_spawn(&started.pid, argStore[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    EXPECT_EQ(waitpid(started.pid, &started.status, 0), started.pid);
    return started;
}

// What the dynamic loader opened for one headless start (LD_DEBUG's list of
// files, one log per process).
std::string librariesOfAStart(const fs::path& home, const fs::path& log) {
    Started s = startGame(home, {"--headless"}, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log.string()});
    EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << s.status;
    std::ifstream in(log.string() + "." + std::to_string(s.pid));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path freshHome(const char* name) {
    const fs::path home = fs::path(::testing::TempDir()) / name;
    fs::remove_all(home);
    fs::create_directories(home);
    return home;
}

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The image library (and the JPEG, TIFF and WebP libraries it brings) is
// opened only to make art: a later start finds all its art in the raster
// cache and never maps it, and neither does the first where the build made
// the first screens' art ready (without it the first start rasterises and
// opens it). fmt is built into the game, and so is the C++ runtime outside
// sanitised builds.
TEST(StartLibraries, AWarmStartOpensOnlyWhatItNeeds) {
    const fs::path home = freshHome("tv_start_libraries");
    const std::string cold = librariesOfAStart(home, home / "cold");
    ASSERT_NE(cold.find("libSDL2_ttf"), std::string::npos) << "no loader log to read";
    if (TV_GAME_SHIPS_RASTERS) {
        EXPECT_EQ(cold.find("libSDL2_image"), std::string::npos) << "the first start draws the art the build made";
        EXPECT_FALSE(fs::exists(home / "cache" / "tolvane" / "rasters")) << "and makes none of its own";
    } else {
        EXPECT_NE(cold.find("libSDL2_image"), std::string::npos) << "the first start makes its art";
    }
    const std::string warm = librariesOfAStart(home, home / "warm");
    ASSERT_NE(warm.find("libSDL2_ttf"), std::string::npos) << "no loader log to read";
    EXPECT_EQ(warm.find("libSDL2_image"), std::string::npos);
    EXPECT_EQ(warm.find("libtiff"), std::string::npos);
    EXPECT_EQ(warm.find("libfmt"), std::string::npos);
    if (TV_GAME_STATIC_CXX_RUNTIME) {
        EXPECT_EQ(warm.find("libstdc++"), std::string::npos);
        EXPECT_EQ(warm.find("libgcc_s"), std::string::npos);
    }
    fs::remove_all(home);
}

// --bench-frame-fd: one line, the monotonic clock between the start and the
// exit; a descriptor that cannot take it fails the run rather than passing
// with no figure written.
TEST(StartLibraries, ReportsTheFirstFrameToABenchmark) {
    const fs::path home = freshHome("tv_first_frame");
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const int64_t before = monotonicNs();
    Started s = startGame(home, {"--headless", "--bench-frame-fd", "3"}, {}, report[1]);
    const int64_t after = monotonicNs();
    ::close(report[1]);
    EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << s.status;
    char text[64] = {};
    const ssize_t n = ::read(report[0], text, sizeof text - 1);
    ::close(report[0]);
    ASSERT_GT(n, 0);
    ASSERT_EQ(text[n - 1], '\n') << text;
    const long long frame = std::stoll(text);
    EXPECT_GT(frame, before);
    EXPECT_LT(frame, after);

    const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    Started refused = startGame(home, {"--headless", "--bench-frame-fd", "3"}, {}, readOnly);
    ::close(readOnly);
    EXPECT_TRUE(WIFEXITED(refused.status) && WEXITSTATUS(refused.status) == 1) << refused.status;
    fs::remove_all(home);
}

}  // namespace
