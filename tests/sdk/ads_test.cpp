/*
 * Drives the ad network from initialisation through load, show and dispose, and checks what
 * listeners hear, in what order and on which thread. Loads are answered later, so a test steps a
 * frame or waits for the worker before it reads its recorder. The network has to be started before
 * a load can succeed, which tests do through initialise() unless they watch that step themselves.
 * Behaviour is varied through the shared adSettings(), which the fixture puts back around each
 * test.
 */
#include <cmath>

#include "sdk/ad_test_support.h"

using namespace tv;

namespace {

// The test keeps no hold on the loader after this call; the outcome is seen through the listener
// alone.
void loadReward(const sdk::AdSlot& slot, std::shared_ptr<RewardLoadRecorder> listener, bool onMain = true) {
    sdk::createAdNative()->loadExpressRewardAd(slot, std::move(listener), onMain);
}

}  // namespace

TEST_F(AdTest, InitialisationCallsBackOnTheNextFrameAndOpensLoads) {
    Heard heard;
    auto early = std::make_shared<RewardLoadRecorder>(heard);
    // Asked for before initAds, this load must fail although initialisation completes within the
    // very next frame().
    loadReward(rewardSlot(), early);
    std::optional<bool> success;
    std::thread::id thread;
    sdk::initAds([&](bool ok, const std::string&) {
        success = ok;
        thread = std::this_thread::get_id();
    });
    // This tests for an empty optional, meaning no answer yet, which is not the same as an answer
    // of false.
    EXPECT_FALSE(success) << "a network answers later, never inside the call";
    frame();
    ASSERT_EQ(success, true);
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(early->errorCode, sdk::kErrorNotInitialised) << "a load before initialisation fails";

    auto later = std::make_shared<RewardLoadRecorder>(heard);
    loadReward(rewardSlot(), later);
    frame();
    EXPECT_TRUE(later->ad);
}

TEST_F(AdTest, AFailedInitialisationIsReportedAndLoadsStayClosed) {
    sdk::adSettings().initFails = true;
    std::optional<bool> success;
    sdk::initAds([&](bool ok, const std::string& message) {
        success = ok;
        EXPECT_FALSE(message.empty());
    });
    frame();
    // Comparing the optional with false also catches a callback that never came, since an empty
    // optional is not equal to false.
    EXPECT_EQ(success, false);
    Heard heard;
    auto l = std::make_shared<RewardLoadRecorder>(heard);
    loadReward(rewardSlot(), l);
    frame();
    EXPECT_EQ(l->errorCode, sdk::kErrorNotInitialised);
}

