#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#include <emscripten/html5.h>
#endif
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "platform/sdl/error_screen.h"
#include "platform/sdl/image_codec.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_input.h"

namespace tv::sdl {
namespace {

constexpr int64_t kAnimationStep = 33'333;  // 30 frames a second for things that move by themselves
constexpr int64_t kInputStep = 16'667;      // at most 60 redraws a second while a finger drags
constexpr SDL_Point kMinimumWindow{160, 284};

[[noreturn]] void sdlFailure(const char* what) {
    throw std::runtime_error(fmt::format("{}: {}", what, SDL_GetError()));
}

// A portrait window as tall as fits the desktop, capped at 960 so that it
// fits a 1080p screen with its task bar; width follows the design ratio.
SDL_Point defaultWindowSize() {
    SDL_Rect usable{0, 0, 1920, 1080};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1920, 1080};
    int h = std::min(960, static_cast<int>(usable.h * 0.92));
    h = std::max(h, 320);
    int w = static_cast<int>(std::lround(h * gui::Root::kDesignWidth / gui::Root::kDesignHeight));
    return {w, h};
}

// True when the renderer is OpenGL running on a CPU rasteriser (no GPU).
bool isSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* gl = getString(0x1F01);  // GL_RENDERER
    if (!gl) return false;
    std::string text = reinterpret_cast<const char*>(gl);
    return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
           text.find("Software Rasterizer") != std::string::npos;
}

// Bytes of textures kept between frames: a few screens' worth at the largest
// the frame can get (the window filling the display's height, in the design's
// shape). That holds every texture of a screen, its animations' frames and the
// way back to the screen before, but not every text a typewriter effect or a
// countdown ever showed, nor every screen visited in a long session, which a
// fixed budget of hundreds of megabytes let pile up.
constexpr size_t kScreensOfTextures = 8;

size_t textureByteBudget(SDL_Window* window, SDL_Renderer* renderer, bool headless) {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_GetWindowSize(window, &ww, &wh);
    double h = oh;
    SDL_DisplayMode desktop{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (!headless && wh > 0 && display >= 0 && SDL_GetDesktopDisplayMode(display, &desktop) == 0)
        h = std::max(h, desktop.h * static_cast<double>(oh) / wh);
    double w = std::max<double>(ow, h * gui::Root::kDesignWidth / gui::Root::kDesignHeight);
    return kScreensOfTextures * static_cast<size_t>(w * h * 4);
}

}  // namespace

SdlHost::SdlHost(engine::AppLoop& loop, HostOptions options) : loop_(loop), options_(std::move(options)) {
    // The video driver is chosen by SDL_Init; the variable must be set first.
    if (options_.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Started before SDL_Init: a window may ask a child process about OpenGL
    // while this one sets SDL, the fonts and the window up.
    RendererChoice choice(options_.headless);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // A finger is handled as a touch, and the mouse as touch 0; without these
    // hints SDL would report each twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) sdlFailure("SDL_Init");
    ttf_ = std::make_unique<TtfHold>();
    // SDL_image is opened only when art must really be decoded (image_codec.h).

    createWindow();
    createRenderer(choice.path());
    textures_ = std::make_unique<TextureCache>(renderer_, 2048,
                                               textureByteBudget(window_, renderer_, options_.headless));
    gui_ = std::make_unique<GuiRenderer>(renderer_, *textures_);

    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ != static_cast<uint32_t>(-1)) {
        uint32_t type = wakeEvent_;
        loop_.setWakeHandler([type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        });
    }
    // Desktop SDL starts with text input on; it belongs to a focused input only.
    SDL_StopTextInput();
    refreshViewport();
    // Every screen's background fills the design frame; where that frame is
    // the whole output, its texture is made now, while the start waits for
    // its tables, rather than in the first frame.
    const Viewport& v = viewport_;
    if (v.offsetX == 0 && v.offsetY == 0 && std::lround(v.designWidth * v.scale) == v.outputWidth &&
        std::lround(v.designHeight * v.scale) == v.outputHeight)
        textures_->keepScreenTextureReady(v.outputWidth, v.outputHeight);
}

