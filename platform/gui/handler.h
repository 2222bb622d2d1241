#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace tv::gui {

namespace handler_detail {
template <class M>
struct MemberClass;
template <class R, class C, class... P>
struct MemberClass<R (C::*)(P...)> {
    using type = C;
};
template <class R, class C, class... P>
struct MemberClass<R (C::*)(P...) const> {
    using type = C;
};
}  // namespace handler_detail

// A callback bound to one object and one method (or to a free/static function),
// kept as plain values so it can be compared: timers and listeners are found
// again, replaced and removed by "the same object and method". Two handlers are
// equal when they name the same object and the same member function (or the same
// free function). A handler made from an arbitrary callable with fromFunction()
// equals only its own copies.
//
// The method may take the event's arguments (or anything they convert to, such
// as `const EventContext&`) or none at all; its result is ignored.
//
//     view->onClick({this, &CityPanel::OnCityClick});
//     Timers::inst().add(10, 0, {this, &MainPanel::OnFightInfo});
//     Timers::inst().add(20, 0, &GameNetwork::OnTick);   // a static handler
template <typename... Args>
class Handler {
public:
    Handler() = default;

    template <class T, class M>
    requires(std::is_member_function_pointer_v<M>&&
                 std::is_base_of_v<typename handler_detail::MemberClass<M>::type, T>)
        Handler(T* object, M method) {
        using C = typename handler_detail::MemberClass<M>::type;
        if constexpr (std::is_invocable_v<M, C*, Args...>) {
            bind(static_cast<C*>(object), method, &callMember<C, M>);
        } else {
            static_assert(std::is_invocable_v<M, C*>, "a handler method takes the event's arguments or none");
            bind(static_cast<C*>(object), method, &callMemberNoArgs<C, M>);
        }
    }

    template <class F>
    requires std::is_function_v<F> Handler(F* function) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_invocable_v<F*, Args...>) {
            bind(nullptr, function, &callFunction<F*>);
        } else {
            static_assert(std::is_invocable_v<F*>, "a handler function takes the event's arguments or none");
            bind(nullptr, function, &callFunctionNoArgs<F*>);
        }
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
    void bind(const void* object, Target target, Thunk thunk) {
        static_assert(sizeof(Target) <= sizeof(Storage), "member pointer larger than expected");
        object_ = const_cast<void*>(object);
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
        std::invoke(h.template target<M>(), static_cast<C*>(h.object_), std::forward<Args>(args)...);
    }
    template <class C, class M>
    static void callMemberNoArgs(const Handler& h, Args...) {
        std::invoke(h.template target<M>(), static_cast<C*>(h.object_));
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
