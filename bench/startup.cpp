// Process start to the first drawn frame of the game in headless mode, against
// the same binary doing only SDL and font set-up and one empty frame: the
// ratio says what the game itself adds to a start (tables, the save, the
// package, the main screen). Each iteration runs the real binary.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

std::filesystem::path gameBinary() {
    // bench/bench_startup and app/tolvane sit side by side in the build tree.
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    return self.parent_path().parent_path() / "app" / "tolvane";
}

double runOnce(const std::vector<std::string>& args) {
    std::string binary = gameBinary().string();
    std::vector<char*> argv{binary.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + binary);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(binary + " failed");
    return std::chrono::duration<double>(end - start).count();
}

void run(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        try {
            state.SetIterationTime(runOnce(args));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

void BM_StartToFirstFrame(benchmark::State& state) {
    run(state, {"--headless"});
}
void BM_SdlAndFontOnly(benchmark::State& state) {
    run(state, {"--headless", "--bench-empty-frame"});
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SdlAndFontOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