void SdlHost::createWindow() {
    int w = options_.windowWidth, h = options_.windowHeight;
    if (w <= 0 || h <= 0) {
        if (options_.headless) {
            w = static_cast<int>(gui::Root::kDesignWidth);
            h = static_cast<int>(gui::Root::kDesignHeight);
        } else {
            SDL_Point size = defaultWindowSize();
            w = size.x;
            h = size.y;
        }
    }
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // A page's canvas gets as many pixels as the screen shows where the page
    // lays it out (its style fits it to the screen in the design's shape).
    // SDL's own hi-DPI mode would make the software frame the layout's size
    // and put it into a canvas of the screen's pixel size (a quarter of it),
    // and a resizable window would take the layout's size: neither is asked.
    flags = 0;
    if (options_.windowWidth <= 0 || options_.windowHeight <= 0) {
        const double cssH = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.getBoundingClientRect().height : 0; });
        if (cssH > 0) {
            const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 3.0);
            h = static_cast<int>(cssH * ratio + 0.5);
            w = static_cast<int>(h * gui::Root::kDesignWidth / gui::Root::kDesignHeight + 0.5);
        }
    }
#endif
    if (options_.headless) flags = SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options_.rememberWindow) restoreWindow(w, h, x, y, flags);
    window_ = SDL_CreateWindow(options_.title.c_str(), x, y, w, h, flags);
    if (!window_) sdlFailure("SDL_CreateWindow");
    SDL_SetWindowMinimumSize(window_, kMinimumWindow.x, kMinimumWindow.y);
    if (options_.rememberWindow) windowState_ = std::make_unique<WindowState>(window_);
    if (!options_.headless) setWindowIcon();
}

void SdlHost::setWindowIcon() {
    if (options_.icon.empty()) return;
    try {
        SurfacePtr icon = loadImage(options_.icon, kWindowIconSize, kWindowIconSize);
        SDL_SetWindowIcon(window_, icon.get());
        hasIcon_ = true;
    } catch (const std::exception& e) {
        // A missing icon leaves the window manager's default; the game runs on.
        engine::logf("window icon: {}", e.what());
    }
}

void SdlHost::restoreWindow(int& w, int& h, int& x, int& y, uint32_t& flags) const {
    const StoredWindow stored = storedWindow(kMinimumWindow);
    if (stored.size && (options_.windowWidth <= 0 || options_.windowHeight <= 0)) {
        w = stored.size->x;
        h = stored.size->y;
    }
    if (stored.position) {
        x = stored.position->x;
        y = stored.position->y;
    }
    if (stored.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The software renderer in headless mode and wherever OpenGL would be
// emulated on the CPU (see RendererChoice); a window on a graphics card takes
// the accelerated renderer and falls back to software. Vsync is not asked
// for: the loop paces itself, since some renderers claim vsync and do not wait.
void SdlHost::createRenderer(RendererPath path) {
    if (path == RendererPath::Accelerated) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (path == RendererPath::Forced) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ && path == RendererPath::Accelerated && isSoftwareOpenGl(renderer_)) {
        // Without a graphics card OpenGL is emulated on the CPU (llvmpipe),
        // which costs more than SDL's own software renderer for our 2D frames.
        // (Desktop Linux decides this beforehand without loading the driver.)
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // SDL backs a software renderer's window surface with an OpenGL
        // texture by default, which again means llvmpipe on a machine without
        // a graphics card, and in headless runs a driver loaded for nothing.
        // The window system's own surface (X11 shared memory) is the cheap
        // way; Wayland and KMS have none in SDL 2, so SDL keeps its default
        // there unless the user says otherwise.
        const char* video = SDL_GetCurrentVideoDriver();
        bool surfaceOfItsOwn = !video || (SDL_strcasecmp(video, "wayland") != 0 && SDL_strcasecmp(video, "kmsdrm") != 0);
        if (options_.headless) {
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        } else if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) && surfaceOfItsOwn) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) sdlFailure("SDL_CreateRenderer");
    SDL_RendererInfo info{};
    keepsPixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlHost::~SdlHost() {
    loop_.setWakeHandler({});
    windowState_.reset();
    if (gui::Root::exists()) {
        gui::Root::inst().setHiddenTest({});
        gui::Root::inst().setNodeGoneHandler({});
    }
    gui_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    imageCodec().quit();
    ttf_.reset();
    SDL_Quit();
}

