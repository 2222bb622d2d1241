/*
 * Plays an automation script against the running game and turns the first failing command into an
 * error line and an exit code. A script line is parsed, executed and reported before the next one
 * is read. Commands that name a node go through one path lookup, and those that act on a node also
 * demand that it is shown. Only start-up, waiting and key presses run frames here, so the other
 * commands act at one instant of the virtual clock. Failures travel up as exceptions to the script
 * loop, which stops reading and shuts the game down.
 */
#include "app/console.h"

#include <istream>
#include <ostream>

#include <fmt/format.h>

#include "app/game_scenes.h"
#include "game/player/PlayerJson.h"
#include "platform/engine/prefs_store.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/node_path.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace tv::app {
namespace {

constexpr int64_t kFramesPerSecond = 60;
// Using up this limit is not an error in itself: runStartup just returns and the script begins
// with whatever is on screen.
constexpr uint64_t kStartupFrameLimit = 600;

std::string nodeText(const gui::Node& node, std::string_view path, int line) {
    // What the player sees, markup kept: template variables are filled in.
    if (const auto* field = node.asTextField()) return field->shownText();
    if (const auto* button = node.asButton()) return button->title();
    throw ConsoleError(line, fmt::format("{} is a {} and has no text", path, gui::kindName(node.kind())));
}

// Why a node the script wants to click is not shown, for the error line.
std::string notShownReason(const gui::Node& node, std::string_view path) {
    // The climb starts at the node itself, so the nearest hidden node is the one named, even when
    // others further up are hidden too.
    for (const gui::Node* n = &node; n; n = n->parent()) {
        if (!n->visible()) {
            if (n == &node) return fmt::format("{} is hidden", path);
            return fmt::format("{} is hidden (its ancestor {} is hidden)", path, n->debugPath());
        }
    }
    // Callers come here after shownOnScreen said no. With every node up to the top visible, only
    // its onStage() test can have failed.
    return fmt::format("{} is hidden (not on screen: its panel is closed)", path);
}

}  // namespace

