#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tv::engine {

// A piece of game logic that lives in a scene. The app loop enables every
// behaviour of a freshly loaded scene, then starts them all, both before the
// scene's first frame; after that update() runs once per frame. Quit and
// background reach the behaviours before the lifecycle listeners hear them.
//
// A behaviour may expose methods that take one text, so that code which only
// knows names (a platform SDK's native side) can reach it: see
// AppLoop::sendMessage. It does not own any UI; screens live in the toolkit.
class Behaviour {
public:
    explicit Behaviour(std::string name) : name_(std::move(name)) {}
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    const std::string& name() const { return name_; }

    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onApplicationQuit() {}
    virtual void onBackground() {}

    using TextMethod = std::function<void(const std::string&)>;
    bool hasMethod(std::string_view method) const;
    // Throws std::out_of_range naming the behaviour and method when there is none.
    void callMethod(std::string_view method, const std::string& text);

protected:
    void exposeMethod(std::string method, TextMethod body);

private:
    std::string name_;
    std::map<std::string, TextMethod, std::less<>> methods_;
};

}  // namespace tv::engine
