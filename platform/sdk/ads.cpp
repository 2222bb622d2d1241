/*
 * Serves the ad interface with house ads. A load is judged by loadRefusal() against the settings,
 * and its listener is answered through deliver(), on the main thread's next frame or on the ad
 * worker, as the load asked. Showing a video, an interstitial or a splash opens the video overlay
 * with callbacks that forward its events to the ad's listener in the same way, while the overlay
 * work itself goes through onMain(). initAds() has to come first: it records the main thread, and
 * loads are refused until its posted callback has run.
 */
#include "platform/sdk/ads.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/random.h"
#include "platform/sdk/ad_worker.h"
#include "platform/sdk/video_overlay.h"

namespace tv::sdk {

namespace {

// Set inside the callback that initAds() posts, so a load made between initAds() and that callback
// is still refused with kErrorNotInitialised.
bool g_initialised = false;
const void* g_splashOwner = nullptr;  // the splash on screen, main thread only
// The thread that initialised the network: the engine's loop runs there.
std::atomic<std::thread::id> g_mainThread{};

bool onMainThread() {
    const std::thread::id main = g_mainThread.load();
    // Until initAds() has recorded a thread, whichever thread asks counts as the main one, and
    // onMain() runs its work at once.
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

// Runs fn now on the main thread, or at its next frame when called from
// another (a worker-thread callback that shows or disposes an ad): the
// overlay is toolkit work and the toolkit is the main thread's.
void onMain(const char* context, std::function<void()> fn) {
    // On the main thread fn has finished when this returns; from another thread it runs later,
    // after the caller has moved on. Closures passed here must therefore own what they use, or
    // hold a bare address that is merely compared.
    if (onMainThread()) {
        fn();
    } else {
        engine::AppLoop::current().post(context, std::move(fn));
    }
}

// A draw in [0, 1000000) below the rate's share fills, so a rate is
// reproducible under the engine's seed and 0 and 1 mean never and always.
bool loadFills() {
    const auto& s = adSettings();
    switch (s.fill) {
        case AdFill::Always:
            return true;
        case AdFill::Never:
            return false;
        case AdFill::Rate:
            // Only this case takes a random draw. A rate of 0.25 gives the limit 250000, so draws
            // 0 to 249999 fill, which is one load in four on average.
            return engine::randomRange(0, 1'000'000) < static_cast<int32_t>(std::lround(s.fillRate * 1e6));
    }
    return false;
}

struct LoadError {
    int code;
    std::string message;
};

// Why a load cannot fill, or nothing when it fills.
std::optional<LoadError> loadRefusal(const AdSlot& slot, std::string_view format) {
    std::optional<LoadError> e;
    // The order matters for more than the message: the fill draw comes last, so a load refused for
    // missing initialisation or an empty slot does not use up a random number and shift the
    // results of later loads.
    if (!g_initialised) {
        e = LoadError{kErrorNotInitialised, "广告SDK尚未初始化"};
    } else if (slot.codeId.empty()) {
        e = LoadError{kErrorBadSlot, "广告位编号为空"};
    } else if (!loadFills()) {
        e = LoadError{kErrorNoFill, "暂无广告填充"};
    }
    if (e) {
        engine::logf("ads: {} load for slot \"{}\" failed: {} {}", format, slot.codeId, e->code, e->message);
    } else {
        engine::logf("ads: {} load for slot \"{}\" filled", format, slot.codeId);
    }
    return e;
}

// ---- the house ads

class HouseRewardVideoAd final : public RewardVideoAd, public std::enable_shared_from_this<HouseRewardVideoAd> {
public:
    HouseRewardVideoAd(AdSlot slot, bool onMain) : RewardVideoAd(std::move(slot), onMain) {}

    void setRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) override {
        // Read when the first video opens. A listener set after that does not hear the running
        // video, because play() has taken its own copy of the pointer.
        listener_ = std::move(l);
    }
    void setAgainRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) override {
        again_ = std::move(l);
    }
    void setDownloadListener(std::shared_ptr<DownloadListener> l) override { download_ = std::move(l); }
    void setRewardPlayAgainController(std::shared_ptr<RewardAdPlayAgainController> c) override {
        playAgain_ = std::move(c);
    }

