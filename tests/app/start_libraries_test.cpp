#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What the dynamic loader opened for one headless start of the real game
// binary (LD_DEBUG's list of files, one log per process), with the user's
// folders under `home` as a player's would be.
std::string librariesOfAStart(const fs::path& home, const fs::path& log) {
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
    env.push_back("LD_DEBUG=files");
    env.push_back("LD_DEBUG_OUTPUT=" + log.string());
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string binary = TV_GAME_BINARY, headless = "--headless";
    char* argv[] = {binary.data(), headless.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(log.string() + "." + std::to_string(pid));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The image library (and the JPEG, TIFF and WebP libraries it brings) is
// opened only to make art: the first start rasterises and opens it, a later
// one finds all its art in the raster cache and never maps it.
TEST(StartLibraries, AWarmStartNeverOpensTheImageLibrary) {
    const fs::path home = fs::path(::testing::TempDir()) / "tv_start_libraries";
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string cold = librariesOfAStart(home, home / "cold");
    ASSERT_NE(cold.find("libSDL2_ttf"), std::string::npos) << "no loader log to read";
    EXPECT_NE(cold.find("libSDL2_image"), std::string::npos) << "the first start makes its art";
    const std::string warm = librariesOfAStart(home, home / "warm");
    ASSERT_NE(warm.find("libSDL2_ttf"), std::string::npos) << "no loader log to read";
    EXPECT_EQ(warm.find("libSDL2_image"), std::string::npos);
    EXPECT_EQ(warm.find("libtiff"), std::string::npos);
    fs::remove_all(home);
}

}  // namespace
