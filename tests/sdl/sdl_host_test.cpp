#include "platform/sdl/sdl_host.h"

#include <cstring>
#include <filesystem>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/lifecycle.h"
#include "platform/gui/button.h"
#include "platform/gui/image.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"
#include "platform/sdl/screenshot.h"
#include "support/log_capture.h"

namespace tv::sdl {
namespace {

// A dark page with a white Chinese caption in the middle and a button.
struct Page {
    // Both pointers refer to nodes already handed to the tree under gui::Root, so tests use them
    // but never delete them.
    gui::TextField* caption = nullptr;
    gui::Button* button = nullptr;
};

// The tests depend on this geometry. The caption's box covers x 20 to 620 and y 500 to 580, the
// button x 220 to 420 and y 800 to 900. The background is not returned; tests that add to it reach
// it as the caption's parent.
Page buildPage() {
    auto& root = gui::Root::inst();
    root.setDefaultFont("W04");
    auto* bg = new gui::Component();
    bg->setSize(640, 1136);
    bg->setFill(gui::Color{30, 30, 40, 255});
    root.addChild(bg);
    Page page;
    page.caption = new gui::TextField();
    page.caption->setSize(600, 80);
    page.caption->setPosition(20, 500);
    gui::TextStyle style;
    style.fontSize = 48;
    style.color = gui::Color{255, 255, 255, 255};
    style.align = gui::HAlign::Center;
    page.caption->setStyle(style);
    page.caption->setText("篝火生存 [color=#ffcc00]柴火[/color]");
    bg->addChild(page.caption);
    page.button = new gui::Button();
    page.button->setSize(200, 100);
    page.button->setPosition(220, 800);
    page.button->setFill(gui::Color{200, 80, 40, 255});
    page.button->setCornerRadius(20);
    bg->addChild(page.button);
    return page;
}

// Counts pixels in the area whose red and green both exceed 150. Blue is ignored, so the caption's
// yellow (255, 204, 0) counts as well as its white, while the page (30, 30, 40) and the button
// (200, 80, 40) do not. The area is not clipped and must lie inside the surface.
int brightPixels(SDL_Surface* s, SDL_Rect area) {
    // A fixed format puts red at bit 16 and green at bit 8 whatever the source surface uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    int count = 0;
    auto* px = static_cast<uint32_t*>(rgba->pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            // The pitch is in bytes and may include padding, so it is divided by 4 to step in
            // pixels.
            uint32_t p = px[y * (rgba->pitch / 4) + x];
            if (((p >> 16) & 255) > 150 && ((p >> 8) & 255) > 150) ++count;
        }
    }
    SDL_FreeSurface(rgba);
    return count;
}

// A host is a local of the test body, so it is gone before TearDown empties the root and before
// the loop it was built on is destroyed.
class SdlHostTest : public ::testing::Test {
protected:
    void SetUp() override { gui::Root::reset(); }
    void TearDown() override { gui::Root::reset(); }
    engine::AppLoop loop;
};

TEST_F(SdlHostTest, HeadlessScreenshotShowsTheChineseCaption) {
    Page page = buildPage();
    SdlHost host(loop, HostOptions{.headless = true});
    host.step(0);
    auto file = std::filesystem::path(::testing::TempDir()) / "tolvane_headless_shot.png";
    // A picture left by an earlier run would otherwise satisfy the exists check.
    std::filesystem::remove(file);
    host.screenshot(file);
    ASSERT_TRUE(std::filesystem::exists(file));
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 1136);
    // The caption's box holds many bright pixels; the page above it none.
    EXPECT_GT(brightPixels(shot, SDL_Rect{20, 500, 600, 80}), 800);
    EXPECT_EQ(brightPixels(shot, SDL_Rect{20, 100, 600, 80}), 0);
    SDL_FreeSurface(shot);

    // Drawing the unchanged screen again rasterises nothing new.
    uint64_t before = host.textures().rasterisations();
    host.draw();
    host.draw();
    EXPECT_EQ(host.textures().rasterisations(), before);
    page.caption->setText("新的文字");
    host.draw();
    // One changed text costs exactly one rasterisation, so the rest of the page came from what was
    // already made.
    EXPECT_EQ(host.textures().rasterisations(), before + 1);
}