    void showRewardVideoAd() override {
        if (!onMainThread()) {
            // Repeats the whole call on the main thread, so the checks below run there too.
            // shared_from_this() keeps the ad alive until then, which requires that the ad is
            // owned by a shared_ptr, as the loader makes it.
            onMain("show reward video", [self = shared_from_this()] { self->showRewardVideoAd(); });
            return;
        }
        // An ad can be shown once. A second show, or a show after dispose, returns without telling
        // the listener.
        if (disposed() || shown_) return;
        shown_ = true;
        play(listener_, 1, {});
    }

    void dispose() override {
        Ad::dispose();
        // The address serves to identify the overlay's owner and is not dereferenced here, so the
        // closure may run after the ad is gone. The ownership test keeps the dispose of one ad
        // from closing an overlay that another ad has opened since.
        onMain("dispose reward video", [owner = static_cast<const void*>(this)] {
            if (overlayOwnedBy(owner)) closeVideoOverlay();
        });
    }

private:
    // One playback: the first video (count 1) or a watch-again video. The
    // first video's close waits until the last watch-again video closes
    // (afterClose), so the ad's own listener hears one close for the ad.
    void play(std::shared_ptr<RewardAdInteractionListener> to, int count, std::function<void()> afterClose) {
        // This local hides the onMain() function for the rest of the method; it says where
        // listeners are called, not where the overlay work runs.
        const bool onMain = callbackOnMainThread();
        // Shared by the overlay callbacks below. It holds the listener by shared_ptr, and so does
        // the queued job, so the listener lives until its last event has been delivered. Without a
        // listener the events are dropped, but the chained close still runs.
        auto send = [to, onMain](const char* what, std::function<void(RewardAdInteractionListener&)> fn) {
            if (!to) return;
            deliver(onMain, fmt::format("reward video {}", what), [to, fn] { fn(*to); });
        };
        VideoEvents ev;
        ev.owner = this;
        ev.title = count == 1 ? "篝火小贴士" : fmt::format("第{}个视频", count);
        ev.shown = [send] { send("show", [](auto& l) { l.onAdShow(); }); };
        ev.barClicked = [send] { send("bar click", [](auto& l) { l.onAdVideoBarClick(); }); };
        // Copied when the video opens, so changing the settings during playback does not alter the
        // reward this video gives.
        const std::string name = adSettings().rewardName;
        const int amount = adSettings().rewardAmount;
        // Three separate deliveries, queued in this order: the listener is asked to grant the
        // reward before it hears that the video is complete. The skip and failure callbacks send
        // no reward.
        ev.completed = [send, name, amount] {
            send("reward verify", [name, amount](auto& l) { l.onRewardVerify(true, amount, name, 0, 1.0f); });
            send("reward arrived",
                 [name, amount](auto& l) {
                     // The doubled braces are fmt's escape for single ones: a name of wood and an
                     // amount of 5 give {"rewardName":"wood","rewardAmount":5}.
                     l.onRewardArrived(true, 0, fmt::format("{{\"rewardName\":\"{}\",\"rewardAmount\":{}}}", name, amount));
                 });
            send("complete", [](auto& l) { l.onVideoComplete(); });
        };
        ev.skipped = [send] { send("skip", [](auto& l) { l.onVideoSkip(); }); };
        ev.closed = [send, afterClose] {
            send("close", [](auto& l) { l.onAdClose(); });
            if (afterClose) afterClose();
        };
        // A failure is followed by a close, so a game that resumes on onAdClose() does so here as
        // well. The chained close runs too, or the first video's listener would wait for good when
        // a watch-again video fails.
        ev.failed = [send, afterClose] {
            send("error", [](auto& l) { l.onVideoError(); });
            send("close", [](auto& l) { l.onAdClose(); });
            if (afterClose) afterClose();
        };
        // Watching again needs the controller to ask, a listener for the further videos and the
        // setting. If one is missing, askAgain and playAgain are left unset.
        if (playAgain_ && again_ && adSettings().offerWatchAgain) {
            auto controller = playAgain_;
            const int next = count + 1;
            ev.askAgain = [controller, next](std::function<void(const PlayAgainCondition&)> answer) {
                // The controller is called directly on the overlay's thread, not through
                // deliver(), whatever thread the load asked for. It may keep the answer function
                // and call it later.
                controller->getPlayAgainCondition(next, std::move(answer));
            };
            // Weak, so an open overlay does not keep the ad alive. When the game has let go of the
            // ad or disposed it, the callback below starts no further video.
            std::weak_ptr<HouseRewardVideoAd> self = weak_from_this();
            // Copies ev.closed, so it must be set above this line. The closes nest: after a third
            // video, its own close goes to again_, then the second video's close goes to again_,
            // and last the first video's close goes to listener_.
            ev.playAgain = [self, next, closed = ev.closed] {
                if (auto ad = self.lock(); ad && !ad->disposed()) ad->play(ad->again_, next, closed);
            };
        }
        openVideoOverlay(std::move(ev));
    }

