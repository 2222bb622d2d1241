/*
 * Drives scenes frame by frame and keeps an exception in one callback from stopping the others.
 * Requests made between frames (keys, posted work, a scene name) are only stored; frame() then
 * takes them in a fixed order: keys, posted work, scene change, updates. Posted work and the wake
 * handler share one mutex, while the rest of the state has no lock and belongs to the loop's
 * thread. Quitting is likewise a flag that the backend has to read.
 */
#include "platform/engine/app_loop.h"

#include <exception>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"

namespace tv::engine {
namespace {

AppLoop* currentLoop = nullptr;

}  // namespace

bool guardEvent(std::string_view context, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        logf("error in {}: {}", context, error.what());
    } catch (...) {
        logf("error in {}: an exception that is not a std::exception", context);
    }
    return false;
}

// Guards posted_ and wake_. Defined here so that the header needs no <mutex>.
struct AppLoop::PostedLock {
    std::mutex mutex;
};

// Loops nest: each remembers the one that was current before it, and the destructor makes that one
// current again.
AppLoop::AppLoop() : postedLock_(std::make_unique<PostedLock>()), previous_(currentLoop) {
    currentLoop = this;
}

AppLoop::~AppLoop() {
    // Behaviours may reach AppLoop::current() from their destructors.
    scene_.reset();
    if (currentLoop == this) currentLoop = previous_;
}

AppLoop& AppLoop::current() {
    if (!currentLoop) throw std::logic_error("no app loop is running");
    return *currentLoop;
}

bool AppLoop::exists() {
    return currentLoop != nullptr;
}

void AppLoop::registerScene(std::string name, SceneFactory factory) {
    factories_.insert_or_assign(std::move(name), std::move(factory));
}

void AppLoop::loadScene(std::string_view name) {
    if (!factories_.contains(name)) throw std::invalid_argument(fmt::format("no scene named \"{}\"", name));
    // Only the name is kept, so a second call before the next frame replaces the first.
    pendingScene_ = std::string(name);
}

void AppLoop::frame() {
    // Swapped out before any callback runs: a keyDown made during this frame counts for the next
    // one.
    keysThisFrame_ = std::move(keysPending_);
    keysPending_.clear();
    // Work posted during the last frame still belongs to the scene that posted
    // it, so it runs before a pending scene change destroys that scene.
    drainPosted();
    if (pendingScene_) switchScene();
    // An error screen with no scene behind it (the game refused to start) has
    // nobody else to hear the back key, and the back key always quits.
    if (!scene_ && error_ && keysThisFrame_.contains(kBackKey)) quit();
    if (scene_) {
        for (const auto& b : scene_->behaviours()) {
            guardEvent(fmt::format("{}.update", b->name()), [&] { b->update(); });
            if (pendingScene_) break;  // the rest belongs to a scene that is going away
        }
    }
    ++frames_;
}

void AppLoop::switchScene() {
    std::string name = std::move(*pendingScene_);
    // Cleared before the new scene's callbacks run, so a loadScene from onEnable or start survives
    // as a request for the next frame.
    pendingScene_.reset();
    // The old scene is destroyed before the factory runs, so the two never exist together.
    scene_.reset();
    std::unique_ptr<Scene> next;
    std::string failure;
    auto remember = [&](std::string_view step, const std::function<void()>& body) {
        // The same boundary as every event, keeping the first failure's text so
        // the window can show it instead of a blank screen.
        try {
            body();
        } catch (const std::exception& error) {
            logf("error in {}: {}", step, error.what());
            if (failure.empty()) failure = fmt::format("{}: {}", step, error.what());
        } catch (...) {
            logf("error in {}: an exception that is not a std::exception", step);
            if (failure.empty()) failure = fmt::format("{}: unknown exception", step);
        }
    };
    // If the factory throws, next stays null and the loop goes on with no scene, only the error
    // screen.
    remember(fmt::format("loading scene {}", name), [&] { next = factories_.at(name)(); });
    if (next) {
        // Installed before onEnable, so callbacks that ask for scene() or send messages reach the
        // new scene.
        scene_ = std::move(next);
        for (const auto& b : scene_->behaviours())
            remember(b->name() + ".onEnable", [&] { b->onEnable(); });
        // A second pass, so each start() can count on every behaviour having been through
        // onEnable.
        for (const auto& b : scene_->behaviours())
            remember(b->name() + ".start", [&] { b->start(); });
    }
    // A failed onEnable or start still leaves the scene in place and updating. If A.onEnable and
    // then B.start throw, both are logged but the screen shows A's text.
    if (!failure.empty()) showError("游戏启动失败，请重新启动游戏。", failure);
}

