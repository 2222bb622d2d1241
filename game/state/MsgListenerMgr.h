#pragma once
#include <any>
#include <type_traits>
#include <vector>

#include <tsl/ordered_map.h>

#include "game/state/MsgType.h"

// The game's synchronous publish/subscribe bus. A firing calls every listener
// registered for the type, in registration order, before FireMsg returns; there
// is no queue and nothing is delivered later. Screens add their listeners when
// shown and remove the same object+method when closed.
//
// A firing works on the list as it was when it began, so a listener may add or
// remove listeners (itself included) safely; the change applies to later
// firings. A listener that throws stops the firing and the exception reaches the
// firer. Main thread only.
class MsgListenerMgr {
public:
    using Payload = std::vector<std::any>;

    // A callable bound to one object and one of its methods (or to a free or
    // static function), comparable: two listeners are equal when they name the
    // same object and the same method, so a screen removes its listener by
    // building a fresh one for itself and the same handler.
    //
    //   MsgListenerMgr::AddMsgListener(MsgType::HomeBase,
    //       MsgListenerMgr::MsgListener::Of<&MainPanel::OnHomeBase>(this));
    //
    // Handlers take `const std::vector<std::any>&` (or `std::vector<std::any>`
    // by value) and return void.
    class MsgListener {
    public:
        template <auto Method, typename Class>
        static MsgListener Of(Class* object) {
            return MsgListener(static_cast<void*>(object), wholeObject(object), &thunkMember<Method, Class>,
                               &identity<Method>);
        }
        template <auto Function>
        static MsgListener Of() {
            return MsgListener(nullptr, nullptr, &thunkFree<Function>, &identity<Function>);
        }

        void operator()(const Payload& para) const { thunk_(object_, para); }
        // The complete object the listener calls (null for a free function).
        const void* object() const { return whole_; }
        bool operator==(const MsgListener& other) const {
            return whole_ == other.whole_ && method_ == other.method_;
        }

    private:
        using Thunk = void (*)(void*, const Payload&);
        MsgListener(void* object, const void* whole, Thunk thunk, const void* method)
            : object_(object), whole_(whole), thunk_(thunk), method_(method) {}

        // The same screen seen through different base classes has different
        // addresses under multiple inheritance; equality uses the address of
        // the complete object so that adding through one view and removing
        // through another still match.
        template <typename Class>
        static const void* wholeObject(Class* object) {
            if constexpr (std::is_polymorphic_v<Class>) {
                return dynamic_cast<const void*>(object);
            } else {
                return object;
            }
        }

        // One variable per method: its address is the method's identity. A
        // variable, not the thunk's address, because the optimiser may fold
        // functions with identical bodies, while distinct objects keep
        // distinct addresses.
        template <auto Method>
        static inline const char identity = 0;

        template <auto Method, typename Class>
        static void thunkMember(void* object, const Payload& para) {
            (static_cast<Class*>(object)->*Method)(para);
        }
        template <auto Function>
        static void thunkFree(void*, const Payload& para) {
            Function(para);
        }

        void* object_;       // as the thunk's class sees it
        const void* whole_;  // the complete object, for equality
        Thunk thunk_;
        const void* method_;
    };

    static void AddMsgListener(MsgType msgName, MsgListener listener);
    static void RemoveMsgListener(MsgType msgName, MsgListener listener);
    static void FireMsg(MsgType msgName, const Payload& para);

    // Number of registrations for a type (0 when it has no entry).
    static size_t ListenerCount(MsgType msgName);
    // Registrations of every type together.
    static size_t TotalListenerCount();
    static bool HasEntry(MsgType msgName);
    // The registrations for a type in firing order, for checks from outside.
    static std::vector<MsgListener> Listeners(MsgType msgName);
    // Drops every registration, for tests.
    static void Reset();

private:
    static tsl::ordered_map<MsgType, std::vector<MsgListener>>& msgListeners();
};