    bool shown_ = false;
    std::shared_ptr<RewardAdInteractionListener> listener_;
    std::shared_ptr<RewardAdInteractionListener> again_;
    std::shared_ptr<DownloadListener> download_;
    std::shared_ptr<RewardAdPlayAgainController> playAgain_;
};

// The reward video's simpler sibling: the same move to the main thread, the same single show and
// the same ownership test on dispose, but one playback with no reward and no watch-again chain.
class HouseFullScreenVideoAd final : public FullScreenVideoAd,
                                     public std::enable_shared_from_this<HouseFullScreenVideoAd> {
public:
    HouseFullScreenVideoAd(AdSlot slot, bool onMain) : FullScreenVideoAd(std::move(slot), onMain) {}
    void setFullScreenVideoAdInteractionListener(std::shared_ptr<FullScreenAdInteractionListener> l) override {
        listener_ = std::move(l);
    }
    void setDownloadListener(std::shared_ptr<DownloadListener> l) override { download_ = std::move(l); }

    void showFullScreenVideoAd() override {
        if (!onMainThread()) {
            onMain("show full-screen video", [self = shared_from_this()] { self->showFullScreenVideoAd(); });
            return;
        }
        if (disposed() || shown_) return;
        shown_ = true;
        // Taken once for the whole show; a listener set later does not hear this video.
        auto to = listener_;
        const bool onMain = callbackOnMainThread();
        auto send = [to, onMain](const char* what, std::function<void(FullScreenAdInteractionListener&)> fn) {
            if (!to) return;
            deliver(onMain, fmt::format("full-screen video {}", what), [to, fn] { fn(*to); });
        };
        VideoEvents ev;
        ev.owner = this;
        ev.title = "篝火小贴士";
        ev.shown = [send] { send("show", [](auto& l) { l.onAdShow(); }); };
        ev.barClicked = [send] { send("bar click", [](auto& l) { l.onAdVideoBarClick(); }); };
        ev.completed = [send] { send("complete", [](auto& l) { l.onVideoComplete(); }); };
        ev.skipped = [send] { send("skip", [](auto& l) { l.onSkippedVideo(); }); };
        ev.closed = [send] { send("close", [](auto& l) { l.onAdClose(); }); };
        // As with the reward video, the error is followed by a close, so the listener gets its
        // closing event on this path too.
        ev.failed = [send] {
            send("error", [](auto& l) { l.onVideoError(); });
            send("close", [](auto& l) { l.onAdClose(); });
        };
        openVideoOverlay(std::move(ev));
    }

    void dispose() override {
        Ad::dispose();
        onMain("dispose full-screen video", [owner = static_cast<const void*>(this)] {
            if (overlayOwnedBy(owner)) closeVideoOverlay();
        });
    }

private:
    bool shown_ = false;
    std::shared_ptr<FullScreenAdInteractionListener> listener_;
    std::shared_ptr<DownloadListener> download_;
};

// Holds the slot and listener and does not show itself. NativeAdManager casts the NativeAd it is
// given to this class without a check, so an ad of another class must not be passed there.
class HouseNativeAd final : public NativeAd {
public:
    HouseNativeAd(AdSlot slot, bool onMain) : NativeAd(std::move(slot), onMain) {}
    NativeAdType nativeAdType() const override { return slot().nativeAdType; }
    void setNativeAdInteractionListener(std::shared_ptr<NativeAdInteractionListener> l) override {
        listener_ = std::move(l);
    }
    std::shared_ptr<NativeAdInteractionListener> listener() const { return listener_; }

private:
    std::shared_ptr<NativeAdInteractionListener> listener_;
};

// Shown and destroyed by NativeAdManager, which casts to this class unchecked to reach listener().
// The manager can also replace the listener at show time.
class HouseExpressAd final : public ExpressAd {
public:
    HouseExpressAd(AdSlot slot, bool onMain) : ExpressAd(std::move(slot), onMain) {}
    void setExpressInteractionListener(std::shared_ptr<ExpressAdInteractionListener> l) override {
        listener_ = std::move(l);
    }
    void setDownloadListener(std::shared_ptr<DownloadListener> l) override { download_ = std::move(l); }
    std::shared_ptr<ExpressAdInteractionListener> listener() const { return listener_; }

private:
    std::shared_ptr<ExpressAdInteractionListener> listener_;
    std::shared_ptr<DownloadListener> download_;
};

// SplashAdManager relies on this class in the same way: it casts unchecked to read the listener
// when the splash is shown.
class HouseSplashAd final : public SplashAd {
public:
    HouseSplashAd(AdSlot slot, bool onMain) : SplashAd(std::move(slot), onMain) {}
    int interactionType() const override { return 2; }  // opens a page, never a download
    void setSplashInteractionListener(std::shared_ptr<SplashAdInteractionListener> l) override {
        listener_ = std::move(l);
    }
    void setDownloadListener(std::shared_ptr<DownloadListener> l) override { download_ = std::move(l); }
    std::shared_ptr<SplashAdInteractionListener> listener() const { return listener_; }

private:
    std::shared_ptr<SplashAdInteractionListener> listener_;
    std::shared_ptr<DownloadListener> download_;
};

// ---- the loader

template <class Listener, class Ad, class Loaded>
void loadVideo(const AdSlot& slot, std::shared_ptr<Listener> listener, bool onMain, std::string_view format,
               std::function<std::shared_ptr<Ad>()> make, Loaded loaded) {
    // With no listener there is nobody to hand an ad to, so the load ends before it takes a fill
    // draw or writes to the log.
    if (!listener) return;
    if (auto e = loadRefusal(slot, format)) {
        // The refusal is delivered like a success, through the queue, so the listener is not
        // called from inside the load call. The error is copied into the job because the optional
        // ends with this block.
        deliver(onMain, fmt::format("{} load error", format),
                [listener, e = *e] { listener->onError(e.code, e.message); });
        return;
    }
    // Called here, before the load returns, so make may capture the caller's locals by reference.
    // The loaded function runs later and is copied into the job, which also owns the ad until the
    // listener takes it.
    std::shared_ptr<Ad> ad = make();
    deliver(onMain, fmt::format("{} loaded", format), [listener, ad, loaded] { loaded(*listener, ad); });
}

class HouseAdNative final : public AdNative {
public:
    void loadSplashAd(const AdSlot& slot, std::shared_ptr<SplashAdListener> listener, int timeoutMs,
                      bool onMain) override {
        if (!listener) return;
        // Both sizes must be positive to count as express, and that changes the name in the log,
        // not the ad that is made. The time-out is logged and has no other effect here.
        const bool express = slot.expressWidth > 0 && slot.expressHeight > 0;
        const char* format = express ? "express splash" : "splash";
        engine::logf("ads: {} load, time-out {} ms", format, timeoutMs);
        if (auto e = loadRefusal(slot, format)) {
            deliver(onMain, "splash load error", [listener, e = *e] { listener->onSplashLoadFail(e.code, e.message); });
            return;
        }
        auto ad = std::make_shared<HouseSplashAd>(slot, onMain);
        // Both calls are made in one job, so nothing else from the same queue can run between load
        // success and render success.
        deliver(onMain, "splash loaded", [listener, ad] {
            listener->onSplashLoadSuccess();
            listener->onSplashRenderSuccess(ad);
        });
    }

