#include "platform/gui/button.h"
#include "platform/gui/text_field.h"
#include "platform/sdk/video_overlay.h"
#include "sdk/ad_test_support.h"

using namespace tv;

namespace {

// Answers inside the call and offers a further video whatever the count. The count asked for
// becomes the amount, so 2 gives "2个" and the button's title shows which count was passed; `asked`
// keeps the counts in order.
struct PlayAgain : sdk::RewardAdPlayAgainController {
    std::vector<int> asked;
    void getPlayAgainCondition(int next, std::function<void(const sdk::PlayAgainCondition&)> answer) override {
        asked.push_back(next);
        answer({true, "金币", std::to_string(next) + "个"});
    }
};

}  // namespace

class VideoOverlayTest : public AdTest {
protected:
    void SetUp() override {
        AdTest::SetUp();
        // The times in the tests follow from these two values: skipping opens 5 s in, when 10 s
        // are left.
        sdk::adSettings().videoSeconds = 15;
        sdk::adSettings().skipAfterSeconds = 5;
        initialise();
    }
    // Loads and shows a rewarded video; its playback reports to `play`.
    void show(Heard& heard, std::shared_ptr<RewardPlayRecorder> play,
              std::shared_ptr<sdk::RewardAdPlayAgainController> again = nullptr,
              std::shared_ptr<RewardPlayRecorder> againPlay = nullptr) {
        load_ = std::make_shared<RewardLoadRecorder>(heard);
        // With true the ad is delivered on the main thread, by the frame() below; the worker test
        // passes false and gets it on the worker.
        sdk::createAdNative()->loadExpressRewardAd(rewardSlot(), load_, true);
        frame();
        // Guards the dereferences below. A failed ASSERT leaves only show(), not the test that
        // called it.
        ASSERT_TRUE(load_->ad);
        load_->ad->setRewardAdInteractionListener(play);
        if (again) load_->ad->setRewardPlayAgainController(again);
        if (againPlay) load_->ad->setAgainRewardAdInteractionListener(againPlay);
        load_->ad->showRewardVideoAd();
        frame();
    }
    // Looks the overlay up afresh on each call, because closing a video destroys its nodes and a
    // kept pointer would dangle. Null means either that no overlay is up or that it has no such
    // child.
    gui::Node* node(const char* path) {
        gui::Node* overlay = sdk::videoOverlayNode();
        if (!overlay) return nullptr;
        return overlay->asComponent()->getChildByPath(path);
    }
    // A missing node counts as not shown, so false can also mean that there is no overlay at all.
    bool shown(const char* path) {
        gui::Node* n = node(path);
        return n && n->visible() && n->onStage();
    }
    std::string text(const char* path) {
        gui::Node* n = node(path);
        return n && n->asTextField() ? n->asTextField()->text() : "<none>";
    }
    bool click(const char* path) { return gui::Root::inst().click(node(path)); }

    std::shared_ptr<RewardLoadRecorder> load_;
};

TEST_F(VideoOverlayTest, CountsDownAndOffersSkipOnlyAfterTheDelay) {
    Heard heard;
    show(heard, std::make_shared<RewardPlayRecorder>(heard));
    ASSERT_TRUE(sdk::adVideoShowing());
    EXPECT_EQ(text("countdown"), "15秒");
    EXPECT_FALSE(shown("skip"));
    EXPECT_TRUE(shown("skiphint"));
    EXPECT_EQ(text("skiphint"), "5秒后可跳过");
    EXPECT_FALSE(shown("close"));

    // The checks fall 0.1 s on either side of the five-second delay, so neither depends on the
    // exact frame that reaches it.
    runSeconds(4.9);
    EXPECT_FALSE(shown("skip")) << "not before the skip delay";
    EXPECT_FALSE(click("skip")) << "a hidden button cannot be pressed";
    runSeconds(0.2);
    EXPECT_TRUE(shown("skip"));
    EXPECT_FALSE(shown("skiphint"));
    // Seconds are rounded up: about 5.1 s in, 9.9 s remain and read as 10. Likewise the last 0.1
    // s, at 14.9 s, still reads as 1 below.
    EXPECT_EQ(text("countdown"), "10秒");
    EXPECT_EQ(sdk::adVideoSecondsLeft(), 10);

    runSeconds(9.8);
    EXPECT_EQ(text("countdown"), "1秒");
    EXPECT_FALSE(shown("close"));
    runSeconds(0.3);
    EXPECT_TRUE(shown("close"));
    EXPECT_FALSE(shown("skip")) << "nothing to skip at the end";
    EXPECT_FALSE(shown("countdown"));
    EXPECT_EQ(sdk::adVideoSecondsLeft(), 0);
}

