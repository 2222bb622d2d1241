#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/text_field.h"
#include "platform/engine/sound.h"

using namespace tv::gui;

namespace {
using InputTest = GuiTest;

// No picture is set on the image, and the tests still hit it, so its rectangle alone decides. The
// parent owns it once added.
Image* rect(Component* parent, const char* name, float x, float y, float w, float h) {
    auto* img = new Image;
    img->setName(name);
    img->setPosition(x, y);
    img->setSize(w, h);
    parent->addChild(img);
    return img;
}

// Records which listener ran, with whom as sender.
struct Recorder {
    // Entries read "sender<initiator", with "?" for a null initiator. A node without a name leaves
    // its side empty, so "<n2" is an unnamed listener hearing a click on n2.
    std::vector<std::string> log;
    void onClick(EventContext& ctx) {
        log.push_back(ctx.sender->name() + "<" + (ctx.initiator ? ctx.initiator->name() : "?"));
    }
};
}  // namespace

TEST_F(InputTest, HitTestSkipsHiddenAndUntouchableAndFollowsSortingOrder) {
    auto* panel = new Component;
    panel->setName("panel");
    panel->setSize(640, 1136);
    root().addChild(panel);
    Image* low = rect(panel, "low", 0, 0, 200, 200);
    Image* high = rect(panel, "high", 0, 0, 200, 200);  // later index: on top
    struct Case {
        const char* what;
        std::function<void()> change;
        Node* expected;
    };
    // The cases build on each other: each change is applied to the state the one before it left,
    // so their order matters. That is why some first undo the previous change, such as showing
    // high again before making it untouchable.
    const Case cases[] = {
        {"later index wins", [] {}, high},
        {"higher sorting order wins over index", [&] { low->setSortingOrder(1); }, low},
        {"order back to equal", [&] { low->setSortingOrder(0); }, high},
        {"hidden is not hit", [&] { high->setVisible(false); }, low},
        {"untouchable is not hit", [&] { high->setVisible(true), high->setTouchable(false); }, low},
        {"a hidden parent hides its children", [&] { panel->setVisible(false); }, &root()},
        {"an untouchable parent hides its children",
         [&] { panel->setVisible(true), panel->setTouchable(false); }, &root()},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(root().hitTest({50, 50}), c.expected) << c.what;
    }
    // An empty, non-opaque component is not hit where it has no children.
    panel->setTouchable(true);
    // The panel covers (400, 400) but its two images end at 200, so the touch falls through to the
    // root.
    EXPECT_EQ(root().hitTest({400, 400}), &root());
}

TEST_F(InputTest, HitTestFollowsScaleAndAnchor) {
    auto* img = rect(&root(), "img", 320, 568, 100, 100);
    img->setPivot(0.5f, 0.5f, true);  // centred on (320, 568)
    // The image spans 270..370 across and 518..618 down, so x = 275 is just inside and x = 265
    // below is just outside.
    EXPECT_EQ(root().hitTest({275, 525}), img);
    EXPECT_EQ(root().hitTest({265, 568}), &root());
    img->setScale(2, 2);  // now 200 wide around the same centre
    EXPECT_EQ(root().hitTest({225, 568}), img);
    // Local coordinates are in unscaled units: the image's left edge is now at 220, and (320 -
    // 220) / 2 = 50. Going back, local 0 is that edge, 220.
    Point local = img->rootToLocal({320, 568});
    EXPECT_FLOAT_EQ(local.x, 50);
    Point back = img->localToRoot({0, 0});
    EXPECT_FLOAT_EQ(back.x, 220);
}

