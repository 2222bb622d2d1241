// The beginner's guide popup on the shipped package (its steps by the guide
// value, the typing, closing moving it on) and the drag agent on the real
// toolkit tree (delivery to the nearest handler, cancelling, a second drag).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/MsgListenerMgr.h"
#include "game/ui/DragDropManagerEx.h"
#include "game/ui/GuidePanel.h"
#include "game/ui/GuideUtils.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/engine/resources.h"
#include "platform/gui/component.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"

namespace {

constexpr int64_t kTick = 80'000;  // one typing tick, in microseconds

// Fixture that makes a player with guide value 1 current over the shipped package. The tests open
// the popup, move time on by hand and compare the typed text with the guide value, so nothing
// depends on the real clock. DragTest builds on the same setup and teardown.
class GuideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreensOverShippedPackage();
        player = &PlayerBuilder("p1", 0, "守火人").makeCurrent();
        player->baseInfo.guide = 1;
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
    }
    GuidePanel* open() { return PopupPanelManager::Open<GuidePanel>(); }
    std::string typed(GuidePanel* p) { return p->tfText->text(); }
    void ticks(int n) {
        // One advance per tick, so n counts typing steps: ticks(3) moves the clock 240 ms and
        // types three letters.
        for (int i = 0; i < n; ++i) tv::gui::Root::inst().advance(kTick);
    }
    // A tap on the dim backdrop, outside the window.
    void tapOutside() {
        // Press and release at the same point make the tap.
        tv::gui::Root::inst().touchDown(0, 10, 10);
        tv::gui::Root::inst().touchUp(0, 10, 10);
    }
    Player* player = nullptr;
};

TEST_F(GuideTest, TypesOneCodePointPerTickAndStopsAtTheEnd) {
    GuidePanel* p = open();
    EXPECT_TRUE(p->IsVisible);
    EXPECT_EQ(typed(p), "");
    ticks(3);
    EXPECT_EQ(typed(p), "欢迎来");
    // idx counts code points, not bytes: these three letters take nine bytes in UTF-8.
    EXPECT_EQ(p->idx, 3);
    ticks(100);  // far more than the 26 letters: the timer has removed itself
    EXPECT_EQ(typed(p), GuideUtils::guide1);
    // A timer is looked up by its object and method together, so this asks about the typing of
    // this very panel.
    EXPECT_FALSE(tv::gui::Timers::inst().exists({p, &GuidePanel::OnTextClick}));
}

TEST_F(GuideTest, StepOneThenTwoThenLeavesWithGuideThree) {
    GuidePanel* p = open();
    ticks(200);
    // At guide 1 closing does not hide the popup. It moves the guide to 2 and starts typing again
    // from an empty text; only the close at 2 hides it.
    p->Close();
    EXPECT_EQ(player->baseInfo.guide, 2);
    EXPECT_TRUE(p->IsVisible);
    EXPECT_EQ(typed(p), "");
    ticks(200);
    EXPECT_EQ(typed(p), GuideUtils::guide2);
    p->Close();
    EXPECT_EQ(player->baseInfo.guide, 3);
    EXPECT_FALSE(p->IsVisible);
    // Reopened at 3: it leaves at once and the guide does not move.
    open();
    EXPECT_FALSE(p->IsVisible);
    EXPECT_EQ(player->baseInfo.guide, 3);
}

TEST_F(GuideTest, ATapOutsideWhileStepOneTypesStartsStepTwo) {
    GuidePanel* p = open();
    // Step one is left unfinished on purpose. Four Chinese letters and one Latin one are five
    // ticks, whatever their width in bytes.
    ticks(5);
    ASSERT_EQ(typed(p), "欢迎来到S");
    tapOutside();
    EXPECT_EQ(player->baseInfo.guide, 2);
    // The position has to go back to 0 with the text. If the 5 were kept, step two would start in
    // the middle of its sentence.
    EXPECT_EQ(typed(p), "");
    EXPECT_EQ(GuidePanel::Text, GuideUtils::guide2);
    ticks(2);
    EXPECT_EQ(typed(p), "点击");
}

TEST_F(GuideTest, StepSevenLeavesThePopupAsItIs) {
    // Two cases: opening at 6 hides the popup, while closing from 6 with a text already showing
    // leaves it up. The second needs a popup opened at 4 whose guide value is then changed
    // underneath it.
    player->baseInfo.guide = 6;
    GuidePanel* p = open();
    EXPECT_FALSE(p->IsVisible);  // 6 has no text
    player->baseInfo.guide = 4;
    open();
    ticks(3);
    const std::string before = typed(p);
    EXPECT_EQ(before, "您已获");
    player->baseInfo.guide = 6;
    p->Close();  // to 7: nothing changes, typing goes on
    EXPECT_EQ(player->baseInfo.guide, 7);
    EXPECT_TRUE(p->IsVisible);
    // The fourth letter follows the three typed before the close, so neither the timer nor the
    // position was reset.
    ticks(1);
    EXPECT_EQ(typed(p), "您已获得");
}