TEST_F(SdlHostTest, ClicksInWindowCoordinatesReachTheDesignPoint) {
    Page page = buildPage();
    int clicks = 0;
    page.button->onClick(gui::EventHandler::fromFunction([&](gui::EventContext&) { ++clicks; }));
    // Half the design size: window point (160, 425) is design point (320, 850).
    SdlHost host(loop, HostOptions{.headless = true, .windowWidth = 320, .windowHeight = 568});
    EXPECT_DOUBLE_EQ(host.viewport().scale, 0.5);
    // Press and release share one record. Only the type changes, so both carry the same button and
    // position.
    auto press = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        host.handleEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        host.handleEvent(e);
    };
    press(160, 425);
    EXPECT_EQ(clicks, 1);
    // Window point (20, 425) is design point (40, 850): level with the button, but left of its
    // edge at 220.
    press(20, 425);  // beside the button
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlHostTest, AClickHandlerThatThrowsIsLoggedAndTheNextClickStillWorks) {
    Page page = buildPage();
    int clicks = 0;
    page.button->onClick(gui::EventHandler::fromFunction([&](gui::EventContext&) {
        // The count goes up before the throw, so the failing click is counted and only the first
        // one fails.
        if (++clicks == 1) throw std::runtime_error("MainPanel has no child n99");
    }));
    LogCapture log;
    SdlHost host(loop, HostOptions{.headless = true});
    for (int i = 0; i < 2; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 320;
        e.button.y = 850;
        host.handleEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        host.handleEvent(e);
    }
    EXPECT_EQ(clicks, 2);
    // An assertion, because the checks below read the first line.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].find("no child n99"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("touch up"), std::string::npos) << log.lines()[0];
    // The exception came out of the release, which must still leave the button up.
    EXPECT_FALSE(page.button->pressed());
}

TEST_F(SdlHostTest, EscapeIsTheBackKeyAndClosingTheWindowQuits) {
    buildPage();
    SdlHost host(loop, HostOptions{.headless = true});
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    host.handleEvent(e);
    loop.frame();
    EXPECT_TRUE(loop.getKeyDown(engine::kBackKey));
    e.key.keysym.sym = SDLK_AC_BACK;
    host.handleEvent(e);
    loop.frame();
    EXPECT_TRUE(loop.getKeyDown(engine::kBackKey));
    // The back key alone must not end the loop; only SDL_QUIT does so here.
    EXPECT_FALSE(loop.quitRequested());
    // SDL_Event is a union, so it is cleared before it becomes another kind of event.
    e = SDL_Event{};
    e.type = SDL_QUIT;
    host.handleEvent(e);
    EXPECT_TRUE(loop.quitRequested());
}

TEST_F(SdlHostTest, TypingReachesTheFocusedInputOnly) {
    buildPage();
    auto* input = new gui::TextInput();
    input->setSize(300, 50);
    gui::Root::inst().addChild(input);
    SdlHost host(loop, HostOptions{.headless = true});
    host.step(0);
    EXPECT_FALSE(SDL_IsTextInputActive());
    gui::Root::inst().setFocus(input);
    host.step(0);
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "守火人", sizeof(e.text.text));
    host.handleEvent(e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    host.handleEvent(e);
    // Backspace takes off a whole character, three bytes of UTF-8, not a single byte.
    EXPECT_EQ(input->text(), "守火");
    // The focused field shows a caret: more dark ink in the field than
    // without the focus.
    auto inkRight = [&] {
        // Each call captures anew, so the second count sees the field without focus. The input was
        // given no position, and the area matches its 300 by 50 size at the origin. The masked
        // colour is compared as one number: black counts, the page's 0x1e1e28 does not.
        auto shot = host.capture();
        SDL_Rect right{0, 0, 300, 50};
        int n = 0;
        auto* px = static_cast<uint32_t*>(shot->pixels);
        for (int y = right.y; y < right.h; ++y)
            for (int x = right.x; x < right.x + right.w; ++x)
                n += (px[y * (shot->pitch / 4) + x] & 0xffffff) < 0x101010;
        return n;
    };
    int withCaret = inkRight();
    gui::Root::inst().setFocus(nullptr);
    host.step(0);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_GT(withCaret, inkRight());
}