// Stage membership and the visible flags alone decide; positions and covering nodes are not looked
// at here.
bool shownOnScreen(const gui::Node& node) {
    if (!node.onStage()) return false;
    for (const gui::Node* n = &node; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    return true;
}

// The clock's reading at construction becomes the zero of the frame grid, so the clock need not
// start at 0.
Console::Console(sdl::SdlHost& host, engine::AppLoop& loop, engine::VirtualClock& clock, std::ostream& out,
                 std::ostream& err)
    : host_(host), loop_(loop), clock_(clock), out_(out), err_(err), origin_(clock.nowMicros()) {}

// Each frame's end is worked out from the frame count, not by adding a rounded step, so rounding
// errors never pile up. From origin 0 the frames end at 16666, 33333 and 50000 us, which gives
// steps of 16666, 16667 and 16667.
void Console::runFrame() {
    ++frame_;
    int64_t target = origin_ + static_cast<int64_t>(frame_ * 1'000'000 / kFramesPerSecond);
    int64_t delta = target - clock_.nowMicros();
    // The clock moves before the host steps, so game code that reads the time during the step sees
    // the end of this frame.
    clock_.advance(delta);
    host_.step(delta);
    if (drawFrames_) host_.drawIfChanged();
}

void Console::runStartup() {
    for (uint64_t i = 0; i < kStartupFrameLimit; ++i) {
        runFrame();
        // Tested after a frame, so at least one always runs. The return does not say why start-up
        // ended; run asks reportStartupFailure for that.
        if (loop_.quitRequested() || loop_.errorScreen()) return;
        if (startupSettled(loop_)) return;
    }
}

gui::Node* Console::resolve(std::string_view path, int line) const {
    const size_t slash = path.find('/');
    // Without a slash the count is npos and the whole path is the panel name.
    const std::string_view panel = path.substr(0, slash);
    gui::Node* root = panelRootByName(panel);
    if (!root) {
        // These two names stand for passing overlays, so they get their own message instead of the
        // list of registered panels.
        if (panel == "notice") throw ConsoleError(line, "no floating notice is on screen");
        if (panel == "advideo") throw ConsoleError(line, "no advertisement video is on screen");
        throw ConsoleError(line, fmt::format("{}: no registered panel \"{}\" (registered: {})", path, panel,
                                             registeredPanelNames()));
    }
    // Must come before the walk: npos + 1 wraps to 0, and the panel's own name would then be
    // looked up as its child.
    if (slash == std::string_view::npos) return root;
    // The walk's offsets count from the text after the slash. Adding one to slash therefore cuts
    // just before the separator of the failing step: in "CityPanel/frame/x", 9 + 6 = 15 characters
    // keep "CityPanel/frame".
    const gui::PathWalk walk = gui::walkPath(*root, path.substr(slash + 1));
    if (walk.reached()) return walk.node;
    // The steps that resolved, the panel included: "CityPanel/frame".
    const std::string_view walked = path.substr(0, slash + walk.stepOffset);
    switch (walk.stop) {
        case gui::PathStop::NoChildren:
            throw ConsoleError(line, fmt::format("{}: {} has no children", path, walked));
        case gui::PathStop::BadIndex:
            throw ConsoleError(line, fmt::format("{}: \"{}\" is not an index like #0", path, walk.step));
        case gui::PathStop::NoSuchIndex:
            throw ConsoleError(line, fmt::format("{}: {} has {} children, no {}", path, walked,
                                                 walk.stoppedAt->asComponent()->numChildren(), walk.step));
        // Both go on to the throw below the switch, so the function cannot run off its end without
        // a node.
        case gui::PathStop::NoSuchChild:
        case gui::PathStop::Reached:
            break;
    }
    throw ConsoleError(line, fmt::format("{}: {} has no child \"{}\"", path, walked, walk.step));
}

void Console::execute(const ConsoleCommand& c) {
    using K = ConsoleCommand::Kind;
    switch (c.kind) {
        case K::Click:
            click(c);
            break;
        case K::Tap:
            // Press and release come in the same instant, with no frame between them. No node is
            // resolved, so none of the visibility checks of click apply.
            engine::guardEvent(fmt::format("tap at ({}, {})", c.x, c.y), [&] {
                auto& root = gui::Root::inst();
                root.touchDown(0, static_cast<float>(c.x), static_cast<float>(c.y));
                root.touchUp(0, static_cast<float>(c.x), static_cast<float>(c.y));
            });
            break;
        case K::Wheel:
            // the list under the point scrolls, as under a mouse wheel
            engine::guardEvent(fmt::format("wheel at ({}, {})", c.x, c.y), [&] {
                gui::Root::inst().wheel(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.dy));
            });
            break;
        case K::ClickItem:
            clickItem(c);
            break;
        case K::Wait: {
            // Waiting goes in whole frames and may overshoot. From time 0, `wait 0.02` ends at
            // 20000 us, so two frames run and the clock stops at 33333. `wait 0` runs none, and a
            // quitting game cuts the wait short.
            int64_t end = clock_.nowMicros() + c.micros;
            while (clock_.nowMicros() < end && !loop_.quitRequested())
                runFrame();
            break;
        }
        case K::Text:
            out_ << escapeForLine(nodeText(*resolve(c.path, c.line), c.path, c.line)) << '\n';
            break;
        case K::Expect:
            expectText(c);
            break;
        case K::Type:
            typeText(c);
            break;
        case K::Visible:
            // A hidden node prints false, but a path that does not resolve still fails the line.
            out_ << (shownOnScreen(*resolve(c.path, c.line)) ? "true" : "false") << '\n';
            break;
        case K::ExpectVisible:
            expectVisible(c);
            break;
        case K::Player:
            out_ << PlayerJson::Current().dump() << '\n';
            break;
        case K::Store: {
            // The key travels in the path field. An absent key prints a marker and does not fail
            // the line.
            auto value = engine::prefs().get(c.path);
            out_ << (value ? escapeForLine(*value) : std::string("<absent>")) << '\n';
            break;
        }
        case K::Screenshot:
            try {
                host_.screenshot(c.path);
            } catch (const std::exception& e) {
                throw ConsoleError(c.line, e.what());
            }
            break;
        case K::Key:
            pressKey(c);
            break;
        case K::Quit:
            loop_.quit();
            break;
    }
    // Flushed after each command, so a program reading the output has this answer before the next
    // line runs.
    out_.flush();
}

void Console::click(const ConsoleCommand& c) const {
    gui::Node* node = resolve(c.path, c.line);
    // Checked outside guardEvent, so the refusal goes straight to run as this line's error.
    if (!shownOnScreen(*node)) throw ConsoleError(c.line, notShownReason(*node, c.path));
    engine::guardEvent(fmt::format("click on {}", c.path), [&] { gui::Root::inst().click(node); });
}