TEST_F(InputTest, ClickBubblesWithSenderAsTheListenersObject) {
    Component* panel = create("popup_test");
    root().addChild(panel);
    Recorder rec;
    Node* btn = panel->getChildByPath("frame/n2");
    btn->onClick({&rec, &Recorder::onClick});
    panel->getChild("frame")->onClick({&rec, &Recorder::onClick});
    panel->onClick({&rec, &Recorder::onClick});
    panel->onClick({&rec, &Recorder::onClick});  // the same handler twice is kept once
    // The button's title label is what the finger lands on.
    tap(120 + 365, 400 + 35);
    // The label under the finger does not show up: the button is the initiator for all three
    // listeners. The panel has no name, hence "<n2", and its doubled handler adds one entry only.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"n2<n2", "frame<n2", "<n2"}));
    EXPECT_EQ(root().touchTarget(), btn);
    rec.log.clear();
    tap(10, 10);  // the backdrop
    // The backdrop is not inside the frame, so only the panel's listener is on the way up.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"<bg"}));
    rec.log.clear();
    panel->removeAllListeners();
    tap(10, 10);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(InputTest, ClickNeedsTheFingerToStayOnTheObject) {
    auto* a = rect(&root(), "a", 0, 0, 100, 100);
    auto* b = rect(&root(), "b", 200, 0, 100, 100);
    Recorder rec;
    a->onClick({&rec, &Recorder::onClick});
    b->onClick({&rec, &Recorder::onClick});
    // Both ends of this touch lie on a listening node, but on different ones whose only shared
    // ancestor is the root, so neither a nor b is clicked.
    root().touchDown(0, 50, 50);
    root().touchUp(0, 250, 50);  // lifted over another object
    EXPECT_TRUE(rec.log.empty());
    root().touchDown(0, 50, 50);
    root().touchMove(0, 60, 60);
    root().touchUp(0, 60, 60);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a<a"}));
    root().touchDown(0, 50, 50);
    // The finger goes up at the spot where it went down, so the hiding alone is what cancels the
    // click.
    a->setVisible(false);  // hidden while held
    root().touchUp(0, 50, 50);
    EXPECT_EQ(rec.log.size(), 1u);
}

TEST_F(InputTest, SlidingFromALabelOntoItsButtonStillClicksTheButton) {
    Component* row = create("row");  // a button 360 x 60 with a label "n4" at (10, 10)
    root().addChild(row);
    Recorder rec;
    row->onClick({&rec, &Recorder::onClick});
    row->getChild("n4")->onClick({&rec, &Recorder::onClick});
    root().touchDown(0, 20, 20);                          // on the label
    root().touchUp(0, 250, 50);                           // on the button's face
    // Down on the label and up on the row's face meet at the row, their nearest common ancestor,
    // which becomes the initiator. It is unnamed, so both sides of "<" are empty.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"<"}));  // the row only, from the row
    rec.log.clear();
    root().touchDown(0, 20, 20);
    root().touchUp(0, 500, 50);  // off the button
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(InputTest, RemovalAndReleaseDuringAClick) {
    // A handler that empties the list the finger is on, then refills it: the
    // click goes on bubbling over freed-later nodes without touching freed memory.
    Component* panel = create("popup_test");
    root().addChild(panel);
    List* list = panel->require<List>("frame/n4");
    struct Refiller {
        List* list;
        int calls = 0;
        std::vector<std::string> seen;
        void onRow(EventContext&) {
            ++calls;
            // Runs while the click on this very row is still being delivered. The row leaves the
            // list at once, but its memory has to last until the bubbling is over.
            list->removeChildren();  // releases the clicked row
            for (int i = 0; i < 2; ++i)
                list->addItemFromPool()->onClick({this, &Refiller::onRow});
        }
        void onFrame(EventContext& ctx) { seen.push_back(ctx.sender->name()); }
        void onItem(EventContext&) { seen.push_back("item"); }
    } r{list, 0, {}};
    for (int i = 0; i < 2; ++i)
        list->addItemFromPool()->onClick({&r, &Refiller::onRow});
    panel->getChild("frame")->onClick({&r, &Refiller::onFrame});
    list->onClickItem({&r, &Refiller::onItem});
    // Taken once the two starting rows exist, so that an equal count after the tap proves the old
    // rows were freed and not just detached.
    size_t live = Root::liveNodeCount();
    // Worked out before the tap, while row 0 is still the original. The refilled list puts its new
    // row 0 in the same place, so the point serves for the second tap too.
    Point p = list->getChildAt(0)->localToRoot({5, 5});
    tap(p.x, p.y);
    EXPECT_EQ(r.calls, 1);
    // The released row is no longer the list's item: no click-item for it.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"frame"}));
    EXPECT_EQ(list->numChildren(), 2);
    EXPECT_EQ(Root::liveNodeCount(), live);  // two freed, two made
    tap(p.x, p.y);                           // the new rows each have one handler
    EXPECT_EQ(r.calls, 2);
}

TEST_F(InputTest, ReleasingTheSenderInItsOwnHandler) {
    auto* btn = new Button;
    btn->setName("self");
    btn->setSize(100, 100);
    root().addChild(btn);
    struct Releaser {
        int after = 0;
        // The button is released while its own click is being delivered. The path up to the root
        // still has to be followed, and the touch target must not go on naming the button.
        void onClick(EventContext& ctx) { ctx.sender->release(); }
        void onRoot(EventContext&) { ++after; }
    } r;
    btn->onClick({&r, &Releaser::onClick});
    root().onClick({&r, &Releaser::onRoot});
    size_t live = Root::liveNodeCount();
    tap(50, 50);
    EXPECT_EQ(r.after, 1);  // the ancestors still hear it
    // Read after the tap has returned: by then the button is gone from the count.
    EXPECT_EQ(Root::liveNodeCount(), live - 1);
    EXPECT_EQ(root().touchTarget(), nullptr);
}

TEST_F(InputTest, ListSelectsBeforeClickItemAndScrolls) {
    Component* panel = create("popup_test");
    root().addChild(panel);
    List* list = panel->require<List>("frame/n4");
    for (int i = 0; i < 5; ++i) {
        Node* item = list->addItemFromPool();
        // The index travels with the item as an int, so the any_cast in onItem has to ask for
        // exactly int.
        item->setUserData(i);
    }
    // 5 rows of 60 with gaps of 10 in a list 160 high.
    EXPECT_FLOAT_EQ(list->contentHeight(), 5 * 60 + 4 * 10);
    EXPECT_FLOAT_EQ(list->maxScrollY(), 340 - 160);
    EXPECT_FLOAT_EQ(list->getChildAt(2)->y(), 140);
    EXPECT_EQ(list->selectedIndex(), -1);
    struct Picker {
        List* list;
        std::vector<int> picked;
        void onItem(EventContext& ctx) {
            // The list is the sender and the clicked item comes in the data, stored as Node* and
            // not as a derived type; any_cast needs the exact type.
            Node* item = std::any_cast<Node*>(ctx.data);
            EXPECT_EQ(ctx.sender, list);
            // Holds only if the list updates its selection before it sends the event, so a handler
            // may read selectedIndex and selectedItem.
            EXPECT_EQ(list->getChildIndex(item), list->selectedIndex());
            picked.push_back(std::any_cast<int>(list->selectedItem()->userData()));
        }
    } picker{list, {}};
    list->onClickItem({&picker, &Picker::onItem});
    // Row 1 starts at 70, so this point is at 90 in the content. After scrolling by 100 the same
    // point is at 190, inside row 2 (140..200), which the later tap picks.
    Point second = list->getChildAt(1)->localToRoot({20, 20});
    tap(second.x, second.y);
    EXPECT_EQ(picker.picked, std::vector<int>{1});
    // Drag up by 100: scrolls, clicks nothing.
    root().touchDown(0, second.x, second.y);
    // The drag comes in two steps of 50, and the list must follow the whole way: the offset ends
    // at 100 with nothing lost at the start.
    root().touchMove(0, second.x, second.y - 50);
    root().touchMove(0, second.x, second.y - 100);
    root().touchUp(0, second.x, second.y - 100);
    EXPECT_FLOAT_EQ(list->scrollY(), 100);
    EXPECT_EQ(picker.picked.size(), 1u);
    // The same screen point now lies over a later row.
    tap(second.x, second.y);
    EXPECT_EQ(picker.picked.back(), 2);
    // Far more than the 180 there is to scroll, so the offset stops at the maximum.
    root().wheel(second.x, second.y, 1000);
    EXPECT_FLOAT_EQ(list->scrollY(), list->maxScrollY());
    // Items scrolled out of the list are clipped for touches too.
    Point above = list->localToRoot({20, -5});
    // With the offset at 180, five above the list is 175 in the content, where row 2 lies. Only
    // the clipping keeps it from being hit.
    EXPECT_NE(root().hitTest(above)->parent(), list);
    list->removeChildren();
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_FLOAT_EQ(list->scrollY(), 0);
}

TEST_F(InputTest, DragFollowsTheTouchAndEndsWithDragEnd) {
    auto* target = rect(&root(), "target", 400, 400, 200, 200);
    auto* agent = rect(&root(), "agent", 0, 0, 100, 100);
    // The agent sits on top of everything and under the finger, so it has to be untouchable for
    // touchTarget to report the node beneath it.
    agent->setTouchable(false);
    agent->setPivot(0.5f, 0.5f, true);
    agent->setSortingOrder(INT32_MAX);
    struct Drop {
        Node* under = nullptr;
        int ends = 0;
        void onDragEnd(EventContext&) {
            ++ends;
            // Read inside the handler on purpose: the touch target must already be the node under
            // the lifted finger when DragEnd arrives.
            under = Root::inst().touchTarget();
        }
    } drop;
    agent->addEventListener(events::DragEnd, {&drop, &Drop::onDragEnd});
    root().touchDown(3, 100, 100);
    EXPECT_EQ(root().touchPosition(3), (Point{100, 100}));
    // Placed 22 below the finger before the drag starts. The drag keeps that distance: the finger
    // ends at y = 480 and the agent at 502.
    agent->setPosition(root().touchPosition(3).x, root().touchPosition(3).y + 22);
    agent->startDrag(3);
    EXPECT_TRUE(agent->dragging());
    root().touchMove(3, 500, 480);
    EXPECT_FLOAT_EQ(agent->x(), 500);
    EXPECT_FLOAT_EQ(agent->y(), 502);
    root().touchUp(3, 500, 480);
    EXPECT_EQ(drop.ends, 1);
    EXPECT_EQ(drop.under, target);  // the agent does not hide what is under it
    EXPECT_FALSE(agent->dragging());
    // A draggable node drags itself once the finger moves far enough.
    auto* piece = rect(&root(), "piece", 0, 600, 50, 50);
    piece->setDraggable(true);
    Recorder rec;
    piece->onClick({&rec, &Recorder::onClick});
    root().touchDown(1, 10, 610);
    // Two units each way is too little to begin a drag; the move to (110, 710) is enough.
    root().touchMove(1, 12, 612);
    EXPECT_FALSE(piece->dragging());
    root().touchMove(1, 110, 710);
    EXPECT_TRUE(piece->dragging());
    // The distance counts from where the finger went down, not from where the drag began: 110 - 10
    // = 100.
    EXPECT_FLOAT_EQ(piece->x(), 100);
    root().touchUp(1, 110, 710);
    EXPECT_TRUE(rec.log.empty());  // a drag is not a click
}

TEST_F(InputTest, NamedEventsAndFocus) {
    auto* zone = rect(&root(), "zone", 0, 0, 100, 100);
    struct Sink {
        std::any data;
        Node* initiator = nullptr;
        void onDrop(EventContext& ctx) {
            data = ctx.data;
            initiator = ctx.initiator;
        }
    } sink;
    EXPECT_FALSE(zone->hasEventListeners("onDrop"));
    // The result tells whether a listener was there to hear the event, so it turns true once
    // onDrop is added.
    EXPECT_FALSE(zone->dispatchEvent("onDrop", 5));
    zone->addEventListener("onDrop", {&sink, &Sink::onDrop});
    EXPECT_TRUE(zone->hasEventListeners("onDrop"));
    // Listeners are kept per event name: one for onDrop does not count as one for clicks.
    EXPECT_FALSE(zone->hasEventListeners(events::Click));
    auto* src = rect(&root(), "src", 0, 0, 1, 1);
    // The third argument becomes the initiator; src takes no other part and has no listener.
    EXPECT_TRUE(zone->dispatchEvent("onDrop", std::any(42), src));
    EXPECT_EQ(std::any_cast<int>(sink.data), 42);
    EXPECT_EQ(sink.initiator, src);
    zone->requestFocus();
    EXPECT_EQ(root().focus(), zone);
    // Releasing the focused node clears the focus, so the root is not left pointing at it.
    zone->release();
    EXPECT_EQ(root().focus(), nullptr);
}

TEST_F(InputTest, TypingReachesTheFocusedInput) {
    Component* panel = create("panel_full");
    root().addChild(panel);
    auto* input = panel->require<TextInput>("n3");
    root().typeText("ignored");  // nothing focused yet
    EXPECT_EQ(input->text(), "");
    tap(150, 320);
    EXPECT_EQ(root().focus(), input);
    root().typeText("玩家");
    root().typeText("abcdefgh");  // limit of 8 code points
    // Two Chinese characters and six letters make 8, so "gh" is dropped. Those two characters take
    // 6 bytes in UTF-8, so a limit in bytes would have left room for only two letters.
    EXPECT_EQ(input->text(), "玩家abcdef");
    root().typeBackspace();
    root().typeBackspace();
    EXPECT_EQ(input->text(), "玩家abcd");
    tap(600, 600);  // elsewhere: typing stops
    EXPECT_EQ(root().focus(), nullptr);
    root().typeText("z");
    EXPECT_EQ(input->text(), "玩家abcd");
    input->setText("[color=#ff0000]x[/color]");
    EXPECT_EQ(input->runs().size(), 1u);  // typed text shows no markup
}

// A page's own input over the field edits the whole text at once (an input
// method's commit, a paste, a correction in the middle): the field takes it
// within its limit and says it changed only when it did.
TEST_F(InputTest, ATextReplacedWholeKeepsTheLimitAndTellsOnlyAChange) {
    Component* panel = create("panel_full");
    root().addChild(panel);
    auto* input = panel->require<TextInput>("n3");
    int changed = 0;
    input->addEventListener(events::Changed, EventHandler::fromFunction([&](EventContext&) { ++changed; }));
    input->replaceText("你好");
    input->replaceText("你好");
    EXPECT_EQ(changed, 1);
    input->replaceText("玩家abcdefghij");  // limit of 8 code points
    EXPECT_EQ(input->text(), "玩家abcdef");
    input->replaceText("玩家abcdefXYZ");  // the same once cut
    EXPECT_EQ(changed, 2);
    input->replaceText("");
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(changed, 3);
}

TEST_F(InputTest, ConsoleClickHonoursVisibility) {
    Component* panel = create("popup_test");
    root().addChild(panel);
    Recorder rec;
    Node* btn = panel->getChildByPath("frame/n2");
    btn->onClick({&rec, &Recorder::onClick});
    EXPECT_TRUE(root().click(btn));
    EXPECT_EQ(rec.log.size(), 1u);
    panel->getChild("frame")->setVisible(false);
    // The button itself is still visible; a hidden ancestor is enough to refuse the click.
    EXPECT_FALSE(root().click(btn));
    root().removeChild(panel);
    // Shown again so that being off the stage is the only reason left for the refusal below.
    panel->getChild("frame")->setVisible(true);
    EXPECT_FALSE(root().click(btn));  // not on the stage
    EXPECT_EQ(rec.log.size(), 1u);
}

TEST_F(InputTest, AHeldButtonLooksPushedOnlyWhileTheFingerIsOnIt) {
    Component* panel = create("panel_full");
    root().addChild(panel);
    auto* btn = panel->require<Button>("n16");  // 200 x 80 at (100, 100)
    root().touchDown(0, 150, 120);
    EXPECT_TRUE(btn->pressed());
    // The button ends at y = 180, so 300 is off it. The same touch coming back presses it again
    // without a new touch down.
    root().touchMove(0, 150, 300);
    EXPECT_FALSE(btn->pressed());
    root().touchMove(0, 160, 125);
    EXPECT_TRUE(btn->pressed());
    root().touchUp(0, 160, 125);
    EXPECT_FALSE(btn->pressed());
    EXPECT_FALSE(root().getChild("nothing"));
    root().release();  // refused: the tree stays
    EXPECT_EQ(btn->parent()->parent(), &root());
}

namespace {
// Counts the sounds the toolkit asks for.
struct SoundLog : tv::engine::sound::Output {
    // Adds 1 for Effect::Tap and 0 for other effects, as the comparison yields a bool.
    int taps = 0;
    void play(tv::engine::sound::Effect e) override { taps += e == tv::engine::sound::Effect::Tap; }
    void ambienceChanged(bool) override {}
};

struct KeyLog {
    // Entries read "sender:number", the number being the Key's enum value. The expected texts rely
    // on Up being 0, Left 2 and Digit1 5, so renumbering the enum changes them.
    std::vector<std::string> log;
    void onKey(EventContext& ctx) {
        log.push_back(ctx.sender->name() + ":" + std::to_string(static_cast<int>(std::any_cast<Key>(ctx.data))));
    }
};

// Covers the same 640 x 1136 area each time, so panels differ only in order: the one made last is
// in front.
Component* panelNamed(const char* name) {
    auto* c = new Component;
    c->setName(name);
    c->setSize(640, 1136);
    Root::inst().addChild(c);
    return c;
}
}  // namespace

// A key goes to the panel in front, not to the one under it nor to an
// untouchable notice over it; a focused node takes it first and it bubbles up.
TEST_F(InputTest, AKeyGoesToTheFocusOrElseToThePanelInFront) {
    KeyLog keys;
    Component* under = panelNamed("under");
    Component* front = panelNamed("front");
    Component* notice = panelNamed("notice");
    notice->setTouchable(false);
    for (Component* c : {under, front, notice})
        c->addEventListener(events::KeyDown, {&keys, &KeyLog::onKey});
    EXPECT_TRUE(root().keyDown(Key::Left));
    // One entry only: the notice is passed over although it listens, and the key does not go on to
    // the panel beneath.
    EXPECT_EQ(keys.log, (std::vector<std::string>{"front:2"}));

    auto* field = new TextInput;
    field->setName("field");
    field->setSize(100, 40);
    under->addChild(field);
    // The field sits in the rear panel and has no listener, so "under:5" shows both that focus
    // beats the front panel and that the key bubbles to the field's parent.
    root().setFocus(field);
    keys.log.clear();
    EXPECT_TRUE(root().keyDown(Key::Digit1));
    EXPECT_EQ(keys.log, (std::vector<std::string>{"under:5"}));

    root().setFocus(nullptr);
    front->setVisible(false);
    keys.log.clear();
    root().keyDown(Key::Up);
    EXPECT_EQ(keys.log, (std::vector<std::string>{"under:0"}));
    under->removeAllListeners();
    // The hidden front panel and the untouchable notice still have their listeners, but neither
    // counts.
    EXPECT_FALSE(root().keyDown(Key::Up));  // nobody listens
}

TEST_F(InputTest, PressingAButtonOrAListRowTapsAndABackdropDoesNot) {
    SoundLog sounds;
    tv::engine::sound::setOutput(&sounds);
    Component* panel = panelNamed("panel");
    auto* button = new Button;
    button->setSize(100, 100);
    panel->addChild(button);
    root().click(button);
    // The button has no click listener; pressing it is enough for the sound.
    EXPECT_EQ(sounds.taps, 1);
    root().click(panel);
    EXPECT_EQ(sounds.taps, 1);
    // Takes the output away before `sounds` goes out of scope at the end of the test.
    tv::engine::sound::setOutput(nullptr);
    root().click(button);  // no output: nothing, and no failure
    EXPECT_EQ(sounds.taps, 1);
}