// A one-line input holding more than it can show (a pasted save code of
// thousands of letters) shows its end inside its box, as a phone's field
// scrolls to the caret, and never a line as long as the whole text.
TEST_F(SdlHostTest, ALongOneLineInputShowsItsEndInsideItsBox) {
    buildPage();
    auto* input = new gui::TextInput();
    input->setSize(300, 50);
    input->setPosition(20, 200);
    gui::TextStyle style;
    style.fontSize = 25;
    style.singleLine = true;
    style.color = gui::Color{255, 255, 255, 255};
    input->setStyle(style);
    gui::Root::inst().addChild(input);
    SdlHost host(loop, HostOptions{.headless = true});
    const SDL_Rect beside{330, 200, 310, 50}, inside{20, 200, 300, 50};
    std::string code;
    for (int i = 0; i < 4000; ++i) code += "AWMQ0+/="[i % 8];
    input->setText(code + "END");
    host.step(0);
    auto shot = host.capture();
    EXPECT_EQ(brightPixels(shot.get(), beside), 0);
    const int shown = brightPixels(shot.get(), inside);
    EXPECT_GT(shown, 0);
    input->setText("END");
    host.step(0);
    EXPECT_GT(brightPixels(host.capture().get(), inside), 0);
}

TEST_F(SdlHostTest, MinimisingIsBackgroundRestoringIsForegroundAndTheLoopEndsWithOneQuit) {
    buildPage();
    std::vector<engine::LifecycleEvent> heard;
    engine::clearLifecycleListeners();
    engine::addLifecycleListener([&](engine::LifecycleEvent e) { heard.push_back(e); });
    SdlHost host(loop, HostOptions{.headless = true});
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    host.handleEvent(e);
    EXPECT_TRUE(host.minimised());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    host.handleEvent(e);
    EXPECT_FALSE(host.minimised());
    e = SDL_Event{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    host.handleEvent(e);
    // The window is closed while the loop waits for events.
    e = SDL_Event{};
    e.type = SDL_QUIT;
    // Queued rather than passed to handleEvent, so that run has to fetch it itself.
    SDL_PushEvent(&e);
    host.run();
    host.run();  // a second end changes nothing
    using L = engine::LifecycleEvent;
    // In order: minimised, restored, sent to the background by the system, ended. The second run
    // adds no further Quit.
    EXPECT_EQ(heard, (std::vector<L>{L::Background, L::Foreground, L::Background, L::Quit}));
    // The listener refers to the local vector and would outlive it if left registered.
    engine::clearLifecycleListeners();
}

TEST_F(SdlHostTest, AFailedStartUpIsDrawnAsAnErrorScreen) {
    SdlHost host(loop, HostOptions{.headless = true});
    // Taken before the error is set, to show that the bright pixels come from the error screen and
    // not from an empty root.
    auto blank = host.capture();
    loop.showError("游戏启动失败，请重新启动游戏。", "TolvaneMain.start: data/tolvane_item: row 3");
    auto shown = host.capture();
    SDL_Rect page{0, 0, 640, 1136};
    EXPECT_EQ(brightPixels(blank.get(), page), 0);
    EXPECT_GT(brightPixels(shown.get(), page), 500);
}

// The windowed loop repaints only what changed; every such frame must equal
// the same frame painted whole: a pulsing button, a text that changes, a
// caption that moves, a node that goes and comes back.
TEST_F(SdlHostTest, RepaintingWhatChangedGivesTheSameFrameAsPaintingItWhole) {
    Page page = buildPage();
    auto* counter = new gui::TextField();
    counter->setSize(300, 60);
    counter->setPosition(20, 100);
    counter->setText("第一行");
    page.caption->parent()->addChild(counter);
    // Scaling about the centre takes the button from 200 by 100 to 220 by 110, so it spills 10
    // pixels past each side and 5 past top and bottom. The repaint has to cover that rim too.
    page.button->setPivot(0.5f, 0.5f);
    gui::TransitionTrack pulse;
    pulse.property = gui::TrackProperty::Scale;
    pulse.keys = {{0, 1}, {0.5f, 1.1f, gui::Ease::SineInOut}, {1, 1, gui::Ease::SineInOut}};
    page.button->addTransition(std::make_unique<gui::Transition>(*page.button, "t0", std::vector{pulse}))
        .playForever();
    // Added last, so it lies above the button. It covers x 120 to 520 and y 700 to 1000, which
    // hides the button even at its largest. At x 400 it leaves the button's left part showing.
    auto* cover = new gui::Component();
    cover->setSize(400, 300);
    cover->setPosition(120, 700);
    cover->setFill(gui::Color{90, 60, 30, 255});
    cover->setVisible(false);
    page.caption->parent()->addChild(cover);
    SdlHost host(loop, HostOptions{.headless = true});
    host.step(0);
    // A whole frame first, for the partial repaints to build on.
    host.draw();
    // For 640 by 1136 this is 727040 pixels, so the last check wants a frame under 72704. The
    // button at its largest covers only 24200.
    const int64_t whole = static_cast<int64_t>(host.viewport().outputWidth) * host.viewport().outputHeight;
    int64_t smallest = whole;
    for (int frame = 0; frame < 40; ++frame) {
        host.step(33'333);
        if (frame == 10) counter->setText("第二行[color=#ff0000]红[/color]");
        // Both the old and the new place of the caption need repainting.
        if (frame == 20) page.caption->setX(40);
        if (frame == 25) counter->setVisible(false);
        if (frame == 30) counter->setVisible(true);
        // An opaque window over the pulse hides it; moved half off, it shows again.
        if (frame == 32) cover->setVisible(true);
        if (frame == 36) cover->setX(400);
        // The partial repaint must come first: after a whole one the change would already be on
        // screen and the comparison would prove nothing.
        host.draw(true);
        // Read before the whole repaint below, which paints everything again.
        smallest = std::min(smallest, host.guiRenderer().lastPaintedPixels());
        SurfacePtr part = readRendererPixels(host.renderer());
        host.draw(false);
        SurfacePtr full = readRendererPixels(host.renderer());
        ASSERT_EQ(part->pitch, full->pitch);
        for (int y = 0; y < part->h; ++y) {
            const auto* a = static_cast<const uint8_t*>(part->pixels) + static_cast<size_t>(y) * part->pitch;
            const auto* b = static_cast<const uint8_t*>(full->pixels) + static_cast<size_t>(y) * full->pitch;
            // Compares only the visible width, since padding at the end of a row may differ.
            ASSERT_EQ(std::memcmp(a, b, static_cast<size_t>(part->w) * 4), 0)
                << "frame " << frame << " row " << y;
        }
    }
    // The pulse alone repaints about the button, not the screen.
    EXPECT_LT(smallest, whole / 10);
}

}  // namespace
}  // namespace tv::sdl