// Adds a drop target to the tree: box covers 100 to 400 on both axes of the root, and inner covers
// 150 to 250 within it. The drags start from source, which is there only to be reported as the
// initiator.
class DragTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        tv::gui::Root& root = tv::gui::Root::inst();
        box = new tv::gui::Component();
        box->setSize(300, 300);
        box->setPosition(100, 100);
        root.addChild(box);
        inner = new tv::gui::Component();
        inner->setSize(100, 100);
        inner->setPosition(50, 50);
        // Opaque, so that inner itself takes the hit at (200, 200) and the drop has to climb to
        // box.
        inner->setOpaque(true);
        box->addChild(inner);
        box->addEventListener(tv::gui::events::Drop, {this, &DragTest::onDrop});
        source = new tv::gui::Component();
        root.addChild(source);
    }
    void onDrop(tv::gui::EventContext& ctx) {
        // The payload must be an int, as the tests pass to StartDrag; any_cast throws on another
        // type.
        drops.push_back(std::any_cast<int>(ctx.data));
        initiators.push_back(ctx.initiator);
    }
    tv::gui::Component* box = nullptr;
    tv::gui::Component* inner = nullptr;
    tv::gui::Component* source = nullptr;
    std::vector<int> drops;
    std::vector<tv::gui::Node*> initiators;
};

TEST_F(DragTest, ADropOverAChildReachesTheNearestAncestorWithAHandler) {
    tv::gui::Root& root = tv::gui::Root::inst();
    DragDropManagerEx& dd = DragDropManagerEx::inst();
    tv::gui::Component* agent = dd.agent();
    EXPECT_EQ(agent->name(), "DragDropAgent");
    // The agent follows the finger, so if it could be touched it could be hit in place of the
    // target beneath.
    EXPECT_FALSE(agent->touchable());
    EXPECT_EQ(agent->width(), 100);
    EXPECT_EQ(agent->height(), 100);
    // The finger goes down before the drag starts, and StartDrag is given the same touch id, 3, to
    // follow.
    root.touchDown(3, 20, 30);
    dd.StartDrag(source, "柴火", 42, 3);
    EXPECT_TRUE(dd.dragging());
    EXPECT_EQ(agent->parent(), &root);
    EXPECT_EQ(agent->x(), 20);
    // The agent sits at the finger's x and 22 below its y: 30 + 22 = 52.
    EXPECT_EQ(agent->y(), 52);
    EXPECT_EQ(agent->getChildAt(0)->asTextField()->text(), "柴火");
    root.touchMove(3, 150, 150);
    root.touchMove(3, 200, 200);  // over `inner`, inside `box`
    root.touchUp(3, 200, 200);
    EXPECT_FALSE(dd.dragging());
    ASSERT_EQ(drops, std::vector<int>{42});
    EXPECT_EQ(initiators[0], source);
    // The focus ends on the component that handled the drop, not on the child under the finger.
    EXPECT_EQ(root.focus(), box);
}

TEST_F(DragTest, ADropOverNothingThatHandlesItDeliversNothing) {
    tv::gui::Root& root = tv::gui::Root::inst();
    root.touchDown(1, 20, 30);
    DragDropManagerEx::inst().StartDrag(source, "柴火", 7, 1);
    // Well outside box, which ends at 400. The drag must still end when the finger lifts, although
    // no one takes the payload.
    root.touchMove(1, 600, 1000);
    root.touchUp(1, 600, 1000);
    EXPECT_TRUE(drops.empty());
    EXPECT_FALSE(DragDropManagerEx::inst().dragging());
}

TEST_F(DragTest, CancelThenLiftingTheFingerDeliversNothing) {
    tv::gui::Root& root = tv::gui::Root::inst();
    DragDropManagerEx& dd = DragDropManagerEx::inst();
    root.touchDown(1, 20, 30);
    dd.StartDrag(source, "柴火", 7, 1);
    // Cancelled while the finger is still down. The move and lift that follow pass over the drop
    // target, so a drag still alive would deliver 7.
    dd.Cancel();
    EXPECT_FALSE(dd.dragging());
    EXPECT_EQ(dd.agent()->parent(), nullptr);
    root.touchMove(1, 200, 200);
    root.touchUp(1, 200, 200);
    EXPECT_TRUE(drops.empty());
}

TEST_F(DragTest, ASecondStartDragIsIgnored) {
    tv::gui::Root& root = tv::gui::Root::inst();
    DragDropManagerEx& dd = DragDropManagerEx::inst();
    root.touchDown(1, 20, 30);
    dd.StartDrag(source, "柴火", 7, 1);
    // Differs from the first in source, text and payload, so the checks below show that none of
    // the three was replaced.
    dd.StartDrag(box, "石头", 8, 1);
    EXPECT_EQ(dd.agent()->getChildAt(0)->asTextField()->text(), "柴火");
    root.touchMove(1, 200, 200);
    root.touchUp(1, 200, 200);
    ASSERT_EQ(drops, std::vector<int>{7});
    EXPECT_EQ(initiators[0], source);
}

}  // namespace