void SdlHost::refreshViewport() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    viewport_ = fitViewport(static_cast<int>(gui::Root::kDesignWidth),
                            static_cast<int>(gui::Root::kDesignHeight), ow, oh, ww, wh);
    gui::Root::inst().setScreenSize(ow, oh);
    dirty_ = true;
}

void SdlHost::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            loop_.quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            loop_.background();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            loop_.foreground();
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            // A phone's GPU context (or a Direct3D device) came back empty:
            // every cached texture is rebuilt on the next draw.
            textures_->clear();
            dirty_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
        default:
            handleInput(e);
            break;
    }
}

void SdlHost::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            refreshViewport();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!minimised_) loop_.background();
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimised_) loop_.foreground();
            minimised_ = false;
            dirty_ = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            loop_.quit();
            break;
        default:
            break;
    }
}

void SdlHost::handleInput(const SDL_Event& e) {
    int ww = 0, wh = 0, mx = 0, my = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetMouseState(&mx, &my);
    if (auto action = input_.translate(e, InputContext{viewport_, ww, wh, mx, my, textInputOn_}))
        perform(*action);
}

// The toolkit's handlers run guarded: one that throws is logged with what the
// player did (and where, for a touch), and the next input is heard as usual.
void SdlHost::perform(const input::Action& action) {
    auto& root = gui::Root::inst();
    if (const auto* t = std::get_if<input::Touch>(&action)) {
        using input::TouchPhase;
        const char* what = t->phase == TouchPhase::Down ? "touch down"
                           : t->phase == TouchPhase::Move ? "touch move"
                                                          : "touch up";
        engine::guardEvent(fmt::format("{} at ({:.0f}, {:.0f})", what, t->x, t->y), [&] {
            if (t->phase == TouchPhase::Down) root.touchDown(t->id, t->x, t->y);
            if (t->phase == TouchPhase::Move) root.touchMove(t->id, t->x, t->y);
            if (t->phase == TouchPhase::Up) root.touchUp(t->id, t->x, t->y);
        });
    } else if (const auto* w = std::get_if<input::Wheel>(&action)) {
        engine::guardEvent("wheel", [&] { root.wheel(w->x, w->y, w->dy); });
    } else if (const auto* k = std::get_if<input::Key>(&action)) {
        engine::guardEvent("key", [&] { root.keyDown(k->key); });
    } else if (std::holds_alternative<input::Back>(action)) {
        loop_.keyDown(engine::kBackKey);
    } else if (std::holds_alternative<input::Fullscreen>(action)) {
        if (windowState_) engine::guardEvent("fullscreen", [&] { windowState_->toggleFullscreen(); });
    } else if (const auto* text = std::get_if<input::Text>(&action)) {
        engine::guardEvent("typing", [&] { root.typeText(text->utf8); });
    } else if (std::holds_alternative<input::Backspace>(action)) {
        engine::guardEvent("typing", [&] { root.typeBackspace(); });
    }
}

void SdlHost::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(e);
}

