#include "platform/sdl/renderer_choice.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <SDL2/SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv::sdl {
namespace {

constexpr int kProbeTimeoutMs = 3000;

#if defined(__linux__) && !defined(__ANDROID__)
constexpr bool kDesktopLinux = true;
#else
constexpr bool kDesktopLinux = false;
#endif

bool hintSet(const char* name) {
    const char* value = SDL_GetHint(name);
    return value && *value;
}

// Without a device node for a graphics card, the only OpenGL the system can
// give is emulated on the CPU: no need to ask.
bool hasGraphicsDevice() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

// In the child: SDL afresh (the parent has not started it yet), a hidden 1x1
// OpenGL window, and the renderer's name down the pipe. Everything the driver
// loaded goes away with the child.
[[noreturn]] void probeChild(int out) {
    std::string name;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
        const unsigned char* text = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
        if (text) name = reinterpret_cast<const char*>(text);
    }
    const char* p = name.data();
    size_t left = name.size();
    while (left > 0) {
        ssize_t n = write(out, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    _exit(name.empty() ? 1 : 0);
}

bool startProbe(pid_t& child, int& answer) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        probeChild(fds[1]);
    }
    close(fds[1]);
    child = pid;
    answer = fds[0];
    return true;
}

// Reads the child's answer until it closes the pipe or the time is up, then
// reaps it (killed first if it hangs).
std::optional<std::string> finishProbe(pid_t child, int answer, int timeoutMs) {
    std::string text;
    bool complete = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{answer, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        std::array<char, 256> buffer{};
        ssize_t n = read(answer, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        text.append(buffer.data(), static_cast<size_t>(n));
    }
    close(answer);
    if (!complete) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool answered = complete && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty();
    if (!answered) return std::nullopt;
    return text;
}

}  // namespace

bool isEmulatedOpenGl(std::string_view glRenderer) {
    for (std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (glRenderer.find(cpu) != std::string_view::npos) return true;
    }
    return false;
}

std::optional<std::string> probeOpenGlRenderer(int timeoutMs) {
    pid_t child = -1;
    int answer = -1;
    if (!startProbe(child, answer)) return std::nullopt;
    return finishProbe(child, answer, timeoutMs);
}

RendererChoice::RendererChoice(bool headless) {
    if (headless) {
        path_ = RendererPath::Software;
        return;
    }
    // SDL_GetHint reads SDL's environment variables before SDL_Init too.
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER); driver && *driver) {
        path_ = SDL_strcasecmp(driver, "software") == 0 ? RendererPath::Software : RendererPath::Forced;
        return;
    }
    if (hintSet(SDL_HINT_FRAMEBUFFER_ACCELERATION) && !SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE)) {
        path_ = RendererPath::Software;
        return;
    }
    if (!kDesktopLinux) {
        // Phones, browsers and the other desktops: their accelerated renderer
        // is what they have (the host still refuses an emulated OpenGL).
        path_ = RendererPath::Accelerated;
        return;
    }
    const char* video = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((video && (SDL_strcasecmp(video, "offscreen") == 0 || SDL_strcasecmp(video, "dummy") == 0)) ||
        !hasGraphicsDevice()) {
        path_ = RendererPath::Software;
        return;
    }
    if (!startProbe(child_, answer_)) path_ = RendererPath::Software;
}

RendererChoice::~RendererChoice() {
    if (child_ > 0) finishProbe(child_, answer_, 0);
}

RendererPath RendererChoice::path() {
    if (!path_) {
        std::optional<std::string> gl = finishProbe(child_, answer_, kProbeTimeoutMs);
        child_ = -1;
        answer_ = -1;
        path_ = gl && !isEmulatedOpenGl(*gl) ? RendererPath::Accelerated : RendererPath::Software;
    }
    return *path_;
}

}  // namespace tv::sdl
