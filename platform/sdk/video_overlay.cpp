/*
 * Draws a full-screen house ad and turns its clock and the player's taps into the callbacks of a
 * VideoEvents. openVideoOverlay fills the single slot returned by current(), and build() creates
 * the nodes and starts a timer. Each tick goes through refresh(), which derives what is visible
 * from the elapsed time and two flags, until end() switches to the end card. Skip, close and
 * watch-again copy the callbacks they need, empty the slot, which destroys the overlay, and only
 * then call out. A watch-again answer from another thread is posted to the engine's loop before it
 * touches a node.
 */
#include "platform/sdk/video_overlay.h"

#include <algorithm>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/gui/button.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"

namespace tv::sdk {

namespace {

using gui::Color;

// The camp's palette: dark wood, ember orange, firelight gold.
// Opaque, as a phone's full-screen ad is: nothing of the game shows through.
constexpr Color kBackdrop{18, 11, 7, 255};
constexpr Color kCard{59, 39, 25, 255};
constexpr Color kEmber{217, 145, 63, 255};
constexpr Color kGold{255, 210, 122, 255};
constexpr Color kParchment{243, 230, 207, 255};
constexpr Color kPill{255, 255, 255, 28};
constexpr int32_t kOverlayOrder = 1000;  // above every panel and notice
// Twenty refreshes a second. The elapsed time is read from the clock and not summed from ticks, so
// a late tick does not stretch the video.
constexpr double kTickSeconds = 0.05;

// Adds a vertically centred text to the parent. It is not touchable, so a label does not take taps
// meant for what lies under it.
gui::TextField* label(gui::Component* parent, const char* name, float x, float y, float w, float h,
                      std::string text, float size, Color color, gui::HAlign align = gui::HAlign::Center) {
    gui::TextStyle style;
    style.fontSize = size;
    style.color = color;
    style.align = align;
    style.valign = gui::VAlign::Middle;
    auto* t = gui::TextField::Create(name, x, y, w, h, style, std::move(text));
    t->setTouchable(false);
    parent->addChild(t);
    return t;
}

// Adds a plain filled shape, placed relative to its parent. Touch is off by default; the card
// turns it back on for itself because it reports clicks.
gui::Component* box(gui::Component* parent, const char* name, float x, float y, float w, float h, Color fill,
                    float radius) {
    auto* c = new gui::Component();
    c->setName(name);
    c->setPosition(x, y);
    c->setSize(w, h);
    c->setFill(fill);
    c->setCornerRadius(radius);
    c->setTouchable(false);
    parent->addChild(c);
    return c;
}

gui::Button* button(gui::Component* parent, const char* name, float x, float y, float w, float h,
                    std::string title, Color fill, float size) {
    auto* b = new gui::Button();
    b->setName(name);
    b->setPosition(x, y);
    b->setSize(w, h);
    b->setFill(fill);
    b->setBorder(kGold, 2);
    // Half the height as radius gives fully round ends, as in a 56 high button with radius 28.
    b->setCornerRadius(h / 2);
    b->setTitle(std::move(title));
    // The style is applied to the title's text field, so it is skipped when the button has no such
    // child.
    if (auto* t = b->getChild("title"); t && t->asTextField()) {
        gui::TextStyle style = t->asTextField()->style();
        style.fontSize = size;
        style.color = Color{255, 255, 255, 255};
        style.bold = true;
        style.align = gui::HAlign::Center;
        style.valign = gui::VAlign::Middle;
        t->asTextField()->setStyle(style);
    }
    parent->addChild(b);
    return b;
}

// One overlay at a time: a phone shows one full-screen video at a time too.
class VideoOverlay {
public:
    explicit VideoOverlay(VideoEvents ev) : ev_(std::move(ev)) {}

