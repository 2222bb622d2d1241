// The panel bases and registries, driven through the real toolkit tree and
// the small fixture package: taps go through hit testing, time through frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/BasePage.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"

using tv::gui::Component;
using tv::gui::Package;
using tv::gui::Root;

// Outside any namespace, so its type name is its class name.
struct PlainNamedPanel : BasePanel {
    Component* CreateView() override { return Package::createObject("Main", "panel_full"); }
};

namespace {

// Show and Close append here in the order they run, across panels, so a test can compare one exact
// sequence. Tests clear it partway through to look at a single step alone.
std::vector<std::string> calls;

// Counts its Init calls and logs each Show and Close before handing over to BasePanel. The log
// line comes first, so the order in calls is the order in which the calls arrive.
struct HomePanel : BasePanel {
    static constexpr const char* ClassName = "HomePanel";
    int inits = 0;
    // A member and not ClassName, because OtherPanel inherits Show and Close: inside these methods
    // ClassName would still name HomePanel.
    std::string tag = "HomePanel";
    Component* CreateView() override { return Package::createObject("Main", "panel_full"); }
    void Init() override {
        ++inits;
        BasePanel::Init();
    }
    void Show(const std::vector<std::any>& para) override {
        calls.push_back(tag + ".Show");
        BasePanel::Show(para);
    }
    void Close() override {
        calls.push_back(tag + ".Close");
        BasePanel::Close();
    }
};

struct OtherPanel : HomePanel {
    static constexpr const char* ClassName = "OtherPanel";
    // Runs after the base part is built, so it replaces the tag HomePanel gave itself.
    OtherPanel() { tag = "OtherPanel"; }
};

struct TestPopup : BasePopupPanel {
    static constexpr const char* ClassName = "TestPopup";
    int inits = 0;
    Component* CreateView() override { return Package::createObject("Main", "popup_test"); }
    void Init() override {
        ++inits;
        BasePopupPanel::Init();
        // The base Init runs first, then the window is looked up by its child name. The tap test
        // below depends on this child: taps within it keep the popup open.
        frame = view->require<Component>("frame");
    }
    void Close() override {
        calls.push_back("TestPopup.Close");
        BasePopupPanel::Close();
    }
};

struct NoOutsideClosePopup : TestPopup {
    static constexpr const char* ClassName = "NoOutsideClosePopup";
    void Init() override {
        // Set before the inherited Init runs, so the flag is already false for everything Init
        // does.
        showStatus = false;
        TestPopup::Init();
    }
};

// Behaves as TestPopup, but its own ClassName gives it its own registry entry; the test hangs a
// close transition on that instance.
struct FadingPopup : TestPopup {
    static constexpr const char* ClassName = "FadingPopup";
};

class PanelFrameworkTest : public ::testing::Test {
protected:
    // Clears the static state that would otherwise carry over from one test to the next. The order
    // goes from user to used: first the panels, which hold views, then the root those views hang
    // on, then the packages they were made from.
    static void resetAll() {
        TextPanelMgr::Reset();
        PanelManager::Reset();
        PopupPanelManager::Reset();
        Root::reset();
        Package::removeAllPackages();
    }
    void SetUp() override {
        resetAll();
        Package::setUiRoot(TV_FIXTURES "/ui");
        // Comes after resetAll, so a Close caused by clearing a leftover panel cannot appear in
        // this test's log.
        calls.clear();
    }
    void TearDown() override { resetAll(); }
    Root& root() { return Root::inst(); }
    // One finger, number 0, goes down and up at the same point in root coordinates. Hit testing
    // picks the target, so whatever lies on top takes the tap.
    void tap(float x, float y) {
        root().touchDown(0, x, y);
        root().touchUp(0, x, y);
    }
    // Advances in frames of 16667 microseconds, about 60 a second. Adding 0.5 rounds the frame
    // count instead of cutting it: 1.1 s gives 66 frames, or 1100022 microseconds.
    void runSeconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i)
            root().advance(16667);
    }
};

}  // namespace

TEST_F(PanelFrameworkTest, RegistryCreatesOnceAndNamesByClass) {
    HomePanel* a = PanelManager::Get<HomePanel>();
    EXPECT_EQ(PanelManager::Get<HomePanel>(), a);
    EXPECT_EQ(a->inits, 1);
    EXPECT_FALSE(a->IsVisible);
    EXPECT_EQ(PanelManager::Find("HomePanel"), a);
    EXPECT_EQ(PanelManager::Find("Nope"), nullptr);
    // This panel declares no ClassName, so the name has to come from the type itself.
    EXPECT_EQ(PanelClassName<PlainNamedPanel>(), "PlainNamedPanel");
    PanelManager::Get<PlainNamedPanel>();
    EXPECT_NE(PanelManager::Find("PlainNamedPanel"), nullptr);
    // The view was centred in Init (640 x 1136 in a 640 x 1136 root: at 0, 0).
    EXPECT_EQ(a->view->x(), 0);
    // Get builds and initialises the panel but leaves its view off the root; only Open puts it
    // there.
    EXPECT_EQ(a->view->parent(), nullptr);
}

