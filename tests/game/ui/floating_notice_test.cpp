/*
 * Checks the short text notices that float up the screen, with the toolkit's clock moved by hand.
 * Showing a text takes a notice from the manager's pool or makes a new one, puts it on the root
 * and plays its transition; when that ends, the notice leaves the root and goes back to the pool,
 * which keeps ten at most. The manager, the root and the packages are static state shared by all
 * tests, so they are reset before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/FlyTextPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"

using tv::gui::Package;
using tv::gui::Root;

namespace {
class FloatingNoticeTest : public ::testing::Test {
protected:
    static void resetAll() {
        TextPanelMgr::Reset();
        Root::reset();
        Package::removeAllPackages();
    }
    void SetUp() override {
        resetAll();
        Package::setUiRoot(TV_FIXTURES "/ui");
    }
    void TearDown() override { resetAll(); }
    // Steps in frames of a sixtieth of a second, rounded to the nearest whole frame: 1.1 s gives
    // 66 steps of 16667 microseconds, just over 1.1 s, which is enough for a notice to finish.
    void runSeconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i)
            Root::inst().advance(16667);
    }
};
}  // namespace

TEST_F(FloatingNoticeTest, SeveralAtOnceEachWithItsTextFromTheSamePlace) {
    TextPanelMgr::Show("熔炼成功");
    TextPanelMgr::Show("领取成功");
    TextPanelMgr::Show("");
    auto& root = Root::inst();
    ASSERT_EQ(root.numChildren(), 3);
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        auto* view = root.getChildAt(i)->asComponent();
        texts.push_back(view->require<tv::gui::TextField>("n1")->text());
        // The stage is 1136 high and the notice 100, so each starts at 518.
        EXPECT_FLOAT_EQ(view->y(), (1136 - 100) / 2);  // all start centred
        EXPECT_FLOAT_EQ(view->x(), 0);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"熔炼成功", "领取成功", ""}));
    // The latest is on top, and is the console's "newest notice".
    ASSERT_NE(TextPanelMgr::Newest(), nullptr);
    EXPECT_EQ(TextPanelMgr::Newest()->view, root.getChildAt(2));
    // The pool holds only finished notices: none while the three play, all three after 1.1 s.
    // Newest is the other way round and turns null once nothing plays.
    EXPECT_TRUE(TextPanelMgr::panels.empty());
    runSeconds(1.1);
    EXPECT_EQ(root.numChildren(), 0);
    EXPECT_EQ(TextPanelMgr::panels.size(), 3u);
    EXPECT_EQ(TextPanelMgr::Newest(), nullptr);
}

TEST_F(FloatingNoticeTest, ANoticeNeverTakesATap) {
    auto* under = new tv::gui::Component;
    under->setSize(640, 1136);
    under->setOpaque(true);
    Root::inst().addChild(under);
    struct Taps {
        int n = 0;
        void onClick() { ++n; }
    } taps;
    under->onClick({&taps, &Taps::onClick});
    TextPanelMgr::Show("提示");
    auto* view = TextPanelMgr::Newest()->view;  // even a painted, opaque one
    view->setFill(tv::gui::Color{0, 0, 0, 200});
    view->setOpaque(true);
    // The centre of the 640 by 1136 stage, well inside the notice, which starts at 518 to 618. The
    // tap must pass through it to the component beneath.
    Root::inst().touchDown(0, 320, 568);
    Root::inst().touchUp(0, 320, 568);
    EXPECT_EQ(taps.n, 1);
}

TEST_F(FloatingNoticeTest, ElevenFinishingLeaveTenAndTheEleventhReleasesItself) {
    for (int i = 0; i < 11; ++i)
        TextPanelMgr::Show("第" + std::to_string(i) + "条");
    EXPECT_EQ(TextPanelMgr::LiveCount(), 11u);
    // Taken while all eleven are alive, so the division gives the nodes of one notice without
    // tying the test to the package's layout.
    size_t nodesPerNotice = Root::liveNodeCount() / 11;  // the root is not counted yet
    runSeconds(1.1);                                     // all eleven end in the same frame
    EXPECT_EQ(TextPanelMgr::panels.size(), 10u);
    EXPECT_EQ(TextPanelMgr::LiveCount(), 10u);
    EXPECT_EQ(Root::inst().numChildren(), 0);
    // The released notice's nodes are gone (root + ten notices remain).
    EXPECT_EQ(Root::liveNodeCount(), 1 + 10 * nodesPerNotice);
    // A pooled notice is closed but keeps its view, ready to be shown again.
    for (FlyTextPanel* p : TextPanelMgr::panels) {
        EXPECT_FALSE(p->IsOpen);
        EXPECT_NE(p->view, nullptr);
    }
}

TEST_F(FloatingNoticeTest, AReusedNoticeShowsOnlyTheNewTextFromTheStart) {
    TextPanelMgr::Show("一");
    runSeconds(0.5);
    FlyTextPanel* first = TextPanelMgr::Newest();
    float midY = first->view->y();
    EXPECT_LT(midY, first->defY);  // on its way up
    // 0.5 s and 0.6 s together make the 1.1 s in which a notice finishes and is pooled.
    runSeconds(0.6);
    ASSERT_EQ(TextPanelMgr::panels.size(), 1u);
    TextPanelMgr::Show("二");
    FlyTextPanel* again = TextPanelMgr::Newest();
    EXPECT_EQ(again, first);  // taken from the pool
    EXPECT_EQ(again->tfText->text(), "二");
    EXPECT_FLOAT_EQ(again->view->y(), again->defY);
    EXPECT_FLOAT_EQ(again->tfText->alpha(), 0);  // the first key of t0
    EXPECT_TRUE(again->t0->playing());
    runSeconds(0.5);
    // Both heights are read 30 equal frames after a start, so they agree only if the second run
    // begins at the first key and not where the last one ended.
    EXPECT_FLOAT_EQ(again->view->y(), midY);  // the same path as the first time
}

TEST_F(FloatingNoticeTest, ShowingAPlayingNoticeAgainRestartsIt) {
    FlyTextPanel* p = TextPanelMgr::Get();
    // Show takes its text inside a std::any, where a std::string and a const char* are different
    // types; any_cast does not convert, so each form needs its own handling.
    p->Show({std::any(std::string("a"))});
    runSeconds(0.8);
    p->Show({std::any("b")});  // a const char* text works too
    EXPECT_EQ(p->tfText->text(), "b");
    // 0.8 s before the restart and 0.5 s after it make 1.3 s, past the end of an unbroken run. The
    // 0.6 s that follow bring the restarted run to 1.1 s.
    runSeconds(0.5);
    EXPECT_TRUE(p->IsOpen);  // restarted, so not finished at 1.3 s
    runSeconds(0.6);
    EXPECT_FALSE(p->IsOpen);
    EXPECT_EQ(TextPanelMgr::panels.size(), 1u);  // recycled once, not twice
}
