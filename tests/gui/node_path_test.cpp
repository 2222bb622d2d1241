#include "platform/gui/node_path.h"

#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"

using namespace tv::gui;

namespace {

// What a walk that stops short should report.
struct StoppedWalk {
    const char* path;
    PathStop stop;
    const Node* at;
    const char* walked;
    const char* step;
};

class NodePathTest : public GuiTest {
protected:
    // top ─ frame ─ pic (an image: no children)
    //     │       ├ "#" (a component named "#")
    //     │       └ (unnamed) ─ deep
    //     └ side
    void SetUp() override {
        GuiTest::SetUp();
        top = named(new Component, "top");
        frame = named(new Component, "frame");
        pic = named(new Image, "pic");
        hash = named(new Component, "#");
        unnamed = new Component;
        deep = named(new Component, "deep");
        side = named(new Component, "side");
        top->addChild(frame);
        top->addChild(side);
        frame->addChild(pic);
        frame->addChild(hash);
        frame->addChild(unnamed);
        unnamed->addChild(deep);
        root().addChild(top);
    }
    template <class T>
    static T* named(T* node, const char* name) {
        node->setName(name);
        return node;
    }
    Component *top = nullptr, *frame = nullptr, *hash = nullptr, *unnamed = nullptr, *deep = nullptr,
              *side = nullptr;
    Image* pic = nullptr;
};

TEST_F(NodePathTest, ReachesNamesIndexesAndTheUnnamedChild) {
    const std::pair<const char*, const Node*> cases[] = {
        {"frame", frame},    {"frame/pic", pic}, {"#1", side},          {"frame/#0", pic},
        {"frame/#01", hash}, {"frame/#", hash},  {"frame//deep", deep}, {"frame/#2/deep", deep},
    };
    // A walk that stops short leaves the node null, so this also checks that it was reached.
    for (const auto& [path, node] : cases)
        EXPECT_EQ(walkPath(*top, path).node, node) << path;
}

// A walk that stops says why, from which node, at which step, and what
// resolved before it: the console and the checked lookups word their
// messages from exactly this.
TEST_F(NodePathTest, AStoppedWalkNamesTheStepAndWhatResolvedBeforeIt) {
    const StoppedWalk cases[] = {
        {"nope", PathStop::NoSuchChild, top, "", "nope"},
        {"frame/nope/deep", PathStop::NoSuchChild, frame, "frame", "nope"},
        {"frame/pic/x", PathStop::NoChildren, pic, "frame/pic", "x"},
        {"frame/#9", PathStop::NoSuchIndex, frame, "frame", "#9"},
        {"frame/#-1", PathStop::BadIndex, frame, "frame", "#-1"},
        {"frame/#x", PathStop::BadIndex, frame, "frame", "#x"},
        {"frame/#+1", PathStop::BadIndex, frame, "frame", "#+1"},
        {"side/", PathStop::NoSuchChild, side, "side", ""},
        {"", PathStop::NoSuchChild, top, "", ""},
    };
    for (const auto& c : cases) {
        PathWalk walk = walkPath(*top, c.path);
        EXPECT_EQ(walk.stop, c.stop) << c.path;
        EXPECT_EQ(walk.node, nullptr) << c.path;
        EXPECT_EQ(walk.stoppedAt, c.at) << c.path;
        EXPECT_EQ(walk.walked, c.walked) << c.path;
        EXPECT_EQ(walk.step, c.step) << c.path;
    }
}

// The toolkit's lookups are the same walk: quiet null, or a LookupError that
// names the step.
TEST_F(NodePathTest, ToolkitLookupsFollowTheWalk) {
    EXPECT_EQ(top->getChildByPath("frame/#2/deep"), deep);
    EXPECT_EQ(top->getChildByPath("frame/pic/x"), nullptr);
    EXPECT_EQ(top->getChildByPath(""), nullptr);
    try {
        top->require<Image>("frame/pic/x");
        FAIL() << "no throw";
    } catch (const LookupError& e) {
        EXPECT_NE(std::string(e.what()).find("(found 'frame/pic', then no 'x')"), std::string::npos)
            << e.what();
    }
}

}  // namespace
