/*
 * Pins how MsgListenerMgr registers, fires and removes listeners for a message type. Handlers
 * return nothing, so most of them write a line to a shared journal, and the tests compare that
 * journal to see who was called, in what order and with what payload. The registrations are static
 * and outlive a test, so the fixture resets them on both sides of each one. The later tests change
 * the list, or throw, in the middle of a firing, and the last checks a listener's identity across
 * two base classes.
 */
#include "game/state/MsgListenerMgr.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using Listener = MsgListenerMgr::MsgListener;
using Payload = MsgListenerMgr::Payload;

// Firings add to this and nothing but a clear empties it, so a test that fires in stages clears it
// between them to see one stage alone.
std::vector<std::string> journal;

// Stands for a screen with handlers.
struct Screen {
    std::string name;
    // The first payload element must be an int, since any_cast throws on another type. An empty
    // payload is allowed and leaves out the number: "a.A" instead of "a.A:4".
    void OnA(const Payload& para) {
        journal.push_back(name + ".A" +
                          (para.empty() ? "" : ":" + std::to_string(std::any_cast<int>(para[0]))));
    }
    void OnB(const Payload&) { journal.push_back(name + ".B"); }
    void OnCloseSelf(const Payload&) {
        journal.push_back(name + ".close");
        // Removes the listener while its own firing is still running, using a listener built anew,
        // so the match rests on equality and not on a kept handle.
        MsgListenerMgr::RemoveMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnCloseSelf>(this));
    }
    void OnAddOther(const Payload&) {
        journal.push_back(name + ".addOther");
        // Each call registers OnB once more, as the same listener may be added twice.
        MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnB>(this));
    }
    void OnThrow(const Payload&) {
        journal.push_back(name + ".throw");
        throw std::runtime_error("handler failed");
    }
};

void FreeHandler(const Payload&) {
    journal.push_back("free");
}

class Bus : public ::testing::Test {
protected:
    void SetUp() override {
        MsgListenerMgr::Reset();
        journal.clear();
    }
    // Registrations may still point at a and b, which are destroyed with the fixture right after
    // this.
    void TearDown() override { MsgListenerMgr::Reset(); }
    Screen a{"a"}, b{"b"};
};

TEST_F(Bus, MsgTypeIsOneByteWithFixedNumbers) {
    static_assert(sizeof(MsgType) == 1);
    static_assert(std::is_unsigned_v<std::underlying_type_t<MsgType>>);
    EXPECT_EQ(static_cast<int>(MsgType::PACK_SHOW), 0);
    EXPECT_EQ(static_cast<int>(MsgType::HUOGUO_GOLD), 3);
    EXPECT_EQ(static_cast<int>(MsgType::VIDEOGG), 8);
    EXPECT_EQ(static_cast<int>(MsgType::MESSAGE_SYSTEM_FIGHT), 12);
}

// Each Of call builds a separate listener. Removal depends on this equality, because callers pass
// a new one instead of the one they added.
TEST_F(Bus, ListenersAreEqualForTheSameObjectAndMethodOnly) {
    EXPECT_EQ(Listener::Of<&Screen::OnA>(&a), Listener::Of<&Screen::OnA>(&a));
    EXPECT_NE(Listener::Of<&Screen::OnA>(&a), Listener::Of<&Screen::OnB>(&a));
    EXPECT_NE(Listener::Of<&Screen::OnA>(&a), Listener::Of<&Screen::OnA>(&b));
    EXPECT_EQ(Listener::Of<&FreeHandler>(), Listener::Of<&FreeHandler>());
    EXPECT_NE(Listener::Of<&FreeHandler>(), Listener::Of<&Screen::OnA>(&a));
}

TEST_F(Bus, FiresInRegistrationOrderAndEntryGoesWhenEmpty) {
    MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW, Listener::Of<&Screen::OnA>(&a));
    MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW, Listener::Of<&Screen::OnA>(&b));
    MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW, Listener::Of<&FreeHandler>());
    MsgListenerMgr::FireMsg(MsgType::PACK_SHOW, {std::any(4)});
    EXPECT_THAT(journal, ElementsAre("a.A:4", "b.A:4", "free"));

    MsgListenerMgr::RemoveMsgListener(MsgType::PACK_SHOW, Listener::Of<&Screen::OnA>(&a));
    journal.clear();
    MsgListenerMgr::FireMsg(MsgType::PACK_SHOW, {std::any(4)});
    EXPECT_THAT(journal, ElementsAre("b.A:4", "free"));

    MsgListenerMgr::RemoveMsgListener(MsgType::PACK_SHOW, Listener::Of<&Screen::OnA>(&b));
    MsgListenerMgr::RemoveMsgListener(MsgType::PACK_SHOW, Listener::Of<&FreeHandler>());
    // With the last listener gone the type's entry itself is gone, not kept with an empty list.
    EXPECT_FALSE(MsgListenerMgr::HasEntry(MsgType::PACK_SHOW));
}

