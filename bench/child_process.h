#pragma once
// Running a measured program as a child process of a benchmark: a fresh home
// for its save and caches, starting it with extra environment entries, and
// reaping it with its time and peak memory (ru_maxrss, the kernel's VmHWM).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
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

struct Child {
    pid_t pid = -1;
    int64_t startedNs = 0;  // CLOCK_MONOTONIC, the clock a first-frame report is on
    int frameReport = -1;   // the read end of the child's descriptor 3, if it reports
};

inline int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Starts binary with args, its standard output and error to /dev/null, with
// extra NAME=value entries added to (or replacing those of) the environment.
// With a frameFlag, the child is given a pipe as descriptor 3 and
// `frameFlag 3` on its command line, to write its first frame's time to.
inline Child spawn(const fs::path& binary, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {}, const std::string& frameFlag = {}) {
    std::string path = binary.string();
    std::vector<std::string> argStore{path};
    argStore.insert(argStore.end(), args.begin(), args.end());
    if (!frameFlag.empty()) {
        argStore.push_back(frameFlag);
        argStore.push_back("3");
    }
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
    int report[2] = {-1, -1};
    if (!frameFlag.empty() && pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // dup2 leaves the child's copy open across exec; both ends of the
    // original close there.
    if (report[1] >= 0) posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    Child child;
    child.startedNs = monotonicNs();
    int rc = posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (report[1] >= 0) ::close(report[1]);
    child.frameReport = report[0];
    if (rc != 0) {
        if (report[0] >= 0) ::close(report[0]);
        throw std::runtime_error("cannot start " + path);
    }
    return child;
}

struct Ended {
    double seconds = 0;       // start to exit
    double frameSeconds = 0;  // start to the first frame, for a child that reports it
    double peakMiB = 0;       // ru_maxrss
};

// The first frame's time a child wrote to its report pipe, read once it has
// ended (the pipe holds the one short line).
inline double frameSecondsOf(const Child& child) {
    char text[32] = {};
    const ssize_t n = ::read(child.frameReport, text, sizeof text - 1);
    ::close(child.frameReport);
    char* end = nullptr;
    const long long ns = n > 0 ? std::strtoll(text, &end, 10) : 0;
    if (n <= 0 || end == text || ns < child.startedNs)
        throw std::runtime_error("a measured program reported no first frame");
    return static_cast<double>(ns - child.startedNs) / 1e9;
}

// Waits for the child to end; throws when it failed (with `killed`, an end
// by SIGTERM counts as a success).
inline Ended reap(const Child& child, bool killed = false) {
    int status = 0;
    rusage usage{};
    if (wait4(child.pid, &status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
    Ended ended;
    ended.seconds = static_cast<double>(monotonicNs() - child.startedNs) / 1e9;
    ended.peakMiB = usage.ru_maxrss / 1024.0;
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (killed) ok = ok || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    if (!ok) throw std::runtime_error("a measured program failed");
    if (child.frameReport >= 0) ended.frameSeconds = frameSecondsOf(child);
    return ended;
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
