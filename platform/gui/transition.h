#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/handler.h"

namespace tv::gui {

class Component;
class Node;

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    SineIn,
    SineOut,
    SineInOut,
    BackOut
};
bool parseEase(std::string_view name, Ease& out);
float applyEase(Ease ease, float t);

enum class TrackProperty { X, Y, Alpha, ScaleX, ScaleY, Scale };
bool parseTrackProperty(std::string_view name, TrackProperty& out);

// One animated property of one node of the component: the owner itself (empty
// target) or a child path. Keys are in time order; the value between two keys
// is eased by the later key's ease. Before the first key the property is left
// alone. A relative x/y track adds its values to where the target stood when
// the transition started playing.
struct TransitionTrack {
    struct Key {
        float time = 0;  // seconds from the start
        float value = 0;
        Ease ease = Ease::Linear;
    };
    std::string target;
    TrackProperty property = TrackProperty::X;
    bool relative = false;
    std::vector<Key> keys;
};

using CompleteHandler = Handler<>;

// A named animation of a component ("t0"). Plays once (calling its completion
// handler after the end state is set), a number of times, or forever; stop()
// jumps to the end state and, unless asked, does not call the handler. Time
// moves only through Root::advance.
//
// A transition with a frame rate moves in steps of 1/rate seconds from the
// start of each play: the nodes change only when a step is reached, and
// microsUntilChange() tells the loop when that is, so a slow pulse wakes the
// program a few times a second instead of every frame. Without one (0) it
// moves on every frame. The end state always lands exactly on the end.
class Transition {
public:
    Transition(Component& owner, std::string name, std::vector<TransitionTrack> tracks, float frameRate = 0);
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    const std::string& name() const { return name_; }
    Component& owner() const { return owner_; }
    float duration() const { return duration_; }
    const std::vector<TransitionTrack>& tracks() const { return tracks_; }
    float frameRate() const { return frameRate_; }
    // The steps a second a transition that plays forever takes at most, for
    // every transition (0: as each one says). A page, where every step is a
    // frame the browser must put on the screen, slows the looping
    // decorations (the camp's pulsing buttons) to what still reads as their
    // motion; a one-off transition and one that moves on every frame keep
    // their own pace. Taken at each play().
    static void setLoopStepRateCap(float stepsPerSecond);
    // The steps a second this one takes now (its own rate, or the cap).
    float stepRate() const { return stepRate_; }

    // times: how often to play it, -1 forever. Playing while it plays starts
    // it again from the beginning; the earlier handler is dropped uncalled.
    void play(CompleteHandler onComplete = {}, int times = 1, float delaySeconds = 0);
    void playForever() { play({}, -1, 0); }
    // Does nothing when it is not playing.
    void stop(bool setToEnd = true, bool callComplete = false);
    bool playing() const { return playing_; }
    bool looping() const { return playing_ && timesLeft_ < 0; }
    // Which play() this is, counted by the root (see Root::advance).
    uint64_t playStamp() const { return playStamp_; }

    // Called by the root once per frame while playing.
    void advance(int64_t micros);
    // While playing: microseconds until the nodes next change (the next step,
    // the end of the delay or of the last play); 0 for a transition that
    // moves on every frame.
    int64_t microsUntilChange() const;
    // Called when the owner is released: stops without touching any node.
    void abandon();

private:
    void applyAt(float time);
    // The step that elapsedMicros_ lies in, and where step k starts.
    int64_t stepAt(int64_t micros) const;
    int64_t stepStart(int64_t step) const;
    Node* resolve(const TransitionTrack& track) const;
    void finish(bool callComplete, bool fromFrame);

    Component& owner_;
    std::string name_;
    std::vector<TransitionTrack> tracks_;
    std::vector<float> bases_;  // start values of relative tracks
    float duration_ = 0;
    float frameRate_ = 0;
    float stepRate_ = 0;
    int64_t appliedStep_ = -1;  // the step last written to the nodes, -1 none
    bool playing_ = false;
    int timesLeft_ = 0;
    int64_t elapsedMicros_ = 0;
    uint64_t playStamp_ = 0;
    CompleteHandler onComplete_;
};

}  // namespace tv::gui