TEST_F(VideoOverlayTest, WatchingToTheEndCompletesThenCloseCloses) {
    Heard heard;
    show(heard, std::make_shared<RewardPlayRecorder>(heard));
    runSeconds(15.1);
    // The reward calls, verify and arrived, come before complete, and all three come at the end of
    // playback without waiting for the close button.
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"load", "cached", "show", "verify", "arrived", "complete"}));
    ASSERT_TRUE(click("close"));
    frame();
    EXPECT_FALSE(sdk::adVideoShowing());
    EXPECT_EQ(gui::Root::inst().getChild("advideo"), nullptr) << "the overlay's nodes are gone";
    EXPECT_EQ(heard.copy().back(), "close");
    const auto all = heard.copy();
    // Closing after the end must not report completion a second time.
    EXPECT_EQ(std::count(all.begin(), all.end(), "complete"), 1);
}

TEST_F(VideoOverlayTest, SkippingNeverCompletes) {
    Heard heard;
    show(heard, std::make_shared<RewardPlayRecorder>(heard));
    runSeconds(6);
    ASSERT_TRUE(click("skip"));
    // Runs to about 26 s, well past the 15 s at which the video would have ended, so a completion
    // or reward still pending after the skip would turn up in the list.
    runSeconds(20);
    EXPECT_FALSE(sdk::adVideoShowing());
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"load", "cached", "show", "skip", "close"}));
}

TEST_F(VideoOverlayTest, TouchesDoNotReachTheGameUnderneath) {
    auto* game = new gui::Button();
    game->setName("game");
    // Fills the whole design area, so a touch that got through the overlay at any of the points
    // below would press it.
    game->setSize(gui::Root::kDesignWidth, gui::Root::kDesignHeight);
    // Both buttons count here, so a press on either one breaks the zero expected below.
    int presses = 0;
    game->onClick(gui::EventHandler::fromFunction([&](gui::EventContext&) { ++presses; }));
    gui::Root::inst().addChild(game);

    Heard heard;
    show(heard, std::make_shared<RewardPlayRecorder>(heard));
    // A popup opened while the video plays still lies under it.
    auto* later = new gui::Button();
    later->setSize(200, 200);
    later->onClick(gui::EventHandler::fromFunction([&](gui::EventContext&) { ++presses; }));
    // Added to the root after the overlay, so plain child order would put it on top and let it
    // take touches.
    gui::Root::inst().addChild(later);
    for (auto [x, y] : {std::pair{10.f, 10.f}, {100.f, 100.f}, {320.f, 1100.f}, {320.f, 560.f}}) {
        gui::Root::inst().touchDown(0, x, y);
        gui::Root::inst().touchUp(0, x, y);
    }
    EXPECT_EQ(presses, 0);
    runSeconds(15.1);
    ASSERT_TRUE(click("close"));
    frame();
    // This point lies outside the 200 by 200 popup, so only the full-size button can answer and
    // the count is exactly one.
    gui::Root::inst().touchDown(0, 320, 900);
    gui::Root::inst().touchUp(0, 320, 900);
    EXPECT_EQ(presses, 1) << "after the video the game hears touches again";
}

// The game pays for one video and has no 金币, so by default the stand-in
// offers no second video, even to an ad that has a play-again controller.
TEST_F(VideoOverlayTest, NoWatchAgainIsOfferedUnlessTheSettingTurnsItOn) {
    Heard heard;
    auto again = std::make_shared<PlayAgain>();
    show(heard, std::make_shared<RewardPlayRecorder>(heard), again,
         std::make_shared<RewardPlayRecorder>(heard, "again "));
    runSeconds(15.1);
    EXPECT_TRUE(shown("close"));
    EXPECT_FALSE(shown("again"));
    // The controller is not even asked: the setting is looked at before it.
    EXPECT_TRUE(again->asked.empty());
}

