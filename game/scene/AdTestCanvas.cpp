/*
 * Builds the tester's screen in code and turns each press into a call on GGMode. start builds the
 * tree, hangs it on the root, publishes it for View and lends the status label to the controller.
 * Buttons carry an Action, which is run on mode_ when pressed. Typed values are not read here: the
 * controller finds the fields by node path, so the names given in build are a contract with
 * GGMode. The two toggles hold no state of their own; refreshToggle redraws them from the shared
 * flags.
 */
#include "game/scene/AdTestCanvas.h"

#include "game/scene/GGMode.h"
#include "platform/engine/log.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/sdk/ads.h"

using namespace tv;

namespace {

// The package's palette: night blue for the ground, ember and flame for what
// the tester acts on, cream text.
constexpr gui::Color kNight{16, 22, 38, 255};
constexpr gui::Color kPanel{30, 38, 60, 255};
constexpr gui::Color kLine{90, 70, 50, 255};
constexpr gui::Color kCream{247, 230, 196, 255};
constexpr gui::Color kDark{58, 22, 6, 255};
constexpr gui::Color kGold{255, 212, 92, 255};
constexpr gui::Color kMuted{200, 176, 144, 255};

// The open canvas's root, shared by all instances; start sets it and the destructor clears it. It
// owns nothing.
gui::Component* canvasView = nullptr;

gui::TextField* addText(gui::Component& parent, const std::string& name, const std::string& text, float x,
                        float y, float w, float h, float size, gui::Color color,
                        gui::HAlign align = gui::HAlign::Left, bool wrap = false) {
    gui::TextStyle style;
    style.fontSize = size;
    style.color = color;
    style.align = align;
    style.valign = gui::VAlign::Middle;
    style.singleLine = !wrap;
    style.lineSpacing = 2;
    auto* t = gui::TextField::Create(name, x, y, w, h, style, text);
    parent.addChild(t);
    return t;
}

// A labelled field: the caption on the left, the box the tester types into
// on the right (named as the controller looks it up).
gui::TextInput* addField(gui::Component& parent, const std::string& name, const std::string& caption,
                         const std::string& prompt, float x, float y, float captionWidth, float boxWidth) {
    // The suffix leaves the plain name to the input alone, so a lookup by that name cannot land on
    // the caption.
    addText(parent, name + "_caption", caption, x, y, captionWidth, 44, 20, kMuted);
    auto* box = new gui::Image();
    box->setPosition(x + captionWidth, y);
    box->setSize(boxWidth, 44);
    box->setLookImage("input_box");
    parent.addChild(box);
    auto* input = new gui::TextInput();
    input->setName(name);
    // The input sits inside its box, 10 in from each side and 2 from top and bottom. For x 16,
    // caption width 100 and box width 196, the box spans 116 to 312 and the input 126 to 302.
    input->setPosition(x + captionWidth + 10, y + 2);
    input->setSize(boxWidth - 20, 40);
    gui::TextStyle style;
    style.fontSize = 20;
    style.color = kCream;
    style.valign = gui::VAlign::Middle;
    style.singleLine = true;
    input->setStyle(style);
    input->setPrompt(prompt);
    input->setMaxLength(40);
    parent.addChild(input);
    return input;
}

// Adds a bare container whose name becomes one step in the paths of its children, as in
// "ExpressNativeSlot/Width". Children are placed relative to it, so moving the group moves its
// whole row.
gui::Component* addGroup(gui::Component& parent, const std::string& name, float x, float y, float w, float h) {
    auto* c = new gui::Component();
    c->setName(name);
    c->setPosition(x, y);
    c->setSize(w, h);
    parent.addChild(c);
    return c;
}

// Wraps a controller method without binding a controller: the GGMode is passed in when the action
// runs. That is what lets FormatRows be static and be listed without a canvas.
AdTestCanvas::Action act(std::string name, std::string title, void (GGMode::*op)()) {
    return {std::move(name), std::move(title), [op](GGMode& m) { (m.*op)(); }};
}

}  // namespace