TEST_F(AdTest, LoadsFillBySetting) {
    initialise();
    // Words and numbers are held to the same results: "always" and "1" load, "never" and "0" give
    // no fill. The last row would fill, yet its empty code must still end in the bad-slot error.
    struct Case {
        const char* fill;
        bool emptyCode;
        int expectedError;  // 0: loaded
    } cases[] = {
        {"always", false, 0},
        {"1", false, 0},
        {"never", false, sdk::kErrorNoFill},
        {"0", false, sdk::kErrorNoFill},
        {"always", true, sdk::kErrorBadSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        ASSERT_TRUE(sdk::parseAdFill(c.fill, sdk::adSettings()));
        Heard heard;
        auto l = std::make_shared<RewardLoadRecorder>(heard);
        auto slot = rewardSlot();
        if (c.emptyCode) slot.codeId.clear();
        loadReward(slot, l);
        frame();
        EXPECT_EQ(l->errorCode, c.expectedError);
        EXPECT_EQ(static_cast<bool>(l->ad), c.expectedError == 0);
        const std::vector<std::string> expected =
            c.expectedError ? std::vector<std::string>{"error"} : std::vector<std::string>{"load", "cached"};
        EXPECT_EQ(heard.copy(), expected);
    }
}

TEST_F(AdTest, AFillRateIsDrawnFromTheSeededRandom) {
    initialise();
    ASSERT_TRUE(sdk::parseAdFill("0.3", sdk::adSettings()));
    auto run = [&] {
        // Reseeding puts both runs at the same point of the random sequence; without it the second
        // run would go on from where the first one stopped.
        engine::seedRandom(2026);
        std::vector<bool> filled;
        for (int i = 0; i < 200; ++i) {
            Heard heard;
            auto l = std::make_shared<RewardLoadRecorder>(heard);
            loadReward(rewardSlot(), l);
            frame();
            filled.push_back(static_cast<bool>(l->ad));
        }
        return filled;
    };
    const auto first = run();
    EXPECT_EQ(run(), first) << "the same seed fills the same loads";
    // 200 loads at a rate of 0.3 give 60 fills on average, with a standard deviation of about 6.5,
    // so the limits 35 and 85 lie nearly four deviations away on either side.
    const auto fills = std::count(first.begin(), first.end(), true);
    EXPECT_GT(fills, 35);
    EXPECT_LT(fills, 85);
}

// Uses no fixture, because the parser works on a local AdSettings and needs neither a clock nor a
// started network.
TEST(AdFillFlag, AcceptsOnlyAlwaysNeverOrARate) {
    // The numeric cases are a rate above 1, one below 0, a number with text after it, and "nan",
    // which compares false with both ends of the range and so slips through a check that only asks
    // whether a value is too small or too large.
    for (const char* bad : {"", "sometimes", "1.5", "-0.1", "0.5x", "nan"}) {
        sdk::AdSettings s;
        EXPECT_FALSE(sdk::parseAdFill(bad, s)) << bad;
        EXPECT_EQ(s.fill, sdk::AdFill::Always) << "a refused value changes nothing";
    }
    sdk::AdSettings s;
    ASSERT_TRUE(sdk::parseAdFill("0.25", s));
    EXPECT_EQ(s.fill, sdk::AdFill::Rate);
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
}

TEST_F(AdTest, CallbacksArriveOnTheMainThreadOrTheWorkerAsTheLoadAsked) {
    initialise();
    for (bool onMain : {true, false}) {
        SCOPED_TRACE(onMain ? "main thread" : "worker thread");
        Heard heard;
        auto l = std::make_shared<RewardLoadRecorder>(heard);
        loadReward(rewardSlot(), l, onMain);
        sdk::waitForAdWorker();
        // With onMain false the load has been heard once the worker is idle, before any frame, so
        // one comparison covers both passes.
        EXPECT_EQ(heard.copy().empty(), onMain) << "main-thread callbacks wait for the next frame";
        frame();
        sdk::waitForAdWorker();
        ASSERT_TRUE(l->ad);
        const auto expected = onMain ? std::this_thread::get_id() : sdk::adWorkerThreadId();
        EXPECT_NE(sdk::adWorkerThreadId(), std::this_thread::get_id());

        // The playback's callbacks keep to the same thread.
        auto play = std::make_shared<RewardPlayRecorder>(heard);
        l->ad->setRewardAdInteractionListener(play);
        l->ad->showRewardVideoAd();
        // Goes 0.1 s past the end of the video. The waits on either side of the next frame then
        // drain callbacks from both the worker and the loop, whichever they were sent to.
        runSeconds(sdk::adSettings().videoSeconds + 0.1);
        sdk::waitForAdWorker();
        frame();
        sdk::waitForAdWorker();
        // The order matters as much as the contents: the reward is verified and arrives before the
        // video is reported complete.
        EXPECT_EQ(heard.copy(), (std::vector<std::string>{"load", "cached", "show", "verify", "arrived", "complete"}));
        for (auto id : heard.threadCopy()) EXPECT_EQ(id, expected);
        // heard lives only for this pass of the loop, so the ad is disposed and the worker drained
        // before it goes out of scope.
        l->ad->dispose();
        sdk::waitForAdWorker();
    }
}

TEST_F(AdTest, EveryFormatLoadsAndReportsItsShow) {
    initialise();
    Heard heard;
    // One object serves both as the load listener and, once the ad is there, as its interaction
    // listener.
    struct Native : sdk::NativeAdListener, sdk::NativeAdInteractionListener {
        explicit Native(Heard& h) : heard(h) {}
        Heard& heard;
        std::vector<std::shared_ptr<sdk::NativeAd>> ads;
        // Failures are recorded too, so an unexpected one breaks the list compared at the end.
        void onError(int, const std::string&) override { heard.add("native error"); }
        void onNativeAdLoad(std::vector<std::shared_ptr<sdk::NativeAd>> a) override {
            ads = a;
            heard.add("native load");
        }
        // Callbacks with an empty body leave no trace in the record, so this test says nothing
        // about whether they come.
        void onAdCreativeClick() override {}
        void onAdShow() override { heard.add("native show"); }
        void onAdClicked() override {}
        void onAdDismiss() override {}
        void onAdRemoved() override {}
    };
    struct Express : sdk::ExpressAdListener, sdk::ExpressAdInteractionListener {
        explicit Express(Heard& h) : heard(h) {}
        Heard& heard;
        std::vector<std::shared_ptr<sdk::ExpressAd>> ads;
        void onError(int, const std::string&) override { heard.add("express error"); }
        void onExpressAdLoad(std::vector<std::shared_ptr<sdk::ExpressAd>> a) override {
            ads = a;
            heard.add("express load");
        }
        void onAdClicked() override {}
        void onAdShow() override { heard.add("express show"); }
        void onAdViewRenderSucc(float, float) override { heard.add("express render"); }
        void onAdViewRenderError(int, const std::string&) override {}
        void onAdClose() override {}
        void onAdRemoved() override { heard.add("express removed"); }
    };
    struct Splash : sdk::SplashAdListener, sdk::SplashAdInteractionListener {
        explicit Splash(Heard& h) : heard(h) {}
        Heard& heard;
        std::shared_ptr<sdk::SplashAd> ad;
        void onSplashLoadSuccess() override { heard.add("splash load"); }
        void onSplashLoadFail(int, const std::string&) override { heard.add("splash fail"); }
        // A splash reports in two steps, load success and then render success, and the ad itself
        // is handed over only in the second.
        void onSplashRenderSuccess(std::shared_ptr<sdk::SplashAd> a) override {
            ad = a;
            heard.add("splash render");
        }
        void onSplashRenderFail(int, const std::string&) override {}
        void onAdWillShow() override { heard.add("splash will show"); }
        void onAdDidShow() override { heard.add("splash did show"); }
        void onAdClicked(int) override {}
        void onAdClose(int) override {}
    };
    auto native = std::make_shared<Native>(heard);
    auto express = std::make_shared<Express>(heard);
    auto splash = std::make_shared<Splash>(heard);
    auto loader = sdk::createAdNative();
    sdk::AdSlot slot;
    slot.codeId = "code";
    slot.expressWidth = 640;
    slot.expressHeight = 96;
    slot.nativeAdType = sdk::NativeAdType::Interstitial;
    // The three loads are all answered within one frame, in the order they are asked for here.
    loader->loadNativeAd(slot, native, true);
    loader->loadExpressBannerAd(slot, express, true);
    loader->loadSplashAd(slot, splash, 3000, true);
    frame();
    ASSERT_EQ(native->ads.size(), 1u);
    EXPECT_EQ(native->ads[0]->nativeAdType(), sdk::NativeAdType::Interstitial);
    ASSERT_EQ(express->ads.size(), 1u);
    ASSERT_TRUE(splash->ad);
    EXPECT_NE(splash->ad->interactionType(), sdk::kInteractionTypeDownload);

    // The native and splash ads get their interaction listener from a setter before the show,
    // while the express ad is given its listener in the show call itself.
    native->ads[0]->setNativeAdInteractionListener(native);
    sdk::nativeAdManager().showNativeIntersititialAd(*native->ads[0], nullptr);
    sdk::nativeAdManager().showExpressAd(*express->ads[0], express, nullptr, nullptr, 5000);
    splash->ad->setSplashInteractionListener(splash);
    sdk::splashAdManager().showSplashAd(*splash->ad);
    frame();
    // The 5000 passed to showExpressAd comes back here as the slide interval.
    EXPECT_EQ(sdk::nativeAdManager().lastSlideIntervalMs(), 5000);
    // Destroying the ad marks it disposed and also reports its removal; the frame lets that report
    // through before the record is read.
    sdk::nativeAdManager().destroyExpressAd(*express->ads[0]);
    frame();
    EXPECT_TRUE(express->ads[0]->disposed());
    // The express ad's render is reported with its show and not with its load, which is why
    // "express render" stands after "native show".
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"native load", "express load", "splash load", "splash render",
                                                      "native show", "express render", "express show",
                                                      "splash will show", "splash did show", "express removed"}));
    // Each listener holds the ads it was given and each ad its listener: let go
    // of the ads, as a game does once it is done with them.
    native->ads.clear();
    express->ads.clear();
    splash->ad.reset();
}