    void loadNativeAd(const AdSlot& slot, std::shared_ptr<NativeAdListener> listener, bool onMain) override {
        if (!listener) return;
        const char* format = slot.nativeAdType == NativeAdType::Banner ? "native banner" : "native interstitial";
        if (auto e = loadRefusal(slot, format)) {
            deliver(onMain, "native load error", [listener, e = *e] { listener->onError(e.code, e.message); });
            return;
        }
        std::vector<std::shared_ptr<NativeAd>> ads;
        // A count of 0 or less still gives one ad, so the listener does not receive an empty list.
        // With adCount 3 it gets three separate ads for the same slot.
        for (int i = 0; i < std::max(1, slot.adCount); ++i) ads.push_back(std::make_shared<HouseNativeAd>(slot, onMain));
        deliver(onMain, "native loaded", [listener, ads] { listener->onNativeAdLoad(ads); });
    }

    // The common body of the three express loads below, which differ only in the format name that
    // reaches the log.
    void loadExpress(const AdSlot& slot, std::shared_ptr<ExpressAdListener> listener, bool onMain,
                     std::string_view format) {
        if (!listener) return;
        if (auto e = loadRefusal(slot, format)) {
            deliver(onMain, "express load error", [listener, e = *e] { listener->onError(e.code, e.message); });
            return;
        }
        std::vector<std::shared_ptr<ExpressAd>> ads;
        for (int i = 0; i < std::max(1, slot.adCount); ++i) ads.push_back(std::make_shared<HouseExpressAd>(slot, onMain));
        deliver(onMain, "express loaded", [listener, ads] { listener->onExpressAdLoad(ads); });
    }
    void loadExpressBannerAd(const AdSlot& s, std::shared_ptr<ExpressAdListener> l, bool m) override {
        loadExpress(s, std::move(l), m, "express banner");
    }
    void loadExpressInterstitialAd(const AdSlot& s, std::shared_ptr<ExpressAdListener> l, bool m) override {
        loadExpress(s, std::move(l), m, "express interstitial");
    }
    void loadNativeExpressAd(const AdSlot& s, std::shared_ptr<ExpressAdListener> l, bool m) override {
        loadExpress(s, std::move(l), m, "express feed");
    }