// The table build turns into rows, top to bottom. The name of an action becomes the name of its
// button under Container, so renaming one changes the path by which it is reached.
std::vector<AdTestCanvas::FormatRow> AdTestCanvas::FormatRows() {
    // Splash ads show themselves when they have rendered, so their rows have no show button.
    return {
        {"开屏", act("LoadSplashAd", "加载", &GGMode::LoadSplashAd), std::nullopt},
        {"模板开屏", act("LoadExpressSplashAd", "加载", &GGMode::LoadExpressSplashAd), std::nullopt},
        {"原生Banner", act("LoadNativeBannerAd", "加载", &GGMode::LoadNativeBannerAd),
         act("ShowNativeBannerAd", "展示", &GGMode::ShowNativeBannerAd)},
        {"原生插屏", act("LoadNativeIntersititialAd", "加载", &GGMode::LoadNativeIntersititialAd),
         act("ShowNativeIntersititialAd", "展示", &GGMode::ShowNativeIntersititialAd)},
        {"模板Banner", act("LoadExpressBannerAd", "加载", &GGMode::LoadExpressBannerAd),
         act("ShowExpressBannerAd", "展示", &GGMode::ShowExpressBannerAd)},
        {"模板插屏", act("LoadExpressInterstitialAd", "加载", &GGMode::LoadExpressInterstitialAd),
         act("ShowExpressInterstitialAd", "展示", &GGMode::ShowExpressInterstitialAd)},
        {"模板信息流", act("LoadExpressFeedAd", "加载", &GGMode::LoadExpressFeedAd),
         act("ShowExpressFeedAd", "展示", &GGMode::ShowExpressFeedAd)},
        {"激励视频", act("LoadRewardAd", "加载", &GGMode::LoadRewardAd),
         act("ShowRewardAd", "展示", &GGMode::ShowRewardAd)},
        {"模板激励视频", act("LoadExpressRewardAd", "加载", &GGMode::LoadExpressRewardAd),
         act("ShowExpressRewardAd", "展示", &GGMode::ShowExpressRewardAd)},
        {"全屏视频", act("LoadFullScreenVideoAd", "加载", &GGMode::LoadFullScreenVideoAd),
         act("ShowFullScreenVideoAd", "展示", &GGMode::ShowFullScreenVideoAd)},
        {"模板全屏视频", act("LoadExpressFullScreenVideoAd", "加载", &GGMode::LoadExpressFullScreenVideoAd),
         act("ShowExpressFullScreenVideoAd", "展示", &GGMode::ShowExpressFullScreenVideoAd)},
    };
}

// Only keeps the reference, so the controller must outlive the canvas. The view does not exist
// until start.
AdTestCanvas::AdTestCanvas(GGMode& mode) : Behaviour("AdTestCanvas"), mode_(mode) {}

AdTestCanvas::~AdTestCanvas() {
    // The check keeps a canvas from clearing the pointer of another one that has since been
    // opened, or its own null view_ from touching it when start never ran.
    if (canvasView == view_) canvasView = nullptr;
}

gui::Component* AdTestCanvas::View() { return canvasView; }

// build must come first because it creates view_, and the label can be looked up only once the
// tree stands.
void AdTestCanvas::start() {
    build();
    gui::Root::inst().addChild(view_);
    canvasView = view_;
    // Handing over the label also makes the controller write its latest status into it, if it has
    // one, in place of the opening text.
    mode_.setInformation(view_->require<gui::TextField>("Container/information"));
    engine::logLine("ad test canvas open");
}

void AdTestCanvas::onApplicationQuit() {
    // The controller must not write into a label the toolkit is about to free.
    mode_.setInformation(nullptr);
}

