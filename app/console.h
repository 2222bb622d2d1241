#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/console_script.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/gui/node.h"
#include "platform/sdl/sdl_host.h"

namespace tv::app {

// The automation console: runs the real game on the virtual clock and reads
// one command a line (see the README for the grammar). Time moves only in
// fixed frames of 1/60 s counted in whole microseconds: frame k ends at
// floor(k * 1,000,000 / 60) us, so 60 frames are exactly one second and
// `wait 60` runs 3,600 frames. Output of text, visible, player and store goes
// to `out`; a failing command prints "line N: reason" to `err` and ends the
// run with exit code 1. A start-up that failed fails the run too, but only
// after the script: its lines still see (and can capture) the error screen.
class Console {
public:
    Console(sdl::SdlHost& host, engine::AppLoop& loop, engine::VirtualClock& clock, std::ostream& out,
            std::ostream& err);

    // Runs the start-up frames (until the game scene is up, the start-up
    // failed or the game quit), then the script; quits the game at the end if
    // the script did not. Returns the exit code: 1 when a line failed or the
    // start-up did.
    int run(std::istream& script);

    // The start-up frames alone: until the scene is the game scene with no
    // work pending, an error screen shows, or the game quits (at most ten
    // seconds of frames).
    void runStartup();
    // When the start-up ended on the error screen, prints its title and
    // detail to `err` and returns true.
    bool reportStartupFailure() const;
    // One frame of the fixed grid.
    void runFrame();
    // Runs one parsed command; throws ConsoleError.
    void execute(const ConsoleCommand& command);

    uint64_t frames() const { return frame_; }
    // In a window, every frame that changed is drawn and shown as it runs;
    // headless, only a screenshot draws.
    void setDrawFrames(bool on) { drawFrames_ = on; }

    // The node at a console path: a registered panel's class name (or
    // "notice") then child names and "#N" indexes. Throws ConsoleError naming
    // the step that failed.
    gui::Node* resolve(std::string_view path, int line) const;

private:
    // The commands that check before they act.
    void click(const ConsoleCommand& c) const;
    void clickItem(const ConsoleCommand& c) const;
    void expectText(const ConsoleCommand& c) const;
    void typeText(const ConsoleCommand& c) const;
    void expectVisible(const ConsoleCommand& c) const;
    void pressKey(const ConsoleCommand& c);

    sdl::SdlHost& host_;
    engine::AppLoop& loop_;
    engine::VirtualClock& clock_;
    std::ostream& out_;
    std::ostream& err_;
    uint64_t frame_ = 0;
    int64_t origin_ = 0;
    bool drawFrames_ = false;
};

// A node as the player sees it: it and all its ancestors visible, and on the screen.
bool shownOnScreen(const gui::Node& node);

// The root of a panel path's first segment: the view of the registered panel
// of that class name, the newest notice on screen for "notice", or null. Lives
// with the game's panel registries.
gui::Node* panelRootByName(std::string_view name);
// The class names of the registered panels, for error messages.
std::string registeredPanelNames();

}  // namespace tv::app