    // The express flag selects the format name and nothing else; both kinds of load produce the
    // same ad class.
    void loadReward(const AdSlot& slot, std::shared_ptr<RewardVideoAdListener> listener, bool onMain, bool express) {
        loadVideo<RewardVideoAdListener, RewardVideoAd>(
            slot, std::move(listener), onMain, express ? "express reward video" : "reward video",
            [&] { return std::make_shared<HouseRewardVideoAd>(slot, onMain); },
            [](RewardVideoAdListener& l, std::shared_ptr<RewardVideoAd> ad) {
                // The ad is handed over before it is reported as cached, in one job, so a game
                // that shows it from onRewardVideoCached() already has it.
                l.onRewardVideoAdLoad(ad);
                l.onRewardVideoCached();
            });
    }
    void loadRewardVideoAd(const AdSlot& s, std::shared_ptr<RewardVideoAdListener> l, bool m) override {
        loadReward(s, std::move(l), m, false);
    }
    void loadExpressRewardAd(const AdSlot& s, std::shared_ptr<RewardVideoAdListener> l, bool m) override {
        loadReward(s, std::move(l), m, true);
    }

    void loadFullScreen(const AdSlot& slot, std::shared_ptr<FullScreenVideoAdListener> listener, bool onMain,
                        std::string_view format) {
        loadVideo<FullScreenVideoAdListener, FullScreenVideoAd>(
            slot, std::move(listener), onMain, format,
            [&] { return std::make_shared<HouseFullScreenVideoAd>(slot, onMain); },
            [](FullScreenVideoAdListener& l, std::shared_ptr<FullScreenVideoAd> ad) {
                // Same order as for reward videos: the listener holds the ad before it hears that
                // it is cached.
                l.onFullScreenVideoAdLoad(ad);
                l.onFullScreenVideoCached();
            });
    }
    void loadFullScreenVideoAd(const AdSlot& s, std::shared_ptr<FullScreenVideoAdListener> l, bool m) override {
        loadFullScreen(s, std::move(l), m, "full-screen video");
    }
    void loadExpressFullScreenVideoAd(const AdSlot& s, std::shared_ptr<FullScreenVideoAdListener> l,
                                      bool m) override {
        loadFullScreen(s, std::move(l), m, "express full-screen video");
    }
};

}  // namespace

// ---- settings

AdSettings& adSettings() {
    static AdSettings settings;
    return settings;
}