void SdlHost::syncTextInput() {
#ifdef __EMSCRIPTEN__
    // The fields a tap reaches (shown, and what the hit test finds at their
    // centre), in the canvas's pixels: "x,y,w,h;..." for web/keyboard.js.
    if (gui::Root::exists() && gui::Root::inst().revision() != fieldsRevision_) {
        fieldsRevision_ = gui::Root::inst().revision();
        std::string told;
        std::function<void(gui::Node*)> walk = [&](gui::Node* node) {
            if (!node->visible()) return;
            if (auto* input = node->asTextInput()) {
                auto a = input->localToRoot({0, 0});
                auto b = input->localToRoot({input->width(), input->height()});
                if (gui::Root::inst().hitTest({(a.x + b.x) / 2, (a.y + b.y) / 2}) == input) {
                    auto pa = viewport_.designToOutput(a.x, a.y), pb = viewport_.designToOutput(b.x, b.y);
                    told += fmt::format("{:.0f},{:.0f},{:.0f},{:.0f};", pa.x, pa.y, pb.x - pa.x, pb.y - pa.y);
                }
            }
            if (auto* component = node->asComponent())
                for (gui::Node* child : component->children()) walk(child);
        };
        walk(&gui::Root::inst());
        if (told != fieldsTold_) {
            fieldsTold_ = told;
            EM_ASM({ if (Module.keyboard) Module.keyboard.fields(UTF8ToString($0)); }, told.c_str());
        }
    }
#endif
    gui::Node* focus = gui::Root::exists() ? gui::Root::inst().focus() : nullptr;
    bool wanted = focus && focus->asTextInput() && focus->onStage() && focus->visible();
    if (wanted && !textInputOn_) {
        // The input method's candidate window opens beside the field.
        auto a = focus->localToRoot({0, 0});
        auto b = focus->localToRoot({focus->width(), focus->height()});
        auto pa = viewport_.designToOutput(a.x, a.y), pb = viewport_.designToOutput(b.x, b.y);
        SDL_Rect r{static_cast<int>(pa.x / viewport_.pixelRatioX),
                   static_cast<int>(pa.y / viewport_.pixelRatioY),
                   static_cast<int>((pb.x - pa.x) / viewport_.pixelRatioX),
                   static_cast<int>((pb.y - pa.y) / viewport_.pixelRatioY)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
#ifdef __EMSCRIPTEN__
        // A phone opens its keyboard, and an input method its candidates,
        // only for an editable element of the page: the page puts one over
        // the field (web/keyboard.js), in the canvas's own pixels.
        auto* field = focus->asTextInput();
        EM_ASM({ if (Module.keyboard) Module.keyboard.show($0, $1, $2, $3, UTF8ToString($4), $5); },
               pa.x, pa.y, pb.x - pa.x, pb.y - pa.y, field->text().c_str(), field->maxLength());
#endif
    } else if (!wanted && textInputOn_) {
        SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
        EM_ASM({ if (Module.keyboard) Module.keyboard.hide(); });
#endif
    }
    textInputOn_ = wanted;
}

void SdlHost::step(int64_t elapsedMicros) {
    pumpEvents();
    auto& root = gui::Root::inst();
    engine::guardEvent("frame timers and transitions",
                       [&] { root.advance(std::max<int64_t>(elapsedMicros, 0)); });
    loop_.frame();
    syncTextInput();
}

bool SdlHost::needsDraw() const {
    return dirty_ || gui::Root::inst().revision() != drawnRevision_ ||
           loop_.errorRevision() != drawnErrorRevision_;
}

bool SdlHost::draw(bool partial) {
    auto& root = gui::Root::inst();
    root.setHiddenTest([gui = gui_.get()](const gui::Node& node) { return gui->hidden(node); });
    root.setNodeGoneHandler([cache = textures_.get()](const gui::Node* node) { cache->forgetOwner(node); });
    // After an exposure, a reset device or a resize the pixels are not ours.
    partial = partial && keepsPixels_ && !dirty_ && !loop_.errorScreen();
    bool drawn = engine::guardEvent("drawing", [&] {
        gui_->draw(root, viewport_, partial);
        if (const auto& error = loop_.errorScreen())
            drawErrorScreen(renderer_, *textures_, viewport_, *error);
    });
    // A frame left half painted is painted whole next time.
    if (!drawn) gui_->invalidate();
    drawnRevision_ = root.revision();
    drawnErrorRevision_ = loop_.errorRevision();
    dirty_ = false;
    presentRects_.clear();
    if (drawn && partial && !options_.headless &&
        gui_->lastPaintedPixels() < static_cast<int64_t>(viewport_.outputWidth) * viewport_.outputHeight)
        presentRects_ = gui_->lastDamage();
    if (drawn && partial && gui_->lastPaintedPixels() == 0) return false;
    ++draws_;
    return true;
}

void SdlHost::present() {
    // SDL's software renderer paints into the window's surface, and its
    // present sends the whole surface to the display; after a partial draw
    // only the repainted rectangle needs to go.
    if (!presentRects_.empty()) {
        std::vector<SDL_Rect> rects = std::move(presentRects_);
        presentRects_.clear();
        SDL_RenderFlush(renderer_);
        if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0) return;
    }
    SDL_RenderPresent(renderer_);
}

