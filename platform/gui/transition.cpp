/*
 * Animates node properties along keyed tracks. play() notes where relative tracks start, registers
 * the transition with the root and, without a delay, writes the first frame; advance() then adds
 * the elapsed time, counts off finished plays and writes values through applyAt() when a new step
 * is reached. A natural end and stop() both go through finish(), which clears the state before the
 * completion handler runs. Elapsed time is in whole microseconds, negative during the delay, while
 * keys and durations are in seconds.
 */
#include "platform/gui/transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/engine/app_loop.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"

namespace tv::gui {

namespace {
struct EaseName {
    std::string_view name;
    Ease ease;
};
constexpr EaseName kEases[] = {
    {"linear", Ease::Linear},         {"quadIn", Ease::QuadIn},   {"quadOut", Ease::QuadOut},
    {"quadInOut", Ease::QuadInOut},   {"cubicIn", Ease::CubicIn}, {"cubicOut", Ease::CubicOut},
    {"cubicInOut", Ease::CubicInOut}, {"sineIn", Ease::SineIn},   {"sineOut", Ease::SineOut},
    {"sineInOut", Ease::SineInOut},   {"backOut", Ease::BackOut},
};
}  // namespace

bool parseEase(std::string_view name, Ease& out) {
    for (auto& e : kEases)
        if (e.name == name) {
            out = e.ease;
            return true;
        }
    return false;
}

float applyEase(Ease ease, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return t * (2 - t);
        case Ease::QuadInOut:
            // Both halves meet at 0.5: 2 * 0.25 on the left and -1 + 3 * 0.5 on the right, so
            // there is no jump in the middle.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::CubicIn:
            return t * t * t;
        case Ease::CubicOut: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::CubicInOut:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::SineIn:
            return 1 - std::cos(t * pi / 2);
        case Ease::SineOut:
            return std::sin(t * pi / 2);
        case Ease::SineInOut:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::BackOut: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1;
            float u = t - 1;
            // Overshoots and comes back: t = 0.5 gives about 1.09 and t = 1 gives 1, so a track
            // can pass its later key's value for a while.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

bool parseTrackProperty(std::string_view name, TrackProperty& out) {
    if (name == "x")
        out = TrackProperty::X;
    else if (name == "y")
        out = TrackProperty::Y;
    else if (name == "alpha")
        out = TrackProperty::Alpha;
    else if (name == "scaleX")
        out = TrackProperty::ScaleX;
    else if (name == "scaleY")
        out = TrackProperty::ScaleY;
    else if (name == "scale")
        out = TrackProperty::Scale;
    else
        return false;
    return true;
}

namespace {
float loopStepRateCap = 0;
}  // namespace

void Transition::setLoopStepRateCap(float stepsPerSecond) {
    loopStepRateCap = std::max(0.0f, stepsPerSecond);
}

Transition::Transition(Component& owner, std::string name, std::vector<TransitionTrack> tracks, float frameRate)
    : owner_(owner), name_(std::move(name)), tracks_(std::move(tracks)), frameRate_(std::max(0.0f, frameRate)),
      stepRate_(frameRate_) {
    for (auto& t : tracks_) {
        // Stable, so keys sharing a time keep their given order: the track eases towards the first
        // of them and jumps to the last when that time is reached.
        std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        if (!t.keys.empty()) duration_ = std::max(duration_, t.keys.back().time);
    }
    bases_.assign(tracks_.size(), 0.0f);
}

Transition::~Transition() {
    if (playing_ && Root::exists()) Root::inst().transitionStopped(this);
}

Node* Transition::resolve(const TransitionTrack& track) const {
    // Looked up on every step: a child the game released is simply skipped.
    if (track.target.empty()) return &owner_;
    return owner_.getChildByPath(track.target);
}

namespace {
float readProperty(const Node& n, TrackProperty p) {
    switch (p) {
        case TrackProperty::X:
            return n.x();
        case TrackProperty::Y:
            return n.y();
        case TrackProperty::Alpha:
            return n.alpha();
        case TrackProperty::ScaleX:
        case TrackProperty::Scale:
            return n.scaleX();
        case TrackProperty::ScaleY:
            return n.scaleY();
    }
    return 0;
}

void writeProperty(Node& n, TrackProperty p, float v) {
    switch (p) {
        case TrackProperty::X:
            n.setX(v);
            break;
        case TrackProperty::Y:
            n.setY(v);
            break;
        case TrackProperty::Alpha:
            n.setAlpha(v);
            break;
        case TrackProperty::ScaleX:
            n.setScale(v, n.scaleY());
            break;
        case TrackProperty::ScaleY:
            n.setScale(n.scaleX(), v);
            break;
        case TrackProperty::Scale:
            n.setScale(v, v);
            break;
    }
}
}  // namespace

void Transition::applyAt(float time) {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const auto& track = tracks_[i];
        if (track.keys.empty() || time < track.keys.front().time) continue;
        Node* target = resolve(track);
        if (!target || target->released()) continue;
        float value = track.keys.back().value;
        for (size_t k = 1; k < track.keys.size(); ++k) {
            const auto& a = track.keys[k - 1];
            const auto& b = track.keys[k];
            if (time < b.time) {
                float span = b.time - a.time;
                float f = span > 0 ? (time - a.time) / span : 1;
                // Keys (0 s, 10) and (2 s, 30) at 0.5 s give f = 0.25, so a linear ease yields 10
                // + 20 * 0.25 = 15.
                value = a.value + (b.value - a.value) * applyEase(b.ease, std::clamp(f, 0.0f, 1.0f));
                break;
            }
        }
        if (track.keys.size() == 1) value = track.keys.front().value;
        if (track.relative) value += bases_[i];
        writeProperty(*target, track.property, value);
    }
}

void Transition::play(CompleteHandler onComplete, int times, float delaySeconds) {
    if (owner_.released()) return;
    bool wasPlaying = playing_;
    onComplete_ = std::move(onComplete);
    timesLeft_ = times == 0 ? 1 : times;
    // The cap can only slow an endless play: a rate of 30 under a cap of 10 becomes 10, while a
    // rate of 0 stays 0 and moves on every frame.
    stepRate_ = timesLeft_ < 0 && loopStepRateCap > 0 && frameRate_ > loopStepRateCap ? loopStepRateCap : frameRate_;
    // A delay is stored as time before the start: 0.5 s becomes -500000, and advance() writes
    // nothing until the count reaches 0.
    elapsedMicros_ = -static_cast<int64_t>(std::llround(std::max(0.0f, delaySeconds) * 1e6));
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Node* target = resolve(tracks_[i]);
        // Read before applyAt(0) below writes to the target. A restart in mid-play takes the
        // position reached so far as its new base.
        bases_[i] = tracks_[i].relative && target ? readProperty(*target, tracks_[i].property) : 0.0f;
    }
    playing_ = true;
    playStamp_ = Root::inst().nextPlayStamp();
    // The root already holds a transition that is being restarted, so that one gets a new stamp
    // but is not registered again.
    if (!wasPlaying) Root::inst().transitionStarted(this);
    appliedStep_ = -1;
    if (elapsedMicros_ >= 0) {
        applyAt(0);
        appliedStep_ = 0;
    }
}