gui::Button* AdTestCanvas::addButton(gui::Component& parent, const std::string& name, const std::string& title,
                                     std::function<void()> onPress, float x, float y, float w, float h,
                                     const char* picture) {
    auto* b = new gui::Button();
    b->setName(name);
    b->setPosition(x, y);
    b->setSize(w, h);
    b->setLookImage(picture);
    // An empty title leaves the picture alone, as for the close button.
    if (!title.empty()) {
        b->setTitle(title);
        if (auto* t = b->getChild("title")->asTextField()) {
            // Start from the label's own style and change three fields, so that alignment and the
            // rest stay as the button set them.
            gui::TextStyle style = t->style();
            style.fontSize = 22;
            style.bold = true;
            style.color = kDark;
            t->setStyle(style);
        }
    }
    b->onClick(gui::EventHandler::fromFunction([onPress = std::move(onPress)](gui::EventContext&) { onPress(); }));
    parent.addChild(b);
    return b;
}

gui::Button* AdTestCanvas::addAction(gui::Component& parent, const Action& action, float x, float y, float w,
                                     float h) {
    // The run function is copied into the handler because the Action is often a temporary or
    // belongs to the row list in build, and is gone by the time of a press.
    return addButton(parent, action.name, action.title, [this, run = action.run] { run(mode_); }, x, y, w, h,
                     "btn_small");
}

// Lays the screen out from top to bottom. Positions down to the format rows are fixed; everything
// below them follows from y, so adding a format shifts the lower groups by 56 without further
// edits.
void AdTestCanvas::build() {
    view_ = new gui::Component();
    view_->setName(RootName);
    view_->setSize(gui::Root::kDesignWidth, gui::Root::kDesignHeight);
    view_->setFill(kNight);
    // The whole canvas takes touches, so nothing of the game beneath reacts.
    view_->setOpaque(true);

    // Every control goes under this node, since the field paths and the lookup in start go through
    // "Container".
    gui::Component& c = *addGroup(*view_, "Container", 0, 0, gui::Root::kDesignWidth, gui::Root::kDesignHeight);
    addText(c, "heading", "广告测试", 24, 8, 400, 56, 34, kGold);
    addButton(c, "close", "", [this] { OnCloseClick(); }, 560, 4, 64, 64, "btn_close");

    auto* statusBox = new gui::Image();
    statusBox->setPosition(16, 72);
    statusBox->setSize(608, 80);
    statusBox->setFill(kPanel);
    statusBox->setBorder(kLine, 2);
    statusBox->setCornerRadius(10);
    c.addChild(statusBox);
    // start looks this label up by its name. It wraps because a status line can be longer than one
    // row.
    addText(c, "information", "状态：等待操作", 28, 76, 584, 72, 20, kCream, gui::HAlign::Left, true);

    // The fields the loads read.
    addField(c, "screenOrientation", "屏幕方向", "1或其他", 16, 160, 100, 196);
    addField(c, "AdsRit", "Banner位", "默认代码位", 324, 160, 104, 196);
    // The group starts at 210, so the interval field at 50 inside it lands at 260, level with the
    // full-screen code field that is added to Container directly.
    gui::Component& slot = *addGroup(c, "ExpressNativeSlot", 0, 210, gui::Root::kDesignWidth, 100);
    addField(slot, "Width", "宽", "屏幕宽", 16, 0, 100, 196);
    addField(slot, "Height", "高", "默认", 324, 0, 104, 196);
    addField(slot, "IntervalTime", "轮播秒", "30", 16, 50, 100, 196);
    addField(c, "ExpressFullScreenRit", "全屏位", "默认代码位", 324, 260, 104, 196);

    // One row per format: its name, its load and its show.
    float y = 316;
    // y ends just under the last row: eleven rows from 316 at 56 each give 932, from which the
    // groups below are placed.
    for (const FormatRow& row : FormatRows()) {
        // Row labels take their names from the load action, which keeps them distinct from one
        // another and from the buttons.
        addText(c, row.load.name + "_caption", row.title, 24, y, 230, 52, 22, kCream);
        addAction(c, row.load, 262, y, 172, 52);
        if (row.show) {
            addAction(c, *row.show, 446, y, 172, 52);
        } else {
            addText(c, row.load.name + "_auto", "加载后自动展示", 446, y, 172, 52, 18, kMuted, gui::HAlign::Center);
        }
        y += 56;
    }

    // Client bidding: the prices the report sends.
    gui::Component& bidding = *addGroup(c, "bidding", 0, y + 4, gui::Root::kDesignWidth, 48);
    addField(bidding, "win", "胜价", "价格", 16, 0, 50, 130);
    // One box carries three values, the price, the reason and the rival, which the controller
    // splits apart; the last two may be left out.
    addField(bidding, "loss", "败价", "价,原因,对手", 204, 0, 50, 186);
    addField(bidding, "setPrice", "出价", "价格", 448, 0, 50, 126);

    // The slot lookup by code group and its answer.
    gui::Component& ab = *addGroup(c, "ABSlotPannel", 0, y + 56, gui::Root::kDesignWidth, 52);
    addField(ab, "codeGroup", "代码组", "id", 16, 4, 80, 140);
    addAction(ab, act("fetchSlotId", "查询", &GGMode::fetchSlotIdClicked), 244, 0, 120, 52);
    addText(ab, "SlotIdText", "", 376, 0, 248, 52, 18, kCream, gui::HAlign::Left, true);

    // With y at 932 this is 1048, 8 below the end of the slot lookup group (988 + 52 = 1040).
    const float last = y + 116;
    addAction(c, act("ClientBidding", "竞价上报", &GGMode::OnTestClientBiddingButtonPress), 16, last, 190, 56);
    // Kept in a member because refreshToggle rewrites its title. The title given here is only a
    // start, replaced by the real state at the end of build.
    toggle_ = addButton(c, "CallbackThread", "主线程回调：开", [this] { OnCallbackThreadToggle(); }, 218, last, 220,
                        56, "btn_small_dark");
    addAction(c, act("DisposeAds", "销毁广告", &GGMode::DisposeAds), 450, last, 174, 56);
    // The game never offers a watch-again video; here it can be turned on to
    // try the play-again controller and the again-listener's callbacks. The
    // screen is full below, so it sits in the heading's row.
    watchAgain_ = addButton(c, "WatchAgain", "再看一个：关", [this] { OnWatchAgainToggle(); }, 330, 10, 220, 52,
                            "btn_small_dark");
    // Must stay after both toggles are made, as it uses the two pointers unchecked.
    refreshToggle();
}