TEST_F(PanelFrameworkTest, OpeningTheCurrentPanelClosesAndShowsIt) {
    HomePanel* home = PanelManager::Open<HomePanel>();
    EXPECT_EQ(PanelManager::currShowPanel, home);
    EXPECT_TRUE(home->IsVisible);
    EXPECT_EQ(home->view->parent(), &root());
    calls.clear();
    EXPECT_EQ(PanelManager::Open<HomePanel>(), home);
    // Comparing whole vectors checks the order as well as the calls: the close must come before
    // the show, with nothing in between.
    EXPECT_EQ(calls, (std::vector<std::string>{"HomePanel.Close", "HomePanel.Show"}));
    EXPECT_TRUE(home->IsVisible);
    EXPECT_EQ(root().numChildren(), 1);
    EXPECT_EQ(home->inits, 1);
    calls.clear();
    OtherPanel* other = PanelManager::Open<OtherPanel>();
    EXPECT_EQ(calls, (std::vector<std::string>{"HomePanel.Close", "OtherPanel.Show"}));
    EXPECT_FALSE(home->IsVisible);
    EXPECT_EQ(PanelManager::currShowPanel, other);
    EXPECT_EQ(root().numChildren(), 1);
}

TEST_F(PanelFrameworkTest, ReopeningAVisiblePopupBringsItToTheTop) {
    PanelManager::Open<HomePanel>();
    TestPopup* p = PopupPanelManager::Open<TestPopup>();
    NoOutsideClosePopup* q = PopupPanelManager::Open<NoOutsideClosePopup>();
    // The root's children run from bottom to top: home is 0, p is 1 and q is 2. Reopening p must
    // move it to index 2 with the count still at 3.
    EXPECT_EQ(root().getChildAt(2), q->view);
    EXPECT_EQ(PopupPanelManager::Open<TestPopup>(), p);
    EXPECT_EQ(p->inits, 1);
    EXPECT_EQ(root().numChildren(), 3);  // no second instance
    EXPECT_EQ(root().getChildAt(2), p->view);
    EXPECT_TRUE(q->IsVisible);  // opening a popup closes nothing
    EXPECT_EQ(PopupPanelManager::Find("TestPopup"), p);
}

TEST_F(PanelFrameworkTest, TapsInsideTheFrameKeepThePopupOutsideClosesIt) {
    PanelManager::Open<HomePanel>();
    TestPopup* p = PopupPanelManager::Open<TestPopup>();
    struct Case {
        const char* what;
        float x, y;
        bool stays;
    };
    // The frame sits at (120, 400), 400 x 300, with a button at (340, 10).
    const Case cases[] = {
        {"on the frame itself", 130, 410, true},
        {"on a button inside the frame", 120 + 360, 400 + 30, true},
        {"on a text inside the frame", 120 + 100, 400 + 95, true},
        {"on the backdrop above", 300, 100, false},
        {"on the backdrop beside", 600, 550, false},
    };
    // The first point is 10 units inside the frame's corner. The button's corner lies at (460,
    // 410), so (480, 430) is 20 units into it. The last point has a y within the frame's 400 to
    // 700, but its x of 600 is past the right edge at 520.
    for (const auto& c : cases) {
        // Needed after a case that closed the popup; while it is still open, this only brings it
        // to the top again.
        PopupPanelManager::Open<TestPopup>();
        tap(c.x, c.y);
        EXPECT_EQ(p->IsVisible, c.stays) << c.what;
        EXPECT_EQ(p->view->parent() == &root(), c.stays) << c.what;
    }
    // The screen beneath never hears a tap on the popup's backdrop.
    struct Beneath {
        int taps = 0;
        void onClick(tv::gui::EventContext&) { ++taps; }
    } beneath;
    PanelManager::currShowPanel->view->getChild("n16")->onClick({&beneath, &Beneath::onClick});
    PopupPanelManager::Open<TestPopup>();
    tap(150, 120);  // over the home panel's button, under the popup's backdrop
    EXPECT_EQ(beneath.taps, 0);
    EXPECT_FALSE(p->IsVisible);
}