int64_t Transition::stepAt(int64_t micros) const {
    return static_cast<int64_t>(std::floor(static_cast<double>(micros) * stepRate_ / 1e6));
}

int64_t Transition::stepStart(int64_t step) const {
    // Rounded up so that stepAt() of the result is this step again: at 30 steps a second step 1
    // starts at 33333.3, and 33333 would still lie in step 0.
    return static_cast<int64_t>(std::ceil(static_cast<double>(step) * 1e6 / stepRate_));
}

int64_t Transition::microsUntilChange() const {
    if (!playing_) return 0;
    if (elapsedMicros_ < 0) return -elapsedMicros_;
    if (stepRate_ <= 0) return 0;
    int64_t durationMicros = static_cast<int64_t>(std::llround(duration_ * 1e6));
    // At 4 steps a second with 300000 elapsed, step 1 is current and step 2 starts at 500000, so
    // 200000 remain.
    int64_t next = stepStart(stepAt(elapsedMicros_) + 1);
    // The end of a play is a change of its own: the end state, or the start again.
    if (durationMicros > 0) next = std::min(next, durationMicros);
    return std::max<int64_t>(next - elapsedMicros_, 0);
}

void Transition::stop(bool setToEnd, bool callComplete) {
    if (!playing_) return;
    if (setToEnd) applyAt(duration_);
    finish(callComplete, false);
}

void Transition::finish(bool callComplete, bool fromFrame) {
    // Settled before the handler is called, so a play() from inside it registers with the root as
    // a new start and is not undone here.
    playing_ = false;
    timesLeft_ = 0;
    Root::inst().transitionStopped(this);
    // Copy first: the handler may play this transition again, or release the
    // owner (freed only once the current dispatch ends).
    CompleteHandler handler = std::move(onComplete_);
    onComplete_ = {};
    if (!callComplete || !handler) return;
    if (!fromFrame) {
        // Reached from stop(): an exception in the handler goes on to the code that called stop().
        handler();
        return;
    }
    // Called by the frame: the completion is an event of its own, so one that
    // throws is logged and the other transitions still move.
    engine::guardEvent(fmt::format("end of transition '{}' of {}", name_, owner_.debugPath()),
                       [&] { handler(); });
}

void Transition::abandon() {
    if (!playing_) return;
    playing_ = false;
    onComplete_ = {};
    if (Root::exists()) Root::inst().transitionStopped(this);
}

void Transition::advance(int64_t micros) {
    if (!playing_) return;
    elapsedMicros_ += micros;
    if (elapsedMicros_ < 0) return;
    int64_t durationMicros = static_cast<int64_t>(std::llround(duration_ * 1e6));
    // A long frame can finish several plays: with 1 s plays, three left and 2.5 s elapsed, two are
    // counted off and the third stands at 0.5 s. A negative timesLeft_ is not counted down, so it
    // loops on.
    while (elapsedMicros_ >= durationMicros) {
        if (timesLeft_ > 0 && --timesLeft_ == 0) {
            applyAt(duration_);
            // Nothing may follow this but the return: the handler may have started a new play,
            // whose state the code below would change.
            finish(true, true);
            return;
        }
        if (durationMicros <= 0) {
            // A looping transition with no length holds its end state.
            applyAt(duration_);
            elapsedMicros_ = 0;
            return;
        }
        elapsedMicros_ -= durationMicros;
        // Forgets the finished play's step, so the first step of the next one is written even when
        // the numbers match.
        appliedStep_ = -1;
    }
    if (stepRate_ <= 0) {
        applyAt(static_cast<float>(elapsedMicros_) / 1e6f);
        return;
    }
    int64_t step = stepAt(elapsedMicros_);
    if (step == appliedStep_) return;
    appliedStep_ = step;
    // Uses the start of the step, not the elapsed time, so the values written do not depend on
    // where the frames fall.
    applyAt(static_cast<float>(static_cast<double>(step) / stepRate_));
}

}  // namespace tv::gui