void AppLoop::drainPosted() {
    std::vector<Posted> work;
    {
        std::lock_guard lock(postedLock_->mutex);
        // Taken under the lock but run outside it, since a callback may call post(), which locks
        // the same mutex. Work posted meanwhile waits for the next frame, so a callback that
        // reposts itself runs once per frame.
        work.swap(posted_);
    }
    for (auto& p : work)
        guardEvent(p.context, p.fn);
}

void AppLoop::keyDown(int code) {
    keysPending_.insert(code);
}

void AppLoop::post(std::string context, std::function<void()> fn) {
    std::function<void()> wake;
    {
        std::lock_guard lock(postedLock_->mutex);
        posted_.push_back({std::move(context), std::move(fn)});
        // Copied so that the handler runs without the lock and may itself call hasPendingWork() or
        // post().
        wake = wake_;
    }
    if (wake) wake();
}

bool AppLoop::hasPendingWork() const {
    // Read outside the mutex, so this call belongs on the loop's thread.
    if (pendingScene_) return true;
    std::lock_guard lock(postedLock_->mutex);
    return !posted_.empty();
}

void AppLoop::setWakeHandler(std::function<void()> wake) {
    std::lock_guard lock(postedLock_->mutex);
    wake_ = std::move(wake);
}

bool AppLoop::sendMessage(std::string_view behaviour, std::string_view method, const std::string& text) {
    // Looked up at delivery: a message from postMessage goes to the scene present when the queue
    // is drained, which is before a pending scene change.
    Behaviour* target = scene_ ? scene_->find(behaviour) : nullptr;
    if (!target || !target->hasMethod(method)) {
        logf("message {}.{} has no receiver in scene {}", behaviour, method,
             scene_ ? scene_->name() : "(none)");
        return false;
    }
    return guardEvent(fmt::format("{}.{}", behaviour, method), [&] { target->callMethod(method, text); });
}

void AppLoop::postMessage(std::string behaviour, std::string method, std::string text) {
    // Built first, because the capture below moves both strings away.
    std::string context = fmt::format("message {}.{}", behaviour, method);
    post(std::move(context), [this, behaviour = std::move(behaviour), method = std::move(method),
                              text = std::move(text)] { sendMessage(behaviour, method, text); });
}

void AppLoop::shutdown() {
    if (shutDown_) return;
    // Set before the callbacks, so a handler that calls shutdown() again returns at once.
    shutDown_ = true;
    quitRequested_ = true;
    if (scene_) {
        for (const auto& b : scene_->behaviours()) {
            guardEvent(b->name() + ".onApplicationQuit", [&] { b->onApplicationQuit(); });
        }
    }
    guardEvent("quit listeners", [] { notifyLifecycle(LifecycleEvent::Quit); });
}

void AppLoop::background() {
    if (scene_) {
        for (const auto& b : scene_->behaviours()) {
            guardEvent(b->name() + ".onBackground", [&] { b->onBackground(); });
        }
    }
    guardEvent("background listeners", [] { notifyLifecycle(LifecycleEvent::Background); });
}

void AppLoop::foreground() {
    // Unlike background(), this calls no behaviour, only the lifecycle listeners.
    guardEvent("foreground listeners", [] { notifyLifecycle(LifecycleEvent::Foreground); });
}

void AppLoop::showError(std::string title, std::string detail) {
    error_ = ErrorScreen{std::move(title), std::move(detail)};
    ++errorRevision_;
}

}  // namespace tv::engine