    // Kept apart from the constructor so that the overlay is already in current() when the shown
    // callback runs.
    void build() {
        const auto& s = adSettings();
        // A negative seconds means "use the setting", which is raised to at least 1. An explicit 0
        // is kept and makes a still card, so the two cases must not be merged.
        total_ = std::max(0, ev_.seconds >= 0 ? ev_.seconds : std::max(1, s.videoSeconds));
        // Clamped to the length, so the skip button is never due after the end: a 3 s video with a
        // skip time of 5 s gets 3.
        skipAfter_ = std::clamp(ev_.skipAfter >= 0 ? ev_.skipAfter : s.skipAfterSeconds, 0, total_);
        start_ = engine::clock().nowMicros();
        // Remembered so that end() can tell whether a watch-again answer arrives on the thread
        // that owns the nodes.
        mainThread_ = std::this_thread::get_id();

        auto* root = &gui::Root::inst();
        backdrop_ = new gui::Component();
        backdrop_->setName("advideo");
        backdrop_->setSize(gui::Root::kDesignWidth, gui::Root::kDesignHeight);
        backdrop_->setFill(kBackdrop);
        backdrop_->setTouchable(true);
        backdrop_->setOpaque(true);
        backdrop_->setSortingOrder(kOverlayOrder);
        // The listener only swallows the tap: the game under the video must
        // not hear it, as under a phone's full-screen ad activity.
        backdrop_->onClick(gui::EventHandler::fromFunction([](gui::EventContext&) {}));
        root->addChild(backdrop_);

        auto* card = box(backdrop_, "card", 40, 150, 560, 820, kCard, 28);
        card->setBorder(kEmber, 4);
        card->setTouchable(true);
        card->setOpaque(true);
        card->onClick(gui::EventHandler::fromFunction([this](gui::EventContext&) {
            if (ev_.barClicked) ev_.barClicked();
        }));
        auto* tag = label(card, "tag", 20, 20, 72, 36, "广告", 20, kParchment);
        tag->setFill(kPill);
        tag->setCornerRadius(8);
        label(card, "title", 0, 70, 560, 64, ev_.title, 44, kGold)->setStyle([&] {
            gui::TextStyle st;
            st.fontSize = 44;
            st.color = kGold;
            st.bold = true;
            st.align = gui::HAlign::Center;
            st.valign = gui::VAlign::Middle;
            return st;
        }());
        drawCampfire(card);
        const auto& tips = s.houseAdTips;
        // The index outlives the overlay, so successive videos take successive tips: with three
        // tips it gives 0, 1, 2, then 0 again. The empty check also keeps the modulo from dividing
        // by zero.
        std::string tip = tips.empty() ? std::string("篝火生存") : tips[tipIndex()++ % tips.size()];
        auto* tipText = label(card, "tip", 50, 490, 460, 180, tip, 30, kParchment);
        gui::TextStyle tipStyle = tipText->style();
        tipStyle.lineSpacing = 10;
        tipText->setStyle(tipStyle);
        label(card, "brand", 0, 680, 560, 44, "篝火生存 · 点燃你的冒险", 26, kEmber);
        auto* bar = box(card, "bar", 50, 760, 460, 16, kPill, 8);
        // The fill is a child of the bar and starts with no width; refresh() widens it up to the
        // bar's 460.
        progress_ = box(bar, "fill", 0, 0, 0, 16, Color{255, 154, 46, 255}, 8);

        // The hint and the skip button share the same corner, as do the countdown and the close
        // button below. refresh() shows at most one of each pair, and a new state must keep that
        // true.
        skipHint_ = label(backdrop_, "skiphint", 24, 40, 200, 56, "", 24, Color{216, 200, 176, 255});
        skipHint_->setFill(kPill);
        skipHint_->setCornerRadius(28);
        skip_ = button(backdrop_, "skip", 24, 40, 150, 56, "跳过", kPill, 26);
        skip_->onClick(gui::EventHandler::fromFunction([this](gui::EventContext&) { onSkip(); }));
        countdown_ = label(backdrop_, "countdown", 466, 40, 150, 56, "", 26, Color{255, 255, 255, 255});
        countdown_->setFill(kPill);
        countdown_->setCornerRadius(28);
        close_ = button(backdrop_, "close", 466, 40, 150, 56, "关闭", kPill, 26);
        close_->onClick(gui::EventHandler::fromFunction([this](gui::EventContext&) { onClose(); }));
        done_ = label(backdrop_, "done", 0, 990, 640, 48, ev_.doneText, 28, kGold);
        again_ = button(backdrop_, "again", 120, 1046, 400, 72, "", Color{240, 134, 42, 255}, 28);
        again_->onClick(gui::EventHandler::fromFunction([this](gui::EventContext&) { onAgain(); }));

        engine::logf("ads: video overlay opened, {} s, skip after {} s", total_, skipAfter_);
        if (ev_.shown) ev_.shown();
        // No timer is added on this path, so end() does not run: completed, closeAtEnd and
        // askAgain play no part for a still card, and the player leaves by the close button.
        if (total_ == 0) {
            // A still card: nothing to wait for.
            ended_ = true;
            refresh(0);
            return;
        }
        refresh(0);
        gui::Timers::inst().add(kTickSeconds, 0, {this, &VideoOverlay::tick});
    }

