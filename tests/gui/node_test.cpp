/*
 * Checks the basics of the node tree: centring, adding, moving and releasing children, kind views,
 * lookups by name and path, screen scaling and the revision counter. Nodes are made bare with box
 * or from the fixture package. A node belongs to its parent once added; removeChild hands it back
 * alive, whereas release and removeChildren free it with its whole subtree, which liveNodeCount
 * makes visible.
 */
#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/text_field.h"

using namespace tv::gui;

namespace {
using NodeTest = GuiTest;

// Returned without a parent, so the caller has to add it to one or release it.
Component* box(const char* name, float w, float h) {
    auto* c = new Component;
    c->setName(name);
    c->setSize(w, h);
    return c;
}
}  // namespace

TEST_F(NodeTest, CentreRoundsTowardZero) {
    struct Case {
        float parentW, parentH, w, h;
        bool anchor;
        float x, y;
    };
    // The offset is half the difference in size, cut toward zero: (640 - 643) / 2 = -1.5 becomes
    // -1. In the anchored case (100 - 51) / 2 = 24.5 is cut to 24 first, and the pivot's 25.5 is
    // added after that, giving 49.5. Cutting last would give 49 or 50.
    const Case cases[] = {
        {640, 1136, 400, 300, false, 120, 418},
        {640, 1136, 401, 301, false, 119, 417},  // 119.5 -> 119, 417.5 -> 417
        {640, 1136, 641, 1137, false, 0, 0},     // -0.5 -> 0, not -1
        {640, 1136, 643, 1140, false, -1, -2},   // -1.5 -> -1, -2 stays
        {100, 100, 51, 51, true, 49.5f, 49.5f},  // centred, then the pivot offset
    };
    for (const auto& c : cases) {
        Component* parent = box("p", c.parentW, c.parentH);
        Component* child = box("c", c.w, c.h);
        if (c.anchor) child->setPivot(0.5f, 0.5f, true);
        parent->addChild(child);
        child->center();
        EXPECT_FLOAT_EQ(child->x(), c.x) << c.w;
        EXPECT_FLOAT_EQ(child->y(), c.y) << c.h;
        // Frees the child too, so each case starts with a new pair.
        parent->release();
    }
    // Without a parent: the root's middle.
    Component* lone = box("lone", 401, 301);
    lone->center();
    // The same figures as the 401 x 301 case above, so the root measures 640 x 1136 here.
    EXPECT_FLOAT_EQ(lone->x(), 119);
    EXPECT_FLOAT_EQ(lone->y(), 417);
}

TEST_F(NodeTest, ChildrenAddRemoveAndRelease) {
    Component* a = box("a", 10, 10);
    Component* b = box("b", 10, 10);
    Component* c = box("c", 10, 10);
    root().addChild(a);
    root().addChild(b);
    root().addChild(c);
    EXPECT_EQ(root().numChildren(), 3);
    root().addChild(a);  // already there: moves to the top
    EXPECT_EQ(root().getChildAt(2), a);
    // Moving a to the end shifts the others down, leaving b, c, a.
    EXPECT_EQ(root().getChildIndex(b), 0);
    root().removeChild(b);  // stays alive
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(b->released());
    EXPECT_EQ(root().getChild("b"), nullptr);
    c->addChild(b);
    EXPECT_TRUE(c->isAncestorOf(b));
    EXPECT_TRUE(root().isAncestorOf(b));
    EXPECT_FALSE(b->isAncestorOf(c));
    EXPECT_FALSE(c->isAncestorOf(c));
    a->addChild(b);  // moves from c to a
    EXPECT_EQ(c->numChildren(), 0);
    EXPECT_EQ(b->parent(), a);
    size_t before = Root::liveNodeCount();
    root().removeChildren();  // releases a (and b inside it) and c
    EXPECT_EQ(root().numChildren(), 0);
    // Three nodes go: a, c, and b, which is counted because it was moved into a.
    EXPECT_EQ(Root::liveNodeCount(), before - 3);
}

