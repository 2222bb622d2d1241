#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/component.h"

namespace tv::gui {

class List;
class MovieClip;
class Transition;

enum class ScreenMatch { MatchWidthOrHeight, MatchWidth, MatchHeight };

// The top of the UI tree: one container covering the design area (640 x 1136),
// and the stage around it — input entry points, the frame entry point, touch
// state, focus, and the facts a renderer needs (content scale, revision,
// next wake-up). One root exists per process; reset() frees every node and
// starts a fresh one (tests do it in their set-up).
//
// Input arrives in design coordinates. A touch goes to the innermost visible,
// touchable node under it; lifting the finger over that node (or inside it)
// clicks it, and the click bubbles up through its ancestors. A touch that
// moves more than a few pixels scrolls the list under it or drags a draggable
// node, and then clicks nothing.
class Root : public Component {
public:
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 1136;
    // How far (design pixels) a finger moves before it scrolls or drags.
    static constexpr float kDragThreshold = 8;

    static Root& inst();
    static bool exists();
    // Frees every node (attached or not), timers, transitions and touch state.
    static void reset();

    // The factor that scales the design area onto a screen of the given size:
    // the smaller of width and height ratios (MatchWidthOrHeight) or one of them.
    void setContentScaleFactor(int designWidth, int designHeight,
                               ScreenMatch match = ScreenMatch::MatchWidthOrHeight);
    void setScreenSize(int width, int height);
    float contentScaleFactor() const;
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    const std::string& defaultFont() const { return defaultFont_; }
    void setDefaultFont(std::string name) { defaultFont_ = std::move(name); }

    // --- input (design coordinates) ---
    void touchDown(int touchId, float x, float y);
    void touchMove(int touchId, float x, float y);
    void touchUp(int touchId, float x, float y);
    // Scrolls the list under (x, y) by dy design pixels (positive: down the content).
    void wheel(float x, float y, float dy);
    // Typing reaches the focused text input.
    void typeText(std::string_view utf8);
    void typeBackspace();
    // A key goes to the focused node, or else to the panel in front (the
    // frontmost visible, touchable child of the root: the one a tap reaches
    // first, never a floating notice), and bubbles up from there. True when a
    // listener heard it.
    bool keyDown(Key key);
    Node* keyTarget() const;
    // Clicks `node` as a tap on it would (touch target = node), for the
    // automation console. False (and nothing happens) when it is not on the
    // stage or it or an ancestor is hidden.
    bool click(Node* node);
    bool clickItem(List* list, int index);

    // The innermost visible touchable node at a root-space point (the root
    // itself when nothing else is there).
    Node* hitTest(Point rootPoint);
    // The node under the touch being handled (or last handled).
    Node* touchTarget() const { return touchTarget_; }
    // True when the touch target is `ancestor` or lies inside it. During a
    // click this asks the path the click started on, so it still holds when a
    // handler earlier in the bubbling removed the target from the tree.
    bool touchTargetWithin(const Node* ancestor) const;
    // Where touch `touchId` is (or was last), in root coordinates; an unknown
    // id gives the last position of any touch.
    Point touchPosition(int touchId) const;

    Node* focus() const { return focus_; }
    void setFocus(Node* node);

    // --- frame ---
    // Runs due timers, steps transitions and movie clips, then frees what was
    // released while doing so.
    void advance(int64_t elapsedMicros);
    // True while a transition that will end plays, or a looping transition or
    // a movie clip plays where it can be seen.
    bool animating() const;
    // Microseconds until something changes by itself: 0 while something
    // moves on every frame, else the soonest step of a stepped transition or
    // timer, none when nothing is scheduled.
    std::optional<int64_t> nextWakeMicros() const;
    // Where the renderer can tell that a node is wholly hidden behind what is
    // painted over it (a popup's opaque window over the camp): its looping
    // transitions then do not wake the loop, as for a hidden node. Null: no
    // node counts as hidden this way.
    void setHiddenTest(std::function<bool(const Node&)> test) { hiddenTest_ = std::move(test); }
    // Told of every node freed, so a renderer can let go of what it kept for
    // it (a released list row's texts). Null: nobody is told.
    void setNodeGoneHandler(std::function<void(const Node*)> handler) { nodeGone_ = std::move(handler); }
    uint64_t revision() const { return Node::revision(); }

    // --- bookkeeping used by nodes ---
    void transitionStarted(Transition* t);
    uint64_t nextPlayStamp() { return ++playStamps_; }
    void transitionStopped(Transition* t);
    void movieClipCreated(MovieClip* clip) { clips_.insert(clip); }
    void movieClipDestroyed(MovieClip* clip) { clips_.erase(clip); }
    void forgetNode(Node* node);
    void startDrag(Node* node, int touchId);
    void stopDrag(Node* node);
    Node* draggingNode() const { return dragNode_; }
    // Number of nodes alive (created and not yet freed), for tests.
    static size_t liveNodeCount();

private:
    Root();
    ~Root() override;
    struct Touch {
        int id = 0;
        Point pos;
        Point downPos;
        Node* downTarget = nullptr;
        Node* dragCandidate = nullptr;
        List* scrollList = nullptr;
        float scrollStart = 0;
        bool scrolling = false;
        bool down = false;
    };
    Touch& touch(int id);
    void setPressed(Node* target, bool pressed);
    void bubbleClick(Node* target, int touchId);
    void endDrag(Point at);

    std::map<int, Touch> touches_;
    std::vector<Node*> clickPath_;
    Point lastTouchPos_;
    Node* touchTarget_ = nullptr;
    Node* focus_ = nullptr;
    Node* dragNode_ = nullptr;
    int dragTouchId_ = -1;
    Point dragLast_;
    // Whether a playing transition keeps the loop awake.
    bool counts(const Transition& t) const;
    std::vector<Transition*> playing_;
    std::function<bool(const Node&)> hiddenTest_;
    std::function<void(const Node*)> nodeGone_;
    uint64_t playStamps_ = 0;
    std::set<MovieClip*> clips_;
    std::string defaultFont_;
    int designWidth_ = 640;
    int designHeight_ = 1136;
    ScreenMatch match_ = ScreenMatch::MatchWidthOrHeight;
    int screenWidth_ = 640;
    int screenHeight_ = 1136;
};

}  // namespace tv::gui