    ~VideoOverlay() {
        // The timer holds a bare pointer to this overlay, so it must go before the object does.
        gui::Timers::inst().removeObject(this);
        // The nodes are released only while the root still exists.
        if (backdrop_ && gui::Root::exists()) backdrop_->release();
    }

    const VideoEvents& events() const { return ev_; }
    VideoEvents& events() { return ev_; }
    int secondsLeft() const { return secondsLeft_; }

private:
    // Shared by every overlay, which is what lets the tips advance from one video to the next.
    static size_t& tipIndex() {
        static size_t index = 0;
        return index;
    }

    void drawCampfire(gui::Component* card) {
        // A fire of rounded shapes: glow, logs, three tongues of flame.
        box(card, "glow", 150, 160, 260, 260, Color{255, 138, 42, 48}, 130);
        box(card, "glow2", 190, 200, 180, 180, Color{255, 160, 60, 60}, 90);
        box(card, "flame1", 210, 210, 140, 180, Color{242, 107, 29, 255}, 70);
        box(card, "flame2", 236, 256, 88, 130, Color{255, 165, 50, 255}, 44);
        box(card, "flame3", 258, 306, 44, 76, Color{255, 226, 122, 255}, 22);
        // The logs lie in front of the flames' foot.
        box(card, "log2", 196, 372, 168, 30, Color{138, 85, 48, 255}, 15);
        box(card, "log1", 170, 396, 220, 34, Color{107, 63, 34, 255}, 17);
    }

    // Runs on each timer step. refresh() comes first because end() can destroy the overlay, after
    // which no member may be used.
    void tick() {
        const double elapsed = static_cast<double>(engine::clock().nowMicros() - start_) / 1e6;
        refresh(elapsed);
        if (!ended_ && elapsed >= total_) end();  // may free this overlay
    }

    // Sets every changing node from the elapsed time, ended_ and againOffered_, so it can be
    // called again at any moment and whoever changes a flag must call it.
    void refresh(double elapsed) {
        const double clamped = std::clamp(elapsed, 0.0, static_cast<double>(total_));
        // Rounds up, so 15 s shows 15 until a full second has passed: at 0.05 s, 14.95 becomes 15,
        // and at 1 s it shows 14. The tiny subtraction stops a rounding error just above a whole
        // number from adding a second.
        secondsLeft_ = ended_ ? 0 : std::max(0, static_cast<int>(std::ceil(total_ - clamped - 1e-9)));
        countdown_->setText(fmt::format("{}秒", secondsLeft_));
        // Halfway through a 15 s video, at 7.5 s, the fill is 230 wide. A zero length shows a full
        // bar and avoids the division.
        progress_->setSize(total_ > 0 ? static_cast<float>(460.0 * clamped / total_) : 460.f, 16);
        const bool canSkip = !ended_ && clamped >= skipAfter_;
        const int untilSkip = std::max(0, static_cast<int>(std::ceil(skipAfter_ - clamped - 1e-9)));
        skip_->setVisible(canSkip);
        skipHint_->setVisible(!ended_ && !canSkip);
        skipHint_->setText(fmt::format("{}秒后可跳过", untilSkip));
        countdown_->setVisible(!ended_);
        close_->setVisible(ended_);
        done_->setVisible(ended_);
        again_->setVisible(ended_ && againOffered_);
    }

    // Runs once, when the time is up. ended_ is set before refresh() so that the end card appears,
    // and completed is sent before any close.
    void end() {
        ended_ = true;
        gui::Timers::inst().removeObject(this);
        refresh(total_);
        engine::logf("ads: video watched to the end");
        if (ev_.completed) ev_.completed();
        if (ev_.closeAtEnd) {
            onClose();  // frees this overlay: nothing may follow
            return;
        }
        // Both callbacks are required, so the question is asked only if there is another video to
        // start.
        if (ev_.askAgain && ev_.playAgain) {
            const auto mainThread = mainThread_;
            auto* self = this;
            ev_.askAgain([self, mainThread](const PlayAgainCondition& c) {
                auto apply = [c](VideoOverlay* overlay) { overlay->offerAgain(c); };
                if (std::this_thread::get_id() == mainThread) {
                    apply(self);
                } else {
                    engine::AppLoop::current().post("watch-again answer", [self, apply] {
                        // By the time the posted answer runs the player may have closed the ad, so
                        // it is applied only if this overlay is still the current one.
                        if (current().get() == self) apply(self);
                    });
                }
            });
        }
    }