TEST_F(NodeTest, ViewAsKindIsNullForOtherKinds) {
    Component* panel = create("popup_test");
    Node* frame = panel->getChild("frame");
    Node* btn = panel->getChildByPath("frame/n2");
    Node* text = panel->getChildByPath("frame/n3");
    Node* list = panel->getChildByPath("frame/n4");
    Node* bg = panel->getChild("bg");
    // The as... calls answer by what the node is, and one node can answer to several: n2 is both a
    // button and a component, n3 of panel_full both an input and a text field.
    EXPECT_NE(frame->asComponent(), nullptr);
    EXPECT_EQ(frame->asButton(), nullptr);
    EXPECT_NE(btn->asButton(), nullptr);
    EXPECT_NE(btn->asComponent(), nullptr);  // a button is a component
    EXPECT_EQ(btn->asList(), nullptr);
    EXPECT_NE(list->asList(), nullptr);
    EXPECT_NE(text->asTextField(), nullptr);
    EXPECT_EQ(text->asTextInput(), nullptr);
    EXPECT_EQ(text->asComponent(), nullptr);
    EXPECT_NE(bg->asImage(), nullptr);
    EXPECT_EQ(bg->asMovieClip(), nullptr);
    Node* input = create("panel_full")->getChild("n3");
    EXPECT_NE(input->asTextInput(), nullptr);
    EXPECT_NE(input->asTextField(), nullptr);  // an input is a text field
}

TEST_F(NodeTest, LookupsQuietAndChecked) {
    Component* panel = create("popup_test");
    EXPECT_EQ(panel->getChild("nope"), nullptr);
    EXPECT_EQ(panel->getChildByPath("frame/nope"), nullptr);
    // Indexes start at 0, so #1 is the frame's second child, n3.
    EXPECT_EQ(panel->getChildByPath("frame/#1"), panel->getChildByPath("frame/n3"));
    EXPECT_EQ(panel->getChildByPath("frame/#9"), nullptr);
    try {
        // The walk finds the frame and stops at 'nope', never getting to n1. The message has to
        // carry the package, the component, the full path and the step that failed.
        panel->require<TextField>("frame/nope/n1");
        FAIL() << "no throw";
    } catch (const LookupError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("'Main'"), std::string::npos) << msg;
        EXPECT_NE(msg.find("popup_test"), std::string::npos) << msg;
        EXPECT_NE(msg.find("frame/nope/n1"), std::string::npos) << msg;
        EXPECT_NE(msg.find("then no 'nope'"), std::string::npos) << msg;
    }
    try {
        // The path resolves here, but to a node of another kind, and the message says what was
        // found instead.
        panel->require<List>("frame/n3");
        FAIL() << "no throw";
    } catch (const LookupError& e) {
        EXPECT_NE(std::string(e.what()).find("it is a text"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Package::createObjectChecked("Main", "nope"), LookupError);
    try {
        // The message also lists the transitions that do exist, here t0.
        create("panel_flytext")->requireTransition("t1");
        FAIL() << "no throw";
    } catch (const LookupError& e) {
        EXPECT_NE(std::string(e.what()).find("panel_flytext': no transition 't1' (has: t0)"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(NodeTest, ContentScaleMatchesWidthOrHeight) {
    struct Case {
        int w, h;
        ScreenMatch match;
        float scale;
    };
    // The scale is screen size over design size, and matching both takes the smaller ratio. For
    // 1080 x 2400 that is 1080 / 640 = 1.6875 against 2400 / 1136, about 2.11. Matching one side
    // ignores the other, so 1920 / 640 gives 3.
    const Case cases[] = {
        {1280, 2272, ScreenMatch::MatchWidthOrHeight, 2.0f},
        {1080, 2400, ScreenMatch::MatchWidthOrHeight, 1.6875f},  // width is tighter
        {1920, 1080, ScreenMatch::MatchWidthOrHeight, 1080.0f / 1136},
        {1920, 1080, ScreenMatch::MatchWidth, 3.0f},
        {1920, 1080, ScreenMatch::MatchHeight, 1080.0f / 1136},
    };
    for (const auto& c : cases) {
        root().setContentScaleFactor(640, 1136, c.match);
        root().setScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(root().contentScaleFactor(), c.scale) << c.w << "x" << c.h;
    }
    // The root keeps the design size whatever the screen; only the factor changes.
    EXPECT_EQ(root().width(), 640);
    EXPECT_EQ(root().height(), 1136);
}

TEST_F(NodeTest, EveryVisibleChangeMovesTheRevision) {
    Component* panel = create("popup_test");
    root().addChild(panel);
    auto* text = panel->require<TextField>("frame/n3");
    // Tests compare the counter with an earlier reading and never with a fixed value, as building
    // the panel may already have moved it.
    uint64_t r = root().revision();
    text->setText("x");
    EXPECT_GT(root().revision(), r);
    r = root().revision();
    text->setText("x");  // no change, no move
    EXPECT_EQ(root().revision(), r);
    panel->setVisible(false);
    EXPECT_GT(root().revision(), r);
    r = root().revision();
    // The panel is hidden by now and the text is a plain "x" without a placeholder. The flush
    // below still moves the revision, so a move does not prove that the picture differs.
    text->setVar("time", "5");
    EXPECT_EQ(root().revision(), r);  // not shown before the flush
    text->flushVars();
    EXPECT_GT(root().revision(), r);
}
