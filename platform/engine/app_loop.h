#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene.h"

namespace tv::engine {

// The key code the game reads as the back key: Escape on a desktop, the back
// button on a phone.
inline constexpr int kBackKey = 27;

// The boundary around every event the loop runs (start-up, a frame, a click, a
// timer, an SDK callback): an exception is logged with its context and goes no
// further, so the next event still runs. Returns false when body threw.
bool guardEvent(std::string_view context, const std::function<void()>& body);

// What the window shows instead of the game when start-up could not finish.
struct ErrorScreen {
    std::string title;   // for the player, in Chinese
    std::string detail;  // the technical text, for a bug report
};

// The engine's half of the main loop: scenes, behaviours, the frame's key
// presses, work posted for the next frame, quitting and the error screen. It
// knows no window or clock; a backend (the SDL loop, the automation console, a
// test) feeds it input and calls frame() once per frame.
class AppLoop {
public:
    using SceneFactory = std::function<std::unique_ptr<Scene>()>;

    AppLoop();
    ~AppLoop();
    AppLoop(const AppLoop&) = delete;
    AppLoop& operator=(const AppLoop&) = delete;

    // The loop game code talks to (loading a scene, quitting, the back key).
    // The most recently constructed loop that is still alive; throws if none.
    static AppLoop& current();
    static bool exists();

    void registerScene(std::string name, SceneFactory factory);
    // Replaces the current scene at the start of the next frame, as engines do,
    // so a behaviour can ask for it from inside its own callbacks. Throws on an
    // unknown name.
    void loadScene(std::string_view name);

    // One frame: the work posted since the last frame, a pending scene change
    // (create, enable all, start all), then update() of every behaviour. The
    // keys pressed before this frame count as pressed during it.
    void frame();

    Scene* scene() const { return scene_.get(); }
    uint64_t frameCount() const { return frames_; }

    void keyDown(int code);
    bool getKeyDown(int code) const { return keysThisFrame_.contains(code); }

    // Runs fn at the start of the next frame, inside the event boundary. SDK
    // callbacks arrive this way, on the main thread. Safe from any thread.
    void post(std::string context, std::function<void()> fn);

    // True when the next frame has work regardless of input or time: posted
    // callbacks or a scene change. A backend then must not sleep.
    bool hasPendingWork() const;
    // Called (from any thread) when work is posted, so a backend sleeping in
    // its event wait can wake up.
    void setWakeHandler(std::function<void()> wake);

    // Calls a behaviour's method by name with one text, inside the boundary.
    // False when there is no such behaviour or method (logged) or it threw.
    bool sendMessage(std::string_view behaviour, std::string_view method, const std::string& text);
    // The same, delivered at the start of the next frame on the loop's thread:
    // what a platform SDK calling from its own thread uses. Safe from any thread.
    void postMessage(std::string behaviour, std::string method, std::string text);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The application ends: each behaviour hears onApplicationQuit, then the
    // lifecycle listeners hear Quit. Runs once, however often it is called.
    void shutdown();
    // The application went to the background (minimised, phone paused).
    void background();
    // It came back to the front after background(): the lifecycle listeners hear it.
    void foreground();

    void showError(std::string title, std::string detail);
    const std::optional<ErrorScreen>& errorScreen() const { return error_; }
    // Moves whenever the error screen changes, so a backend knows to redraw.
    uint64_t errorRevision() const { return errorRevision_; }

private:
    void switchScene();
    void drainPosted();

    std::map<std::string, SceneFactory, std::less<>> factories_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::set<int> keysPending_;
    std::set<int> keysThisFrame_;
    struct Posted {
        std::string context;
        std::function<void()> fn;
    };
    std::vector<Posted> posted_;
    struct PostedLock;
    std::unique_ptr<PostedLock> postedLock_;
    std::function<void()> wake_;
    std::optional<ErrorScreen> error_;
    uint64_t errorRevision_ = 0;
    uint64_t frames_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    AppLoop* previous_ = nullptr;
};

}  // namespace tv::engine
