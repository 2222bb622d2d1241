#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace tv::gui {

// A callback bound to one object and one method (or to a free/static function),
// kept as plain values so it can be compared: timers and listeners are found
// again, replaced and removed by "the same object and method". Two handlers are
// equal when they name the same object and the same member function (or the same
// free function). A handler made from an arbitrary callable with fromFunction()
// equals only its own copies.
//
// Methods may take the event's arguments or none at all; a handler that ignores
// its arguments is still identified by object and method.
template <typename... Args>
class Handler {
public:
    Handler() = default;

    template <class T, class C>
    requires std::is_base_of_v<C, T> Handler(T* object, void (C::*method)(Args...)) {
        bind(static_cast<C*>(object), method, &callMember<C, void (C::*)(Args...)>);
    }

    template <class T, class C>
    requires(std::is_base_of_v<C, T> && sizeof...(Args) > 0) Handler(T* object, void (C::*method)()) {
        bind(static_cast<C*>(object), method, &callMemberNoArgs<C, void (C::*)()>);
    }

    Handler(void (*function)(Args...)) {  // NOLINT(google-explicit-constructor)
        bind(nullptr, function, &callFunction<void (*)(Args...)>);
    }

    template <typename F = void (*)()>
    requires(sizeof...(Args) > 0) Handler(void (*function)()) {  // NOLINT(google-explicit-constructor)
        bind(nullptr, function, &callFunctionNoArgs<void (*)()>);
    }

    // For callers that need a closure (tests, the platform layer). Removal then
    // needs the very handler that was added (or a copy of it).
    static Handler fromFunction(std::function<void(Args...)> fn) {
        Handler h;
        h.closure_ = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        h.thunk_ = &callClosure;
        return h;
    }

    explicit operator bool() const { return thunk_ != nullptr; }

    void operator()(Args... args) const {
        if (thunk_) thunk_(*this, std::forward<Args>(args)...);
    }

    // The object the handler is bound to, or null for a function.
    const void* object() const { return object_; }

    friend bool operator==(const Handler& a, const Handler& b) {
        return a.object_ == b.object_ && a.thunk_ == b.thunk_ && a.target_ == b.target_ &&
               a.closure_ == b.closure_;
    }

private:
    using Storage = std::array<unsigned char, 2 * sizeof(void*)>;
    using Thunk = void (*)(const Handler&, Args...);

    template <class Target>
    void bind(void* object, Target target, Thunk thunk) {
        static_assert(sizeof(Target) <= sizeof(Storage), "member pointer larger than expected");
        object_ = object;
        std::memcpy(target_.data(), &target, sizeof(Target));
        thunk_ = thunk;
    }

    template <class Target>
    Target target() const {
        Target t;
        std::memcpy(&t, target_.data(), sizeof(Target));
        return t;
    }

    template <class C, class M>
    static void callMember(const Handler& h, Args... args) {
        (static_cast<C*>(h.object_)->*h.template target<M>())(std::forward<Args>(args)...);
    }
    template <class C, class M>
    static void callMemberNoArgs(const Handler& h, Args...) {
        (static_cast<C*>(h.object_)->*h.template target<M>())();
    }
    template <class F>
    static void callFunction(const Handler& h, Args... args) {
        h.template target<F>()(std::forward<Args>(args)...);
    }
    template <class F>
    static void callFunctionNoArgs(const Handler& h, Args...) {
        h.template target<F>()();
    }
    static void callClosure(const Handler& h, Args... args) { (*h.closure_)(std::forward<Args>(args)...); }

    void* object_ = nullptr;
    Storage target_{};
    Thunk thunk_ = nullptr;
    std::shared_ptr<std::function<void(Args...)>> closure_;
};

}  // namespace tv::gui