bool parseAdFill(const std::string& text, AdSettings& settings) {
    if (text == "always") {
        settings.fill = AdFill::Always;
        return true;
    }
    if (text == "never") {
        settings.fill = AdFill::Never;
        return true;
    }
    const auto parsed = engine::tryParseDouble(text);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too. On
    // false the settings are unchanged. "0.25" sets a rate; "0" and "1" are rates as well and
    // still take a draw at each load that gets that far.
    if (!parsed || !(*parsed >= 0 && *parsed <= 1)) return false;
    const double rate = *parsed;
    settings.fill = AdFill::Rate;
    settings.fillRate = rate;
    return true;
}

// ---- bidding

void Ad::win(double price) {
    reports_.push_back({BiddingReport::Kind::Win, price, std::nullopt, std::nullopt});
    engine::logf("ads: slot {} won at {}", slot_.codeId, price);
}

void Ad::loss(double price, std::optional<std::string> reason, std::optional<std::string> bidder) {
    // Logged before the next line moves both strings away; in the other order the log would read
    // strings that have been moved from.
    engine::logf("ads: slot {} lost at {} ({}, {})", slot_.codeId, price, reason.value_or("-"), bidder.value_or("-"));
    reports_.push_back({BiddingReport::Kind::Loss, price, std::move(reason), std::move(bidder)});
}

void Ad::setPrice(double price) {
    reports_.push_back({BiddingReport::Kind::SetPrice, price, std::nullopt, std::nullopt});
    engine::logf("ads: slot {} priced at {}", slot_.codeId, price);
}

// ---- lifecycle

std::shared_ptr<AdNative> createAdNative() { return std::make_shared<HouseAdNative>(); }

void requestPermissionIfNecessary() { engine::logf("ads: no permission needed on this platform"); }

void initAds(std::function<void(bool success, const std::string& message)> callback) {
    // Recorded at once, not in the callback, so onMain() can tell the threads apart from here on.
    // Call this on the thread that runs the engine's loop.
    g_mainThread = std::this_thread::get_id();
    // The outcome is fixed now: changing initFails before the callback runs makes no difference to
    // this attempt.
    const bool ok = !adSettings().initFails;
    engine::logf("ads: initialising app {} ({})", adSettings().appId, ok ? "will succeed" : "will fail");
    engine::AppLoop::current().post("ads init callback", [ok, callback = std::move(callback)] {
        // Set before the game's callback is called, so the game can start loading ads from inside
        // it.
        g_initialised = ok;
        if (callback) callback(ok, ok ? "初始化成功" : "广告SDK初始化失败");
    });
}

bool adsInitialised() { return g_initialised; }

void resetAds() {
    // Lets callbacks queued on the worker finish before the overlay is closed and the flag
    // cleared. Callbacks posted to the main loop are not waited for.
    AdWorker::inst().waitIdle();
    closeVideoOverlay();
    g_initialised = false;
}

// Must not be called from a job on the worker itself: that job counts as running, so the wait
// would never end.
void waitForAdWorker() { AdWorker::inst().waitIdle(); }

std::thread::id adWorkerThreadId() { return AdWorker::inst().threadId(); }

// ---- managers

namespace {

// The managers' show reports happen with the ad's own thread wish.
template <class L, class F>
void tell(const Ad& ad, const std::shared_ptr<L>& to, const char* what, F fn) {
    if (!to) return;
    // The job holds the listener, not the ad, so the ad may be destroyed before the report
    // arrives.
    deliver(ad.callbackOnMainThread(), what, [to, fn] { fn(*to); });
}

}  // namespace

void NativeAdManager::showNativeBannerAd(NativeAd& ad, std::shared_ptr<DislikeCallback> dislike) {
    if (ad.disposed()) return;
    engine::logf("ads: native banner {} shown", ad.slot().codeId);
    // A banner opens no overlay; its show is just reported to the listener.
    tell(ad, static_cast<HouseNativeAd&>(ad).listener(), "native show", [](auto& l) { l.onAdShow(); });
    (void)dislike;
}