TEST_F(AdTest, BiddingReportsAreKeptInOrderWithTheirPrices) {
    initialise();
    Heard heard;
    auto l = std::make_shared<RewardLoadRecorder>(heard);
    loadReward(rewardSlot(), l);
    frame();
    ASSERT_TRUE(l->ad);
    sdk::ClientBidding* bidding = l->ad->clientBidding();
    ASSERT_TRUE(bidding);
    bidding->win(12.5);
    // The missing price has to stay NaN and the missing bidder has to stay absent. The price is
    // checked with isnan below because NaN is not equal even to itself.
    bidding->loss(std::nan(""), "102", std::nullopt);
    bidding->setPrice(3);
    const auto& r = l->ad->biddingReports();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, sdk::BiddingReport::Kind::Win);
    EXPECT_DOUBLE_EQ(r[0].price, 12.5);
    EXPECT_EQ(r[1].kind, sdk::BiddingReport::Kind::Loss);
    EXPECT_TRUE(std::isnan(r[1].price));
    EXPECT_EQ(r[1].reason, "102");
    EXPECT_FALSE(r[1].bidder);
    EXPECT_EQ(r[2].kind, sdk::BiddingReport::Kind::SetPrice);
}

// There is no initialise() here: unlike a load, the lookup must answer while the network has not
// been started.
TEST_F(AdTest, SlotLookupAnswersFromTheWorkerThread) {
    struct Recorder : sdk::SlotGroupListener {
        std::mutex mutex;
        std::string slot;
        // Starts as Splash and not as Unknown, so the rows that expect Unknown with an empty slot
        // cannot pass unless the callback came.
        sdk::SlotType type = sdk::SlotType::Splash;
        std::thread::id thread;
        void onSlotIdFound(const std::string& id, sdk::SlotType t) override {
            std::lock_guard lock(mutex);
            slot = id;
            type = t;
            thread = std::this_thread::get_id();
        }
    };
    const auto& s = sdk::adSettings();
    // Groups 0 and -3 match no slot; the listener must still be called, with an empty id and the
    // type Unknown.
    struct Case {
        int group;
        std::string slot;
        sdk::SlotType type;
    } cases[] = {
        {1, s.splashCode, sdk::SlotType::Splash},
        {5, s.expressRewardCode, sdk::SlotType::RewardVideo},
        {6, s.expressFullScreenCode, sdk::SlotType::FullScreenVideo},
        {0, "", sdk::SlotType::Unknown},
        {-3, "", sdk::SlotType::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        auto r = std::make_shared<Recorder>();
        sdk::getSlotIdByCodeGroup(c.group, r);
        // The answer is written by the worker, so the fields are read only once it is idle, and
        // under the recorder's lock.
        sdk::waitForAdWorker();
        std::lock_guard lock(r->mutex);
        EXPECT_EQ(r->slot, c.slot);
        EXPECT_EQ(r->type, c.type);
        EXPECT_EQ(r->thread, sdk::adWorkerThreadId());
    }
    EXPECT_EQ(sdk::slotTypeName(sdk::SlotType::RewardVideo), "RewardVideo");
}