SurfacePtr SdlHost::capture() {
    draw();
    return readRendererPixels(renderer_);
}

void SdlHost::screenshot(const std::filesystem::path& file) {
    draw();
    SurfacePtr pixels = readRendererPixels(renderer_, kPngPixels);
    savePng(pixels.get(), file);
    if (!options_.headless) present();
}

int64_t SdlHost::sleepMicros(int64_t frameStart) const {
    if (loop_.hasPendingWork() || loop_.quitRequested()) return 0;
    int64_t now = engine::clock().nowMicros();
    int64_t spent = now - frameStart;
    auto& root = gui::Root::inst();
    std::optional<int64_t> wake = root.nextWakeMicros();
    // Nobody sees a minimised window move: only its timers wake it.
    if (minimised_) wake = gui::Timers::inst().microsUntilNext();
    int64_t sleep = 60'000'000;  // nothing scheduled: only input wakes the loop
    // 0: something moves on every frame, paced at the animation step; else
    // the next step of a stepped transition or the next timer.
    if (wake) sleep = *wake == 0 ? kAnimationStep - spent : *wake - spent;
    if (minimised_) return std::max<int64_t>(sleep, 0);
    // A change that waits for the input pacing (a fast drag) is drawn soon.
    if (needsDraw()) sleep = std::min(sleep, lastDraw_ + kInputStep - now);
    return std::max<int64_t>(sleep, 0);
}

void SdlHost::run() {
    lastPass_ = engine::clock().nowMicros();
    for (;;) {
        int64_t sleep = runOnce();
        if (sleep < 0) return;
        if (sleep > 0) {
            // Rounded up, and a millisecond more: SDL counts the wait in whole
            // milliseconds of its own clock, so a wait of N can end up to a
            // millisecond short, and waking before the step is due would
            // only spin through an empty frame and sleep again (two wakeups
            // for one frame). What is due is then at most 2 ms late.
            int ms = static_cast<int>(std::min<int64_t>((sleep + 999) / 1000 + 1, 60'000));
            SDL_WaitEventTimeout(nullptr, ms);
            ++wakes_;
        }
    }
}

void SdlHost::drawIfChanged() {
    if (minimised_ || !needsDraw()) return;
    if (draw(true)) present();
    lastDraw_ = engine::clock().nowMicros();
}

void SdlHost::passTimeStepped() {
    lastPass_ = engine::clock().nowMicros();
}

int64_t SdlHost::runOnce() {
    if (loop_.quitRequested()) {
        loop_.shutdown();
        return -1;
    }
    int64_t start = engine::clock().nowMicros();
    step(lastPass_ < 0 ? 0 : start - lastPass_);
    lastPass_ = start;
    if (loop_.quitRequested()) {
        loop_.shutdown();
        return -1;
    }
    int64_t now = engine::clock().nowMicros();
    // Pixels that changed size without a window event (a page's canvas takes
    // the screen's pixel ratio once the page has laid it out) are measured again.
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ow != viewport_.outputWidth || oh != viewport_.outputHeight ||
        (ww > 0 && std::abs(static_cast<double>(ow) / ww - viewport_.pixelRatioX) > 1e-6))
        refreshViewport();
    if (!minimised_ && needsDraw() && now - lastDraw_ >= kInputStep) {
        // A change nobody can see (behind a popup, or too small to move a
        // pixel) paints nothing and is not presented.
        if (draw(true)) present();
        lastDraw_ = now;
    }
    return sleepMicros(start);
}

}  // namespace tv::sdl
