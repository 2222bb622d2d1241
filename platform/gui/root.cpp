/*
 * Keeps the process's one UI root and steps what moves by itself. A frame goes through advance(),
 * which runs timers, then transitions, then movie clips; animating() and nextWakeMicros() read the
 * same lists to tell whether and when another frame is needed. Those lists, like the touch, focus
 * and drag state, hold plain pointers, so whatever dies must first be taken out, which
 * forgetNode() does for nodes in the input state.
 */
#include "platform/gui/root.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/app_loop.h"
#include "platform/gui/button.h"
#include "platform/gui/dispatch.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"

namespace tv::gui {

namespace detail {
std::unordered_set<Node*>& liveNodes();
}

namespace {
Root* instance = nullptr;
// True while reset() deletes nodes, so that exists() answers false although instance is still set
// and may already point to a freed root.
bool resetting = false;
}  // namespace

Root::Root() : Component(Kind::Component) {
    setName("root");
    setSize(kDesignWidth, kDesignHeight);
    setOpaque(true);
}

Root::~Root() = default;

Root& Root::inst() {
    if (!instance) instance = new Root;
    return *instance;
}

bool Root::exists() {
    return instance != nullptr && !resetting;
}

void Root::reset() {
    // Comes before the early return, so timers are dropped even when there is no root or node.
    Timers::inst().clear();
    if (!instance && detail::liveNodes().empty()) return;
    resetting = true;
    detail::forgetPending();
    if (instance) {
        // Emptied while the root is still alive; the deletes below run in no set order and may
        // free it before other nodes.
        instance->playing_.clear();
        instance->clips_.clear();
    }
    // A copy, so that a delete may change the live set without breaking the loop. Each node is
    // deleted here, the root included, so no node's destructor may delete another one.
    auto all = detail::liveNodes();
    for (Node* n : all)
        delete n;
    instance = nullptr;
    resetting = false;
}

size_t Root::liveNodeCount() {
    return detail::liveNodes().size();
}

void Root::setContentScaleFactor(int designWidth, int designHeight, ScreenMatch match) {
    designWidth_ = designWidth;
    designHeight_ = designHeight;
    match_ = match;
    setSize(static_cast<float>(designWidth), static_cast<float>(designHeight));
    changed();
}

void Root::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    changed();
}

// Both design sizes must be non-zero. A 640 x 1136 design on a 1280 x 1704 screen has ratios 2 and
// 1.5, and MatchWidthOrHeight gives 1.5, so the whole design fits.
float Root::contentScaleFactor() const {
    float sx = static_cast<float>(screenWidth_) / static_cast<float>(designWidth_);
    float sy = static_cast<float>(screenHeight_) / static_cast<float>(designHeight_);
    switch (match_) {
        case ScreenMatch::MatchWidth:
            return sx;
        case ScreenMatch::MatchHeight:
            return sy;
        case ScreenMatch::MatchWidthOrHeight:
            return std::min(sx, sy);
    }
    return 1;
}

// ---- frame -----------------------------------------------------------------

void Root::transitionStarted(Transition* t) {
    // Kept once however often it is started, or a frame would step it twice.
    if (std::find(playing_.begin(), playing_.end(), t) == playing_.end()) playing_.push_back(t);
}

void Root::transitionStopped(Transition* t) {
    std::erase(playing_, t);
}

void Root::forgetNode(Node* node) {
    if (nodeGone_) nodeGone_(node);
    if (touchTarget_ == node) touchTarget_ = nullptr;
    if (focus_ == node) focus_ = nullptr;
    if (dragNode_ == node) {
        dragNode_ = nullptr;
        dragTouchId_ = -1;
    }
    // The touch records themselves stay; only their pointers to the node are cleared.
    for (auto& [id, t] : touches_) {
        if (t.downTarget == node) t.downTarget = nullptr;
        if (t.dragCandidate == node) t.dragCandidate = nullptr;
        if (t.scrollList == node) t.scrollList = nullptr;
    }
    std::erase(clickPath_, node);
}

void Root::advance(int64_t elapsedMicros) {
    DispatchScope scope;
    // Whatever a handler of this frame starts (or starts again) begins moving
    // with the next frame, as if started between frames.
    uint64_t stampAtStart = playStamps_;
    // Runs after the stamp is taken: with a stamp of 7, a transition given stamp 8 by a timer's
    // handler is in the list copied below but fails 8 <= 7 and waits a frame.
    Timers::inst().advance(elapsedMicros);
    // Stepping may call back and alter playing_, so the loop walks a copy and looks each pointer
    // up again before using it.
    auto playing = playing_;
    for (Transition* t : playing)
        if (std::find(playing_.begin(), playing_.end(), t) != playing_.end() &&
            t->playStamp() <= stampAtStart)
            t->advance(elapsedMicros);
    std::vector<MovieClip*> clips(clips_.begin(), clips_.end());
    for (MovieClip* c : clips)
        if (clips_.contains(c) && c->playing() && c->onStage()) c->advance(elapsedMicros);
}

namespace {
// Visibility and alpha are not inherited in the node's own values, so each ancestor is asked too.
bool shown(const Node& n) {
    if (!n.onStage()) return false;
    for (const Node* p = &n; p; p = p->parent())
        if (!p->visible() || p->alpha() <= 0) return false;
    return true;
}
}  // namespace

// A transition that ends (and may call back) always counts; a looping one
// only while it can be seen, so a closed screen's decorations cost nothing.
bool Root::counts(const Transition& t) const {
    return !t.looping() || (shown(t.owner()) && !(hiddenTest_ && hiddenTest_(t.owner())));
}

bool Root::animating() const {
    for (Transition* t : playing_)
        if (counts(*t)) return true;
    // A clip with a single frame has nothing to change to, so it does not count.
    for (MovieClip* c : clips_)
        if (c->playing() && c->frames().size() > 1 && shown(*c)) return true;
    return false;
}

std::optional<int64_t> Root::nextWakeMicros() const {
    // Starts from the next timer and is only ever lowered: a timer due in 50000 and a transition
    // step in 33000 give 33000.
    std::optional<int64_t> wake = Timers::inst().microsUntilNext();
    auto soonest = [&](int64_t micros) {
        if (!wake || micros < *wake) wake = micros;
    };
    for (MovieClip* c : clips_)
        if (c->playing() && c->frames().size() > 1 && shown(*c)) return 0;
    for (Transition* t : playing_) {
        if (!counts(*t)) continue;
        int64_t micros = t->microsUntilChange();
        if (micros == 0) return 0;
        soonest(micros);
    }
    return wake;
}

}  // namespace tv::gui