void Console::clickItem(const ConsoleCommand& c) const {
    gui::Node* node = resolve(c.path, c.line);
    gui::List* list = node->asList();
    if (!list)
        throw ConsoleError(c.line,
                           fmt::format("{} is a {}, not a list", c.path, gui::kindName(node->kind())));
    if (!shownOnScreen(*list)) throw ConsoleError(c.line, notShownReason(*list, c.path));
    // Only the upper bound needs a test, because parseIndex has already refused negative numbers.
    // A list of 3 takes 0 to 2.
    if (c.index >= list->numChildren()) {
        throw ConsoleError(c.line,
                           fmt::format("{} has {} items, no item {}", c.path, list->numChildren(), c.index));
    }
    // The item's own flag is enough here: the list and its ancestors have just passed
    // shownOnScreen.
    if (!list->getChildAt(c.index)->visible()) {
        throw ConsoleError(c.line, fmt::format("{} item {} is hidden", c.path, c.index));
    }
    engine::guardEvent(fmt::format("click on item {} of {}", c.index, c.path),
                       [&] { gui::Root::inst().clickItem(list, c.index); });
}

// Compares the raw texts exactly and escapes them only for the message, which must stay on one
// line. Visibility is not required, so a hidden node's text can be checked too.
void Console::expectText(const ConsoleCommand& c) const {
    std::string actual = nodeText(*resolve(c.path, c.line), c.path, c.line);
    if (actual != c.text) {
        throw ConsoleError(c.line, fmt::format("{} is \"{}\", expected \"{}\"", c.path, escapeForLine(actual),
                                               escapeForLine(c.text)));
    }
}

void Console::typeText(const ConsoleCommand& c) const {
    gui::Node* node = resolve(c.path, c.line);
    gui::TextInput* input = node->asTextInput();
    if (!input)
        throw ConsoleError(c.line,
                           fmt::format("{} is a {}, not a text input", c.path, gui::kindName(node->kind())));
    if (!shownOnScreen(*input)) throw ConsoleError(c.line, notShownReason(*input, c.path));
    // As a player would: tap the field, clear it, type the text.
    engine::guardEvent(fmt::format("typing into {}", c.path), [&] {
        auto& root = gui::Root::inst();
        // Focus comes first because the typing calls below name no field.
        root.setFocus(input);
        // Ends only when the field is empty, so it relies on each backspace removing something.
        while (!input->text().empty())
            root.typeBackspace();
        root.typeText(c.text);
    });
}

// As the keyboard would: the key's press goes through the window's own
// handling (the back key, F11, the toolkit's keys), then one frame runs so
// the game's update sees it.
void Console::pressKey(const ConsoleCommand& c) {
    const SDL_Keycode code = SDL_GetKeyFromName(c.text.c_str());
    if (code == SDLK_UNKNOWN)
        throw ConsoleError(c.line,
                           fmt::format("\"{}\" is not a key name (Left, Up, 1, Escape, F11, ...)", c.text));
    // Zeroed, so the event carries no modifier keys and is not marked as a repeat.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    host_.handleEvent(e);
    runFrame();
}

void Console::expectVisible(const ConsoleCommand& c) const {
    // Being hidden is a valid answer here; only an unresolved path makes this line throw.
    bool shown = shownOnScreen(*resolve(c.path, c.line));
    if (shown != c.visible) {
        throw ConsoleError(c.line, fmt::format("{} is {}, expected {}", c.path, shown ? "visible" : "hidden",
                                               c.visible ? "visible" : "hidden"));
    }
}

bool Console::reportStartupFailure() const {
    const auto& error = loop_.errorScreen();
    if (!error) return false;
    err_ << "tolvane: " << error->title << " " << error->detail << std::endl;
    return true;
}

int Console::run(std::istream& script) {
    runStartup();
    // The script still runs on the error screen, so it can be inspected and
    // captured; the run fails at its end all the same.
    const bool startupFailed = reportStartupFailure();
    std::string line;
    int number = 0;
    int status = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines count as well, so the number matches the line in the script.
        ++number;
        try {
            auto command = parseConsoleLine(line, number);
            // Skipped before the quit check, so blank lines or comments after the game has quit do
            // not fail the run.
            if (!command) continue;
            if (loop_.quitRequested()) throw ConsoleError(number, "the game has already quit");
            execute(*command);
            // Whatever follows quit is not read, so mistakes there go unreported.
            if (command->kind == ConsoleCommand::Kind::Quit) break;
        } catch (const ConsoleError& e) {
            // Has to stand before the std::exception handler, which would also match and put "line
            // N:" in front a second time.
            err_ << e.what() << std::endl;
            status = 1;
            break;
        } catch (const std::exception& e) {
            // Anything else that stops a command (a value the JSON writer
            // refuses, a store that cannot be read) fails its line the same way.
            err_ << ConsoleError(number, e.what()).what() << std::endl;
            status = 1;
            break;
        }
    }
    // Every way out of the loop comes through here. After a quit command this is a second quit()
    // call.
    loop_.quit();
    loop_.shutdown();
    return startupFailed ? 1 : status;
}

}  // namespace tv::app
