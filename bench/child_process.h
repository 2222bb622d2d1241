#pragma once
// Running a measured program as a child process of a benchmark: a fresh home
// for its save and caches, starting it with extra environment entries, and
// reaping it with its peak memory (ru_maxrss, the kernel's VmHWM).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tv::bench {

namespace fs = std::filesystem;

// bench/bench_*, bench/bare_* and app/tolvane sit in one build tree.
inline fs::path buildTree() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}
inline fs::path gameBinary() {
    return buildTree() / "app" / "tolvane";
}
inline fs::path bareBinary(const char* name) {
    return buildTree() / "bench" / name;
}

// A folder for one run's save, log and caches, removed afterwards: a run in
// a fresh one is cold (no raster cache of its own).
struct TempHome {
    fs::path dir;
    TempHome() {
        std::string pattern = (fs::temp_directory_path() / "tv-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir = pattern;
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    // The game's data, settings and cache folders inside it.
    std::vector<std::string> environment() const {
        return {"XDG_DATA_HOME=" + (dir / "data").string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "XDG_CACHE_HOME=" + (dir / "cache").string()};
    }
    ~TempHome() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Starts binary with args, its standard output and error to /dev/null, with
// extra NAME=value entries added to (or replacing those of) the environment.
inline pid_t spawnChild(const fs::path& binary, const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnv) {
    std::string path = binary.string();
    std::vector<std::string> argStore{path};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = extraEnv;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                    [&](const std::string& x) { return x.rfind(name + "=", 0) == 0; });
        if (!replaced) envStore.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + path);
    return pid;
}

// Waits for the child to end and gives its peak memory in MiB; throws when
// it failed.
inline double reapPeakMiB(pid_t pid) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("a measured program failed");
    return usage.ru_maxrss / 1024.0;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double loadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

}  // namespace tv::bench