TEST_F(PanelFrameworkTest, PopupWithoutOutsideCloseNeverClosesOnATap) {
    auto* q = PopupPanelManager::Open<NoOutsideClosePopup>();
    EXPECT_FALSE(q->isClickClose());
    for (auto [x, y] : {std::pair{300.f, 100.f}, std::pair{130.f, 410.f}}) {
        tap(x, y);
        EXPECT_TRUE(q->IsVisible);
    }
    q->Close();  // its own close button would do this
    EXPECT_FALSE(q->IsVisible);
}

TEST_F(PanelFrameworkTest, TapOnAListRowThatRefillsTheListStaysInside) {
    // The row's handler empties and refills the list, so by the time the
    // view's own handler runs the tapped row is gone from the tree.
    TestPopup* p = PopupPanelManager::Open<TestPopup>();
    auto* list = p->view->require<tv::gui::List>("frame/n4");
    struct Refill {
        tv::gui::List* list;
        void onRow(tv::gui::EventContext&) {
            // Takes the tapped row out of the tree while its own click is still being handled. The
            // new row gets the same handler, which is why refill has to outlive the tap.
            list->removeChildren();
            list->addItemFromPool()->onClick({this, &Refill::onRow});
        }
    } refill{list};
    list->addItemFromPool()->onClick({&refill, &Refill::onRow});
    // Worked out before the tap, while the row is still in the tree and has a place on the root.
    auto at = list->getChildAt(0)->localToRoot({5, 5});
    tap(at.x, at.y);
    EXPECT_TRUE(p->IsVisible);
    EXPECT_EQ(list->numChildren(), 1);
}

TEST_F(PanelFrameworkTest, CloseOfAPanelNotInTheRoot) {
    HomePanel* home = PanelManager::Get<HomePanel>();
    // An unrelated child of the root. Closing a panel whose view is not there must not remove this
    // one in its place.
    auto* marker = new Component;
    root().addChild(marker);
    home->IsVisible = true;  // visible flag set, view not on the root
    home->Close();
    EXPECT_FALSE(home->IsVisible);
    EXPECT_EQ(root().numChildren(), 1);
    EXPECT_EQ(root().getChildAt(0), marker);
}

TEST_F(PanelFrameworkTest, DisposeOfAVisiblePanelClosesItThenReleasesTheView) {
    HomePanel* home = PanelManager::Open<HomePanel>();
    ASSERT_TRUE(home->IsVisible);
    // Counted while the panel is open, so the later, smaller count shows that Dispose freed nodes
    // and did not merely detach the view.
    size_t live = Root::liveNodeCount();
    calls.clear();
    PanelManager::Dispose("HomePanel");
    EXPECT_EQ(calls, (std::vector<std::string>{"HomePanel.Close"}));
    EXPECT_EQ(root().numChildren(), 0);
    EXPECT_LT(Root::liveNodeCount(), live);
    EXPECT_EQ(PanelManager::Find("HomePanel"), nullptr);
    // Nothing points at the freed panel: the next Open does not close it.
    EXPECT_EQ(PanelManager::currShowPanel, nullptr);
    calls.clear();
    HomePanel* fresh = PanelManager::Open<HomePanel>();
    // The count starts at 0 in each object, so 1 here means a new panel and not the old one
    // initialised again.
    EXPECT_EQ(fresh->inits, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"HomePanel.Show"}));
    PanelManager::Dispose("NotThere");  // does nothing
    PopupPanelManager::Open<TestPopup>();
    PopupPanelManager::Dispose("TestPopup");
    EXPECT_EQ(root().numChildren(), 1);
}

TEST_F(PanelFrameworkTest, CloseTransitionClosesWhenItEnds) {
    FadingPopup* p = PopupPanelManager::Open<FadingPopup>();
    // Any transition of the package serves; the fixture's notice fade lasts 1 s.
    Component* fx = Package::createObject("Main", "panel_flytext");
    p->view->addChild(fx);
    p->closeTransition = fx->getTransition("t0");
    // With a transition set, Close only starts it: the popup stays visible until the fade has run,
    // and 1.1 s of frames takes it past the end.
    p->Close();
    EXPECT_TRUE(p->IsVisible);
    runSeconds(1.1);
    EXPECT_FALSE(p->IsVisible);
    EXPECT_EQ(p->view->parent(), nullptr);
}

TEST_F(PanelFrameworkTest, PageDisposeClosesOnlyWhenVisible) {
    // Close here only counts and leaves the view as it was. The view is therefore still visible
    // after the first Dispose, and the test hides it by hand before the second.
    struct Page : BasePage {
        using BasePage::BasePage;
        int shows = 0, closes = 0;
        void Show() override { ++shows; }
        void Close() override { ++closes; }
    };
    auto* v = new Component;
    Page page(v);
    page.Dispose();
    EXPECT_EQ(page.closes, 1);
    v->setVisible(false);
    page.Dispose();
    EXPECT_EQ(page.closes, 1);
}