TEST_F(VideoOverlayTest, WatchAgainAsksWithTheNextCountAndReportsToTheAgainListener) {
    // Off by default (the test above); turned on as the ad test canvas does.
    sdk::adSettings().offerWatchAgain = true;
    Heard heard;
    auto again = std::make_shared<PlayAgain>();
    show(heard, std::make_shared<RewardPlayRecorder>(heard), again,
         std::make_shared<RewardPlayRecorder>(heard, "again "));
    EXPECT_FALSE(shown("again"));
    runSeconds(15.1);
    // The video just watched is the first, so the count asked for is 2; when the second one ends
    // it is 3.
    EXPECT_EQ(again->asked, std::vector<int>{2});
    ASSERT_TRUE(shown("again"));
    EXPECT_EQ(node("again")->asButton()->title(), "再看一个，再得2个金币");
    ASSERT_TRUE(click("again"));
    frame();
    ASSERT_TRUE(sdk::adVideoShowing()) << "the watch-again video plays";
    runSeconds(15.1);
    EXPECT_EQ(again->asked, (std::vector<int>{2, 3}));
    ASSERT_TRUE(click("close"));
    frame();
    // The first listener's close is held back until the whole chain is closed: one press on close
    // gives "again close" and then "close". In between, the second video reports its own show,
    // reward and completion to the second listener only.
    EXPECT_EQ(heard.copy(),
              (std::vector<std::string>{"load", "cached", "show", "verify", "arrived", "complete", "again show",
                                        "again verify", "again arrived", "again complete", "again close", "close"}));
}

TEST_F(VideoOverlayTest, DisposingTheAdTakesItsVideoDownSilently) {
    Heard heard;
    show(heard, std::make_shared<RewardPlayRecorder>(heard));
    runSeconds(2);
    load_->ad->dispose();
    // Passes the video's normal end at 15 s. Neither skip, complete nor close may be heard after a
    // dispose.
    runSeconds(20);
    EXPECT_FALSE(sdk::adVideoShowing());
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"load", "cached", "show"}));
    load_->ad->showRewardVideoAd();
    EXPECT_FALSE(sdk::adVideoShowing()) << "a disposed ad shows nothing";
}

TEST_F(VideoOverlayTest, TheLengthAndSkipDelayAreSettings) {
    // Changed after initialise() has run, so the values have to be read later than that, when an
    // ad is loaded or shown.
    sdk::adSettings().videoSeconds = 3;
    sdk::adSettings().skipAfterSeconds = 1;
    Heard heard;
    show(heard, std::make_shared<RewardPlayRecorder>(heard));
    EXPECT_EQ(text("countdown"), "3秒");
    runSeconds(1.1);
    EXPECT_TRUE(shown("skip"));
    runSeconds(2);
    EXPECT_TRUE(shown("close"));
}

// A listener called on the worker thread may show and dispose its ad there, as
// a real SDK allows; the overlay, which is toolkit work, follows on the main
// thread's next frame.
TEST_F(VideoOverlayTest, AShowOrDisposeFromTheWorkerReachesTheScreenOnTheMainThread) {
    Heard heard;
    // Shows its ad from inside the load callback, which runs on the worker here because the load
    // below passes false.
    struct ShowOnLoad : RewardLoadRecorder {
        using RewardLoadRecorder::RewardLoadRecorder;
        std::shared_ptr<RewardPlayRecorder> play;
        void onRewardVideoAdLoad(std::shared_ptr<sdk::RewardVideoAd> a) override {
            a->setRewardAdInteractionListener(play);
            a->showRewardVideoAd();
            // This has to come last because it moves `a` away. "load" is therefore recorded after
            // the call to show, yet the list expected below has it before "show": the show is
            // reported only after showRewardVideoAd has returned.
            RewardLoadRecorder::onRewardVideoAdLoad(std::move(a));
        }
    };
    auto load = std::make_shared<ShowOnLoad>(heard);
    load->play = std::make_shared<RewardPlayRecorder>(heard);
    sdk::createAdNative()->loadExpressRewardAd(rewardSlot(), load, false);
    // Waits until the callback has run; otherwise the check below could pass merely because nobody
    // had asked for a show yet.
    sdk::waitForAdWorker();
    EXPECT_FALSE(sdk::adVideoShowing()) << "nothing is built off the main thread";
    frame();
    EXPECT_TRUE(sdk::adVideoShowing());
    runSeconds(2);

    std::shared_ptr<sdk::RewardVideoAd> ad = load->ad;
    std::thread([ad] { ad->dispose(); }).join();
    // The ad counts as disposed once the call has returned, while its overlay stays up until the
    // main thread's next frame.
    EXPECT_TRUE(ad->disposed());
    frame();
    EXPECT_FALSE(sdk::adVideoShowing());
    // Lets the worker finish, so that a late callback would be in the list before it is compared.
    sdk::waitForAdWorker();
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"load", "cached", "show"}));
}

