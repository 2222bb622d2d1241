#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tv::sdl {

// How the host reaches the screen.
enum class RendererPath {
    // SDL's software renderer drawing into the window's own surface, shown
    // through the window system (X11 shared memory): no OpenGL at all.
    Software,
    // The system's accelerated renderer (a real graphics card).
    Accelerated,
    // A renderer the user named through SDL_RENDER_DRIVER (not "software").
    Forced,
};

// Decides the renderer before SDL_Init, so that nothing is loaded that will
// not draw. Headless runs and windows that are forced or told to use software
// take the software path, which also keeps SDL from showing the window
// surface through an OpenGL texture. Otherwise an accelerated renderer is
// used only when the OpenGL the system offers runs on a graphics card: on a
// machine without one it would be emulated on the CPU (llvmpipe), which costs
// more than the software renderer and keeps a driver, its memory and a dozen
// threads for the life of the process. Deciding that needs an OpenGL context,
// so it is asked in a short-lived child process (started here, read by
// path()): the parent never maps a driver it does not use.
class RendererChoice {
public:
    explicit RendererChoice(bool headless);
    ~RendererChoice();
    RendererChoice(const RendererChoice&) = delete;
    RendererChoice& operator=(const RendererChoice&) = delete;

    // Waits for the child's answer when one was asked (at most a few
    // seconds; no answer means software).
    RendererPath path();

private:
    std::optional<RendererPath> path_;
    pid_t child_ = -1;
    int answer_ = -1;
};

// The GL_RENDERER string of the OpenGL SDL would create for a window, asked
// in a child process that exits at once; nullopt when it could not create
// one or gave no answer within timeoutMs. Call it before SDL_Init: the child
// starts SDL afresh.
std::optional<std::string> probeOpenGlRenderer(int timeoutMs);

// True for the OpenGL renderers that rasterise on the CPU.
bool isEmulatedOpenGl(std::string_view glRenderer);

}  // namespace tv::sdl
