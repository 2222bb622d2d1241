#pragma once
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>
#include <string>

#include <SDL2/SDL.h>

#include "platform/engine/app_loop.h"
#include "platform/sdl/gui_renderer.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/viewport.h"
#include "platform/sdl/window_state.h"

namespace tv::sdl {

struct HostOptions {
    // Offscreen video and the software renderer: no display needed.
    bool headless = false;
    // 0: a portrait window that fits the desktop (headless: the design size).
    int windowWidth = 0;
    int windowHeight = 0;
    std::string title = "篝火生存";
    // The window opens as it was left (size, position, fullscreen) and keeps
    // the settings in step; the game's own window does, tests and the
    // console do not.
    bool rememberWindow = false;
    // The picture the window manager shows for the window (an SVG or a PNG,
    // drawn at kWindowIconSize); none when empty or unreadable. A headless
    // run never loads it: nobody sees its window.
    std::filesystem::path icon = {};
};

// Window managers scale the icon they are given; 64 pixels stays sharp in a
// task bar and an Alt-Tab list without costing the start-up anything.
inline constexpr int kWindowIconSize = 64;

// The SDL side of the main loop: the window (resizable, hi-DPI aware), the
// design area fitted into it with letterbox bars, input handed to the toolkit
// and the engine as InputTranslator reads it (touches, wheel scrolling,
// typing, the back key, F11), the window's and the phone's lifecycle turned
// into the engine's quit and background, and drawing only when the tree
// changed. The windowed loop sleeps in the event
// wait until the next input, timer or animation step, so a still screen costs
// no CPU: what moves on every frame is paced at 30 frames a second, a stepped
// transition wakes it only at its steps, and a loop hidden behind an opaque
// window does not wake it at all.
//
// The automation console drives the same host frame by frame with step().
class SdlHost {
public:
    SdlHost(engine::AppLoop& loop, HostOptions options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Runs frames on the process clock until the game quits, then shuts the
    // engine loop down (the game hears quit once).
    void run();
    // One pass of that loop: step, draw what changed, and the microseconds it
    // may wait before the next pass (-1 once the game has quit and the engine
    // loop is shut down). run() waits in SDL's event wait; a host whose loop
    // is the browser's calls it from the page's frame callback.
    int64_t runOnce();
    // Time someone else stepped through (the console's frames between two
    // passes) is not stepped again by the next pass.
    void passTimeStepped();
    // Draws and presents now if anything visible changed (the page's console
    // between two passes, where no pass may come while the clock stands).
    void drawIfChanged();

    // One frame lasting elapsedMicros: pending window events, the toolkit's
    // timers and transitions, then the engine's frame.
    void step(int64_t elapsedMicros);

    // Paints the current state into the renderer (the error screen over the
    // tree when start-up failed), without presenting it. With `partial` a
    // software renderer repaints only what changed since the last draw, and
    // false says nothing needed repainting (nothing to present).
    bool draw(bool partial = false);
    void present();
    // Draws and reads back the frame.
    SurfacePtr capture();
    void screenshot(const std::filesystem::path& file);

    const Viewport& viewport() const { return viewport_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    TextureCache& textures() { return *textures_; }
    const GuiRenderer& guiRenderer() const { return *gui_; }
    bool minimised() const { return minimised_; }
    // Null unless the window is remembered.
    WindowState* windowState() const { return windowState_.get(); }
    // Whether the window was given its icon.
    bool hasIcon() const { return hasIcon_; }
    // Frames painted so far (not those where nothing visible changed); the
    // idle benchmark reads it.
    uint64_t drawCount() const { return draws_; }
    // Times the windowed loop came back from its wait; the idle benchmark reads it.
    uint64_t wakeCount() const { return wakes_; }

    // Input as the window delivers it (window coordinates), for tests that
    // want to exercise the conversion without a real pointer.
    void handleEvent(const SDL_Event& event);

private:
    int64_t lastPass_ = -1;  // when runOnce last stepped
    void createWindow();
    // The stored size, position and fullscreen for the window about to be
    // created (a size given in the options wins).
    void restoreWindow(int& w, int& h, int& x, int& y, uint32_t& flags) const;
    void setWindowIcon();
    void createRenderer(RendererPath path);
    void pumpEvents();
    void handleWindowEvent(const SDL_WindowEvent& e);
    void handleInput(const SDL_Event& e);
    void perform(const input::Action& action);
    void refreshViewport();
    void syncTextInput();
    bool needsDraw() const;
    int64_t sleepMicros(int64_t frameStart) const;

    engine::AppLoop& loop_;
    HostOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TtfHold> ttf_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<GuiRenderer> gui_;
    std::unique_ptr<WindowState> windowState_;
    Viewport viewport_;
    uint32_t wakeEvent_ = 0;
    bool dirty_ = true;
    // SDL's software renderer draws into memory that keeps the last frame,
    // so the windowed loop may repaint only what changed.
    bool keepsPixels_ = false;
    bool textInputOn_ = false;
    // The page's inputs lie ready over the text fields a tap would reach, so
    // that the tap itself focuses one (a phone opens its keyboard only then):
    // what was last told to the page, and at which revision of the tree.
    uint64_t fieldsRevision_ = 0;
    std::string fieldsTold_;
    // Nobody can see a minimised window: it is not drawn, and animations do
    // not wake the loop (timers still do; the tick keeps saving).
    bool minimised_ = false;
    bool hasIcon_ = false;
    // What the next present must send after a partial draw; none: all of it.
    std::vector<SDL_Rect> presentRects_;
    uint64_t drawnRevision_ = 0;
    uint64_t drawnErrorRevision_ = 0;
    uint64_t draws_ = 0;
    uint64_t wakes_ = 0;
    // Long ago: the first pass draws whatever its clock says.
    int64_t lastDraw_ = std::numeric_limits<int64_t>::min() / 2;
    InputTranslator input_;
};

}  // namespace tv::sdl