void NativeAdManager::showNativeIntersititialAd(NativeAd& ad, std::shared_ptr<DislikeCallback> dislike) {
    if (ad.disposed()) return;
    engine::logf("ads: native interstitial {} shown", ad.slot().codeId);
    auto to = static_cast<HouseNativeAd&>(ad).listener();
    // Read now and copied into the closures: the ad comes by reference and may be gone when the
    // overlay opens or a click arrives. Apart from its address, nothing of the ad is needed later.
    const bool onMainThread = ad.callbackOnMainThread();
    auto send = [to, onMainThread](const char* what, std::function<void(NativeAdInteractionListener&)> fn) {
        if (to) deliver(onMainThread, what, [to, fn] { fn(*to); });
    };
    (void)dislike;
    // An interstitial is the house-ad card, still, with its close at once.
    onMain("show native interstitial", [owner = static_cast<const void*>(&ad), send] {
        VideoEvents ev;
        ev.owner = owner;
        ev.title = "篝火小贴士";
        ev.seconds = 0;
        ev.doneText = "";
        ev.shown = [send] { send("native show", [](auto& l) { l.onAdShow(); }); };
        ev.barClicked = [send] { send("native click", [](auto& l) { l.onAdClicked(); }); };
        ev.closed = [send] { send("native dismiss", [](auto& l) { l.onAdDismiss(); }); };
        openVideoOverlay(std::move(ev));
    });
}

void NativeAdManager::showExpressAd(ExpressAd& ad, std::shared_ptr<ExpressAdInteractionListener> listener,
                                    std::shared_ptr<DislikeCallback> dislike,
                                    std::shared_ptr<DownloadListener> download, int slideIntervalMs) {
    if (ad.disposed()) return;
    // A listener given here replaces the one on the ad, and a null leaves the earlier one in
    // place. The listener is read back further down, so this has to happen first.
    if (listener) ad.setExpressInteractionListener(listener);
    if (download) ad.setDownloadListener(download);
    lastSlideIntervalMs_ = slideIntervalMs;
    engine::logf("ads: express ad {} shown, slide interval {} ms", ad.slot().codeId, slideIntervalMs);
    const float w = ad.slot().expressWidth;
    const float h = ad.slot().expressHeight;
    auto to = static_cast<HouseExpressAd&>(ad).listener();
    // Queued ahead of the show report on both paths below, with the size the slot asked for, as
    // there is no real rendering to measure.
    tell(ad, to, "express render", [w, h](auto& l) { l.onAdViewRenderSucc(w, h); });
    (void)dislike;
    // A 300 by 450 slot opens the card; 600 by 90, or a square 300 by 300, goes on to the plain
    // show report at the end.
    if (ad.slot().expressHeight > ad.slot().expressWidth) {
        // Taller than wide: an interstitial, shown as the still house-ad card
        // over the game until its close is pressed.
        const bool onMainThread = ad.callbackOnMainThread();
        auto send = [to, onMainThread](const char* what, std::function<void(ExpressAdInteractionListener&)> fn) {
            if (to) deliver(onMainThread, what, [to, fn] { fn(*to); });
        };
        onMain("show express interstitial", [owner = static_cast<const void*>(&ad), send] {
            VideoEvents ev;
            ev.owner = owner;
            ev.title = "篝火小贴士";
            ev.seconds = 0;
            ev.doneText = "";
            ev.shown = [send] { send("express show", [](auto& l) { l.onAdShow(); }); };
            ev.barClicked = [send] { send("express click", [](auto& l) { l.onAdClicked(); }); };
            ev.closed = [send] { send("express close", [](auto& l) { l.onAdClose(); }); };
            openVideoOverlay(std::move(ev));
        });
        // The overlay reports the show itself when it appears; going on would report it twice.
        return;
    }
    tell(ad, to, "express show", [](auto& l) { l.onAdShow(); });
}

void NativeAdManager::destroyExpressAd(ExpressAd& ad) {
    if (ad.disposed()) return;
    // Closes the card if this ad has it open. For a wide ad, or when another ad owns the overlay,
    // nothing is closed.
    onMain("destroy express ad", [owner = static_cast<const void*>(&ad)] {
        if (overlayOwnedBy(owner)) closeVideoOverlay();
    });
    auto to = static_cast<HouseExpressAd&>(ad).listener();
    tell(ad, to, "express removed", [](auto& l) { l.onAdRemoved(); });
    // Comes last, after the listener has been taken and told, because the disposed test at the top
    // turns away later calls for this ad.
    ad.dispose();
}