// The list is A, B, A. Removing A takes the third place and leaves A, B; taking the first
// occurrence would leave B, A, which the journal would show.
TEST_F(Bus, AddingTwiceCallsTwiceAndRemoveTakesTheLastOccurrence) {
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnA>(&a));
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnB>(&a));
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnA>(&a));
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_THAT(journal, ElementsAre("a.A", "a.B", "a.A"));

    // Removed with a listener built anew for the same object and method.
    MsgListenerMgr::RemoveMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnA>(&a));
    journal.clear();
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_THAT(journal, ElementsAre("a.A", "a.B"));  // the last one went, the first stays
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::HomeBase), 2u);
}

TEST_F(Bus, FiringOrRemovingWhatIsNotThereDoesNothing) {
    MsgListenerMgr::FireMsg(MsgType::DATAPB, {});
    MsgListenerMgr::RemoveMsgListener(MsgType::DATAPB, Listener::Of<&Screen::OnA>(&a));
    MsgListenerMgr::AddMsgListener(MsgType::DATAPB, Listener::Of<&Screen::OnA>(&a));
    // The two misses differ in one half each, first the method and then the object, so a match on
    // either half alone would drop the count to 0.
    MsgListenerMgr::RemoveMsgListener(MsgType::DATAPB, Listener::Of<&Screen::OnB>(&a));
    MsgListenerMgr::RemoveMsgListener(MsgType::DATAPB, Listener::Of<&Screen::OnA>(&b));
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::DATAPB), 1u);
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});  // another type
    EXPECT_TRUE(journal.empty());
}

// b must still be called in the first firing, although a's removal shortens the list ahead of it.
TEST_F(Bus, AListenerThatRemovesItselfIsCalledOnceThisFiringAndNotNext) {
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnCloseSelf>(&a));
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnA>(&b));
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_THAT(journal, ElementsAre("a.close", "b.A", "b.A"));
}

TEST_F(Bus, ChangesDuringAFiringApplyToLaterFiringsOnly) {
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Screen::OnAddOther>(&a));
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_THAT(journal, ElementsAre("a.addOther"));  // the added B waits for the next firing
    journal.clear();
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    // This second firing registers another OnB too, yet only the one from the first firing runs.
    EXPECT_THAT(journal, ElementsAre("a.addOther", "a.B"));
}

TEST_F(Bus, AThrowingListenerStopsTheFiringAndTheErrorReachesTheFirer) {
    MsgListenerMgr::AddMsgListener(MsgType::VIDEOGG, Listener::Of<&Screen::OnA>(&a));
    MsgListenerMgr::AddMsgListener(MsgType::VIDEOGG, Listener::Of<&Screen::OnThrow>(&b));
    MsgListenerMgr::AddMsgListener(MsgType::VIDEOGG, Listener::Of<&Screen::OnB>(&a));
    EXPECT_THROW(MsgListenerMgr::FireMsg(MsgType::VIDEOGG, {}), std::runtime_error);
    // OnB stands third and is missing here: the exception leaves FireMsg before its turn.
    EXPECT_THAT(journal, ElementsAre("a.A", "b.throw"));
    EXPECT_EQ(MsgListenerMgr::ListenerCount(MsgType::VIDEOGG), 3u);  // registrations untouched
}

TEST_F(Bus, EveryListenerSeesTheSamePayload) {
    std::vector<const void*> seen;
    // A local struct cannot use the function's automatic variables, so the probes reach seen
    // through a static pointer.
    static std::vector<const void*>* sink;
    sink = &seen;
    struct Probe {
        void On(const Payload& para) { sink->push_back(&para); }
    } p1, p2;
    MsgListenerMgr::AddMsgListener(MsgType::EVENT_SHOW, Listener::Of<&Probe::On>(&p1));
    MsgListenerMgr::AddMsgListener(MsgType::EVENT_SHOW, Listener::Of<&Probe::On>(&p2));
    const Payload payload{std::any(std::string("0"))};
    MsgListenerMgr::FireMsg(MsgType::EVENT_SHOW, payload);
    // Comparing addresses shows that both listeners got the caller's own payload object and not a
    // copy.
    EXPECT_THAT(seen, ElementsAre(&payload, &payload));
}

}  // namespace

namespace {

// A screen with two bases: registered through one base's view of itself and
// removed through the other's, it is still the same listener.
struct Listens {
    virtual ~Listens() = default;
    int calls = 0;
    void OnHome(const Payload&) { ++calls; }
};
struct Widget {
    virtual ~Widget() = default;
    // Widget comes first among the bases and holds data, so the Listens part of a TwoBaseScreen
    // starts at another address than the whole object.
    int width = 0;
};
struct TwoBaseScreen : Widget, Listens {};

TEST(BusIdentity, SameObjectThroughDifferentBasesIsOneListener) {
    MsgListenerMgr::Reset();
    TwoBaseScreen screen;
    Listens* asListens = &screen;
    // Without this difference the removal below would succeed even if raw addresses were compared,
    // and the test would prove nothing.
    ASSERT_NE(static_cast<void*>(asListens), static_cast<void*>(&screen));
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, Listener::Of<&Listens::OnHome>(asListens));
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    EXPECT_EQ(screen.calls, 1);
    // Passes the whole screen where the registration passed its Listens part; both must come down
    // to the same object pointer, or the entry would stay.
    MsgListenerMgr::RemoveMsgListener(MsgType::HomeBase, Listener::Of<&Listens::OnHome>(&screen));
    EXPECT_FALSE(MsgListenerMgr::HasEntry(MsgType::HomeBase));
}

}  // namespace