namespace tv::sdl {
namespace {

// A looping pulse under an opaque window paints nothing and wakes nobody:
// the frame is not redrawn, and the loop sleeps until input. Uncovered, it
// moves and wakes the loop again.
TEST_F(SdlHostTest, APulseBehindAnOpaqueWindowIsNeitherDrawnNorWaitedFor) {
    Page page = buildPage();
    gui::TransitionTrack pulse;
    pulse.property = gui::TrackProperty::Scale;
    pulse.keys = {{0, 1}, {0.5f, 1.1f, gui::Ease::SineInOut}, {1, 1, gui::Ease::SineInOut}};
    page.button->setPivot(0.5f, 0.5f);
    page.button->addTransition(std::make_unique<gui::Transition>(*page.button, "t0", std::vector{pulse}, 10.0f))
        .playForever();
    // A rounded window, as a popup's picture is: only its inside hides things.
    auto* window = new gui::Component();
    // Covers x 20 to 620 and y 500 to 1100. The pulsing button stays well away from the rounded
    // corners, so it is hidden entirely.
    window->setSize(600, 600);
    window->setPosition(20, 500);
    window->setFill(gui::Color{60, 40, 20, 255});
    window->setCornerRadius(30);
    gui::Root::inst().addChild(window);
    SdlHost host(loop, HostOptions{.headless = true});
    host.step(0);
    host.draw();
    auto& root = gui::Root::inst();
    EXPECT_TRUE(host.guiRenderer().hidden(*page.button));
    // The page is larger than the window and still shows around it.
    EXPECT_FALSE(host.guiRenderer().hidden(*page.caption->parent()));
    EXPECT_FALSE(root.nextWakeMicros().has_value());
    for (int frame = 0; frame < 5; ++frame) {
        // Time does advance here, so an unpainted frame is due to the cover and not to a clock
        // standing still.
        host.step(100'000);
        EXPECT_FALSE(host.draw(true)) << frame;
    }
    // Moved so that its rounded corner lies over the button: the pulse shows.
    window->setPosition(300, 500);
    // The window's left edge is now at x 300, so the button shows from 220 to 300.
    host.step(0);
    EXPECT_TRUE(host.draw(true));
    EXPECT_FALSE(host.guiRenderer().hidden(*page.button));
    // The transition was given 10.0f, and a second of 1000000 microseconds divided by 10 is this
    // wait.
    EXPECT_EQ(root.nextWakeMicros(), 100'000);
}

}  // namespace
}  // namespace tv::sdl

namespace tv::sdl {
namespace {

bool sameFrame(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->pitch != b->pitch) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + static_cast<size_t>(y) * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// A stepped pulse that loops (a glow breathing and the button growing, as the
// camp's buttons do) comes back to the same few steps: each is composed from
// its parts a bounded number of times, then copied back whole, and the copy
// is the very frame a whole repaint of that step gives.
TEST_F(SdlHostTest, ALoopingPulseStepIsComposedOnceThenCopiedPixelForPixel) {
    Page page = buildPage();
    auto* glow = new gui::Image();
    glow->setName("glow");
    glow->setSize(240, 140);
    glow->setPosition(-20, -20);
    glow->setFill(gui::Color{255, 220, 120, 255});
    glow->setCornerRadius(40);
    glow->setAlpha(0.35f);
    page.button->addChildAt(glow, 0);
    auto* title = new gui::TextField();
    title->setSize(200, 100);
    gui::TextStyle style;
    style.fontSize = 40;
    style.color = gui::Color{40, 20, 6, 255};
    style.align = gui::HAlign::Center;
    style.valign = gui::VAlign::Middle;
    title->setStyle(style);
    title->setText("开始冒险");
    page.button->addChild(title);
    page.button->setPivot(0.5f, 0.5f);
    gui::TransitionTrack breathe;
    breathe.target = "glow";
    breathe.property = gui::TrackProperty::Alpha;
    breathe.keys = {{0, 0.35f}, {0.6f, 1, gui::Ease::SineInOut}, {1.2f, 0.35f, gui::Ease::SineInOut}};
    gui::TransitionTrack grow;
    grow.property = gui::TrackProperty::Scale;
    grow.keys = {{0, 1}, {0.6f, 1.04f, gui::Ease::SineInOut}, {1.2f, 1, gui::Ease::SineInOut}};
    page.button
        ->addTransition(std::make_unique<gui::Transition>(*page.button, "t0", std::vector{breathe, grow}, 10.0f))
        .playForever();
    SdlHost host(loop, HostOptions{.headless = true});
    host.step(0);
    host.draw();
    const GuiRenderer& gui = host.guiRenderer();
    const int64_t whole = static_cast<int64_t>(host.viewport().outputWidth) * host.viewport().outputHeight;
    constexpr int kSteps = 12;  // one loop: 1.2 s at 10 steps a second
    uint64_t composedAfterTwoLoops = 0;
    for (int step = 0; step < 5 * kSteps; ++step) {
        host.step(100'000);
        ASSERT_TRUE(host.draw(true)) << step;
        EXPECT_LT(gui.lastPaintedPixels(), whole / 4) << step;
        SurfacePtr part = readRendererPixels(host.renderer());
        host.draw(false);
        SurfacePtr full = readRendererPixels(host.renderer());
        ASSERT_TRUE(sameFrame(part.get(), full.get())) << "step " << step;
        if (step == 2 * kSteps - 1) composedAfterTwoLoops = gui.regionsComposed();
    }
    // The first loop paints each step from its parts, the second keeps it,
    // and from then on every step is a copy.
    EXPECT_GT(composedAfterTwoLoops, 0u);
    EXPECT_LE(composedAfterTwoLoops, static_cast<uint64_t>(kSteps));
    EXPECT_EQ(gui.regionsComposed(), composedAfterTwoLoops);
    EXPECT_GE(gui.regionsReused(), static_cast<uint64_t>(3 * kSteps));

    // Another screen's nodes are not the pulse's: what was kept is dropped,
    // and a whole frame is drawn.
    page.caption->setVisible(false);
    host.step(0);
    host.draw(true);
    const uint64_t reused = gui.regionsReused();
    host.step(100'000);
    host.draw(true);
    EXPECT_EQ(gui.regionsReused(), reused);
}

}  // namespace
}  // namespace tv::sdl