void AdTestCanvas::OnCallbackThreadToggle() {
    // The loads read this flag when they are pressed, so a change takes effect from the next load.
    mode_.OnCallbackThreadChange(!GGMode::callbackOnMainThread);
    refreshToggle();
}

void AdTestCanvas::OnWatchAgainToggle() {
    // This changes the SDK settings shared by the whole process, not something kept on the canvas,
    // so it stays in force after the canvas is closed.
    tv::sdk::adSettings().offerWatchAgain = !tv::sdk::adSettings().offerWatchAgain;
    refreshToggle();
}

void AdTestCanvas::refreshToggle() {
    toggle_->setTitle(GGMode::callbackOnMainThread ? "主线程回调：开" : "主线程回调：关");
    // addButton gives titles the dark colour meant for the light buttons; the toggles use the dark
    // picture and need cream instead.
    if (auto* title = toggle_->getChild("title")->asTextField()) title->setColor(kCream);
    watchAgain_->setTitle(tv::sdk::adSettings().offerWatchAgain ? "再看一个：开" : "再看一个：关");
    if (auto* title = watchAgain_->getChild("title")->asTextField()) title->setColor(kCream);
}

void AdTestCanvas::OnCloseClick() {
    // Hides the view without destroying it: View still returns it, the typed values remain, and
    // the controller keeps its status label.
    view_->setVisible(false);
}