TEST_F(VideoOverlayTest, ASplashLeavesByItselfAndAnInterstitialWaitsForItsClose) {
    Heard heard;
    // One object takes both the load and the interaction calls, and keeps the ad it gets when
    // rendering succeeds.
    struct Splash : sdk::SplashAdListener, sdk::SplashAdInteractionListener {
        explicit Splash(Heard& h) : heard(h) {}
        Heard& heard;
        std::shared_ptr<sdk::SplashAd> ad;
        void onSplashLoadSuccess() override {}
        void onSplashLoadFail(int, const std::string&) override {}
        void onSplashRenderSuccess(std::shared_ptr<sdk::SplashAd> a) override { ad = a; }
        void onSplashRenderFail(int, const std::string&) override {}
        void onAdWillShow() override { heard.add("splash will show"); }
        void onAdDidShow() override { heard.add("splash did show"); }
        void onAdClicked(int) override { heard.add("splash click"); }
        void onAdClose(int) override { heard.add("splash close"); }
    };
    struct Native : sdk::NativeAdListener, sdk::NativeAdInteractionListener {
        explicit Native(Heard& h) : heard(h) {}
        Heard& heard;
        std::shared_ptr<sdk::NativeAd> ad;
        void onError(int, const std::string&) override {}
        // at() throws on an empty list, where an index would be undefined behaviour.
        void onNativeAdLoad(std::vector<std::shared_ptr<sdk::NativeAd>> a) override { ad = a.at(0); }
        void onAdCreativeClick() override {}
        void onAdShow() override { heard.add("native show"); }
        void onAdClicked() override {}
        void onAdDismiss() override { heard.add("native dismiss"); }
        void onAdRemoved() override {}
    };
    auto splash = std::make_shared<Splash>(heard);
    auto native = std::make_shared<Native>(heard);
    sdk::AdSlot slot;
    slot.codeId = "code";
    slot.nativeAdType = sdk::NativeAdType::Interstitial;
    sdk::createAdNative()->loadSplashAd(slot, splash, 3000, true);
    sdk::createAdNative()->loadNativeAd(slot, native, true);
    frame();
    ASSERT_TRUE(splash->ad && native->ad);

    splash->ad->setSplashInteractionListener(splash);
    sdk::splashAdManager().showSplashAd(*splash->ad);
    frame();
    EXPECT_TRUE(shown("skip")) << "a splash can be skipped at once";
    // Nothing is pressed: 0.2 s past its set length the splash has gone by itself, and "splash
    // close" is still reported.
    runSeconds(sdk::adSettings().splashSeconds + 0.2);
    EXPECT_FALSE(sdk::adVideoShowing());

    native->ad->setNativeAdInteractionListener(native);
    sdk::nativeAdManager().showNativeIntersititialAd(*native->ad, nullptr);
    frame();
    EXPECT_TRUE(shown("close"));
    EXPECT_FALSE(shown("skip"));
    // Twice the length of the rewarded video set above, so a timer of that kind would have ended
    // it by now.
    runSeconds(30);
    ASSERT_TRUE(sdk::adVideoShowing()) << "an interstitial stays until closed";
    ASSERT_TRUE(click("close"));
    frame();
    EXPECT_FALSE(sdk::adVideoShowing());
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"splash will show", "splash did show", "splash close",
                                                      "native show", "native dismiss"}));
    // The listeners hold their ads and the ads their listeners.
    native->ad.reset();
    // Without these resets the shared pointers would keep each other alive, and the ads and
    // listeners would outlast the test.
    splash->ad.reset();
}