    // Turns a positive answer into the watch-again button; a negative one leaves the end card as
    // it is. An amount of "2个" and a name of "金币" give the title "再看一个，再得2个金币".
    void offerAgain(const PlayAgainCondition& c) {
        if (!c.rewardDue) return;
        againOffered_ = true;
        again_->setTitle(fmt::format("再看一个，再得{}{}", c.rewardAmount, c.rewardName));
        if (auto* t = again_->getChild("title"); t && t->asTextField()) {
            auto st = t->asTextField()->style();
            st.fontSize = 28;
            st.color = Color{255, 255, 255, 255};
            st.bold = true;
            t->asTextField()->setStyle(st);
        }
        refresh(total_);
    }

    // Leaves the video early, with skipped before closed. The events are copied first because
    // emptying the slot destroys this overlay and ev_ with it; after that only the local copy may
    // be used.
    void onSkip() {
        if (ended_) return;
        engine::logf("ads: video skipped");
        VideoEvents ev = ev_;
        current().reset();
        if (ev.skipped) ev.skipped();
        if (ev.closed) ev.closed();
    }

    // Used by the close button and by end() when closeAtEnd is set. As in onSkip(), the copy must
    // come before the reset.
    void onClose() {
        VideoEvents ev = ev_;
        current().reset();
        if (ev.closed) ev.closed();
    }

    void onAgain() {
        // The watch-again video takes the screen; its close ends the whole ad.
        std::function<void()> again = ev_.playAgain;
        // The slot is emptied before the next video starts; otherwise openVideoOverlay would find
        // this one and send its closed callback.
        current().reset();
        if (again) again();
    }

public:
    // The one owner of the overlay. Resetting it from a member function destroys the object that
    // is running.
    static std::unique_ptr<VideoOverlay>& current() {
        // Never destroyed: at exit the toolkit's timers may already be gone.
        static auto* overlay = new std::unique_ptr<VideoOverlay>();
        return *overlay;
    }

private:
    VideoEvents ev_;
    int total_ = 15;
    int skipAfter_ = 5;
    int64_t start_ = 0;
    // Kept by refresh() so that adVideoSecondsLeft() reports the same number the countdown shows.
    int secondsLeft_ = 0;
    bool ended_ = false;
    bool againOffered_ = false;
    std::thread::id mainThread_;
    gui::Component* backdrop_ = nullptr;
    gui::Component* progress_ = nullptr;
    gui::TextField* countdown_ = nullptr;
    gui::TextField* skipHint_ = nullptr;
    gui::TextField* done_ = nullptr;
    gui::Button* skip_ = nullptr;
    gui::Button* close_ = nullptr;
    gui::Button* again_ = nullptr;
};

}  // namespace

// Replaces any showing video, then opens the new one. The old one gets its closed callback even if
// the new one then fails for want of a root.
void openVideoOverlay(VideoEvents events) {
    auto& current = VideoOverlay::current();
    if (current) {
        // A second video replaces the first, which is closed as the player
        // would have closed it.
        auto closed = current->events().closed;
        // The callback was copied out above because the reset destroys the events that hold it.
        current.reset();
        if (closed) closed();
    }
    if (!gui::Root::exists()) {
        engine::logf("ads: no screen to show the video on");
        if (events.failed) events.failed();
        return;
    }
    // Stored before build() so that adVideoShowing() is already true inside the shown callback.
    current = std::make_unique<VideoOverlay>(std::move(events));
    current->build();
}

// Sends no callback, unlike the close button; does nothing when no overlay is open.
void closeVideoOverlay() { VideoOverlay::current().reset(); }

void closeAdVideo() { closeVideoOverlay(); }

// Compares the owner's address only and does not follow the pointer. False when nothing is
// showing.
bool overlayOwnedBy(const void* owner) {
    const auto& current = VideoOverlay::current();
    return current && current->events().owner == owner;
}

// Finds the backdrop by the name build() gave it; null when there is no overlay or no root.
gui::Node* videoOverlayNode() {
    if (!VideoOverlay::current() || !gui::Root::exists()) return nullptr;
    return gui::Root::inst().getChild("advideo");
}

bool adVideoShowing() { return VideoOverlay::current() != nullptr; }

int adVideoSecondsLeft() {
    const auto& current = VideoOverlay::current();
    return current ? current->secondsLeft() : 0;
}

}  // namespace tv::sdk