void SplashAdManager::showSplashAd(SplashAd& ad) {
    if (ad.disposed()) return;
    engine::logf("ads: splash {} shown", ad.slot().codeId);
    auto to = static_cast<HouseSplashAd&>(ad).listener();
    const bool onMainThread = ad.callbackOnMainThread();
    // Copied for the click and close callbacks, which can come after the ad has gone.
    const int type = ad.interactionType();
    auto send = [to, onMainThread](const char* what, std::function<void(SplashAdInteractionListener&)> fn) {
        if (to) deliver(onMainThread, what, [to, fn] { fn(*to); });
    };
    // Sent before the overlay is asked to open, while onAdDidShow() waits until the overlay
    // reports that it is up.
    send("splash will show", [](auto& l) { l.onAdWillShow(); });
    // The splash is the house-ad card for a few seconds, skippable at once;
    // it leaves by itself at the end.
    onMain("show splash", [owner = static_cast<const void*>(&ad), send, type] {
        VideoEvents ev;
        ev.owner = owner;
        ev.title = "篝火生存";
        // At least one second, so a setting of 0 or less still gives a splash that is shown for a
        // moment before closeAtEnd takes it away.
        ev.seconds = std::max(1, adSettings().splashSeconds);
        ev.skipAfter = 0;
        ev.closeAtEnd = true;
        ev.shown = [send] { send("splash did show", [](auto& l) { l.onAdDidShow(); }); };
        ev.barClicked = [send, type] { send("splash click", [type](auto& l) { l.onAdClicked(type); }); };
        ev.closed = [send, type] { send("splash close", [type](auto& l) { l.onAdClose(type); }); };
        // Remembered because destroySplashView() is given no ad and has to find out whether the
        // open overlay is the splash.
        g_splashOwner = owner;
        openVideoOverlay(std::move(ev));
    });
}

void SplashAdManager::destroySplashView() {
    engine::logf("ads: splash view removed");
    onMain("remove splash", [] {
        // If the splash has already gone and another ad's video is open, the owners differ and
        // that video stays.
        if (g_splashOwner && overlayOwnedBy(g_splashOwner)) closeVideoOverlay();
    });
}

NativeAdManager& nativeAdManager() {
    static NativeAdManager manager;
    return manager;
}

SplashAdManager& splashAdManager() {
    static SplashAdManager manager;
    return manager;
}

// ---- slot lookup

std::string slotTypeName(SlotType type) {
    switch (type) {
        case SlotType::Splash: return "Splash";
        case SlotType::Banner: return "Banner";
        case SlotType::Interstitial: return "Interstitial";
        case SlotType::Feed: return "Feed";
        case SlotType::RewardVideo: return "RewardVideo";
        case SlotType::FullScreenVideo: return "FullScreenVideo";
        case SlotType::Unknown: return "Unknown";
    }
    // Reached for a value outside the enum, such as an integer cast to SlotType.
    return "Unknown";
}

void getSlotIdByCodeGroup(int codeGroup, std::shared_ptr<SlotGroupListener> listener) {
    if (!listener) return;
    const auto& s = adSettings();
    std::string slot;
    SlotType type = SlotType::Unknown;
    switch (codeGroup) {
        case 1: slot = s.splashCode; type = SlotType::Splash; break;
        case 2: slot = s.expressBannerCode; type = SlotType::Banner; break;
        case 3: slot = s.expressInterstitialCode; type = SlotType::Interstitial; break;
        case 4: slot = s.expressFeedCode; type = SlotType::Feed; break;
        case 5: slot = s.expressRewardCode; type = SlotType::RewardVideo; break;
        case 6: slot = s.expressFullScreenCode; type = SlotType::FullScreenVideo; break;
        // An unlisted group keeps the empty slot and SlotType::Unknown and is still answered
        // below, so the listener is not left waiting.
        default: break;
    }
    engine::logf("ads: slot lookup for code group {}: \"{}\"", codeGroup, slot);
    // Goes to the worker whichever thread asked, so where threads are available the listener must
    // be ready to be called off the main thread. The slot is copied, so later changes to the
    // settings do not affect the answer.
    AdWorker::inst().post("slot lookup", [listener, slot, type] { listener->onSlotIdFound(slot, type); });
}

}  // namespace tv::sdk
