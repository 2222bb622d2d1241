#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tv::sdk {

// Stand-in for the advertising network, as the game sees one: an
// initialisation with a completion callback, a loader (`AdNative`) with one
// load call per format, the loaded ads with their listeners and shows, the
// platform-side managers that put banners and splashes on screen, client
// bidding reports and the slot lookup by code group. It makes no network
// call: every ad is one of our own "house ads", and whether a load fills is a
// setting (always, never, or a fill rate drawn from the engine's seeded
// random). It knows nothing of the game.
//
// Threads. Every load takes `callbackOnMainThread`. When true, each callback
// of that ad (load result and, later, its playback events) is posted to the
// engine's loop and runs on the main thread at the start of the next frame.
// When false it runs on the stand-in's own worker thread, as a real SDK's
// would: the listener must then not touch main-thread objects itself. The
// slot lookup always answers from the worker thread. Listeners are held by
// shared_ptr until their last callback has run.
//
// The rewarded and full-screen videos, the interstitials and the splash are
// drawn as a full-screen overlay over the toolkit's root (see the video
// overlay below); banners and feeds report their callbacks without drawing.

// ---------------------------------------------------------------- settings

enum class AdFill { Always, Never, Rate };

struct AdSettings {
    std::string appId = "5001121";
    std::string appName = "篝火生存";
    // Slot codes. For formats with two codes the controller picks the
    // "Vertical" one when its orientation setting is 1.
    std::string splashCode = "887382965";
    std::string splashCodeVertical = "887382967";
    std::string expressSplashCode = "887382973";
    std::string expressSplashCodeVertical = "887382976";
    std::string nativeBannerCode = "901121423";
    std::string nativeInterstitialCode = "901121435";
    std::string expressBannerCode = "901121246";
    std::string expressInterstitialCode = "901121797";
    std::string expressFeedCode = "901121253";
    std::string rewardCode = "901121365";
    std::string rewardCodeVertical = "901121430";
    std::string expressRewardCode = "945113162";  // the game's own road
    std::string fullScreenCode = "901121184";
    std::string fullScreenCodeVertical = "901121375";
    std::string expressFullScreenCode = "945113164";
    std::string expressFullScreenCodeVertical = "945113165";
    std::string userId = "tolvane_user";
    std::string mediaExtra = "media_extra";
    // Loads: fill always, never, or with probability fillRate (0..1).
    AdFill fill = AdFill::Always;
    double fillRate = 1.0;
    // The initialisation reports failure (the game must still work).
    bool initFails = false;
    // Video length and when its skip button appears, in seconds.
    int videoSeconds = 15;
    int skipAfterSeconds = 5;
    // How long a splash stays before it leaves by itself.
    int splashSeconds = 5;
    // What a watched rewarded video reports in its verify and arrived callbacks.
    std::string rewardName = "柴火";
    int rewardAmount = 1000;
    // Whether a rewarded video's end card offers a watch-again video (asking
    // the ad's play-again controller). Off during play: the game pays for the
    // one video it asked for, so an offer of a second reward would be a
    // promise it never keeps. The ad test canvas turns it on to try the
    // watch-again callbacks.
    bool offerWatchAgain = false;
    // The house ad's tips: one is shown per video, in turn.
    std::vector<std::string> houseAdTips = {
        "熔炼火锅能把枯枝、兽骨炼成趁手的武器。柴火不够时，看一段广告就能添柴！",
        "每天记得签到，连续签到十五天，柴火一天比一天多。",
        "打不过的怪物别硬拼：先回营地换上更好的装备，再来挑战。",
    };
};

AdSettings& adSettings();

// Parses a --ad-fill value: "always", "never" or a rate in [0, 1]. False (and
// nothing changes) on anything else.
bool parseAdFill(const std::string& text, AdSettings& settings);

// ---------------------------------------------------------------- slots

enum class AdOrientation { Vertical = 1, Horizontal = 2 };
enum class NativeAdType { Banner = 0, Interstitial = 1 };

struct AdSlot {
    std::string codeId;
    int imageWidth = 0;
    int imageHeight = 0;
    float expressWidth = 0;   // 0 x 0: not an express (template) ad
    float expressHeight = 0;
    bool supportDeepLink = false;
    int adCount = 1;
    AdOrientation orientation = AdOrientation::Vertical;
    NativeAdType nativeAdType = NativeAdType::Banner;
    std::string userId;
    std::string mediaExtra;
};

// Error codes a failed load reports (with a Chinese message).
inline constexpr int kErrorNoFill = 20001;
inline constexpr int kErrorNotInitialised = 40000;
inline constexpr int kErrorBadSlot = 40006;  // empty code id

// ---------------------------------------------------------------- ads

class DownloadListener {
public:
    virtual ~DownloadListener() = default;
    virtual void onIdle() {}
    virtual void onDownloadActive(int64_t total, int64_t current, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void onDownloadPaused(int64_t total, int64_t current, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void onDownloadFailed(int64_t total, int64_t current, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void onDownloadFinished(int64_t total, const std::string& fileName,
                                    const std::string& appName) = 0;
    virtual void onInstalled(const std::string& fileName, const std::string& appName) = 0;
};

// What a held ad reports to the network after a client-side auction. A price
// may be NaN (the bidding field was empty or not a number).
struct BiddingReport {
    enum class Kind { Win, Loss, SetPrice } kind;
    double price = 0;
    std::optional<std::string> reason;  // loss only
    std::optional<std::string> bidder;  // loss only
};

class ClientBidding {
public:
    virtual ~ClientBidding() = default;
    virtual void win(double price) = 0;
    virtual void loss(double price, std::optional<std::string> reason,
                      std::optional<std::string> bidder) = 0;
    virtual void setPrice(double price) = 0;
};

// Base of every loaded ad. Every ad of ours supports client bidding (an ad
// that did not would return nullptr); the reports are kept for inspection.
// Bidding is a main-thread call; dispose and the shows may come from a
// worker-thread callback: what they do on screen then waits for the main
// thread's next frame.
class Ad : public ClientBidding {
public:
    ~Ad() override = default;
    ClientBidding* clientBidding() { return this; }
    void win(double price) override;
    void loss(double price, std::optional<std::string> reason,
              std::optional<std::string> bidder) override;
    void setPrice(double price) override;
    const std::vector<BiddingReport>& biddingReports() const { return reports_; }

    // Releases the ad; later shows do nothing. Safe to call twice.
    virtual void dispose() { disposed_ = true; }
    bool disposed() const { return disposed_.load(); }
    const AdSlot& slot() const { return slot_; }
    bool callbackOnMainThread() const { return callbackOnMainThread_; }

protected:
    Ad(AdSlot slot, bool callbackOnMainThread)
        : slot_(std::move(slot)), callbackOnMainThread_(callbackOnMainThread) {}

private:
    AdSlot slot_;
    bool callbackOnMainThread_;
    std::atomic<bool> disposed_{false};
    std::vector<BiddingReport> reports_;
};

// --- rewarded video

class RewardAdInteractionListener {
public:
    virtual ~RewardAdInteractionListener() = default;
    virtual void onAdShow() = 0;
    virtual void onAdVideoBarClick() = 0;
    virtual void onAdClose() = 0;
    virtual void onVideoComplete() = 0;
    virtual void onVideoSkip() = 0;
    virtual void onVideoError() = 0;
    virtual void onRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                                int rewardType, float rewardPropose) = 0;
    virtual void onRewardArrived(bool isRewardValid, int rewardType,
                                 const std::string& extraInfo) = 0;
};

// The answer to a watch-again question.
struct PlayAgainCondition {
    bool rewardDue = false;
    std::string rewardName;    // e.g. "金币"
    std::string rewardAmount;  // e.g. "2个"
};

// Asked, when a rewarded video has been watched to the end, whether another
// may follow; nextPlayAgainCount is the number the next video would have (2
// for the first watch-again). Answering with rewardDue offers the player a
// "再看一个" button on the end card; the watch-again video reports to the
// again-listener.
class RewardAdPlayAgainController {
public:
    virtual ~RewardAdPlayAgainController() = default;
    virtual void getPlayAgainCondition(int nextPlayAgainCount,
                                       std::function<void(const PlayAgainCondition&)> answer) = 0;
};

class RewardVideoAd : public Ad {
public:
    using Ad::Ad;
    virtual void setRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener>) = 0;
    virtual void setAgainRewardAdInteractionListener(
        std::shared_ptr<RewardAdInteractionListener>) = 0;
    virtual void setDownloadListener(std::shared_ptr<DownloadListener>) = 0;
    virtual void setRewardPlayAgainController(std::shared_ptr<RewardAdPlayAgainController>) = 0;
    // Puts the video overlay on screen (needs the toolkit's root). Shown
    // once: a second show, or a show after dispose, does nothing.
    virtual void showRewardVideoAd() = 0;
};

class RewardVideoAdListener {
public:
    virtual ~RewardVideoAdListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    virtual void onRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void onRewardVideoCached() = 0;
};

// --- full-screen video

class FullScreenAdInteractionListener {
public:
    virtual ~FullScreenAdInteractionListener() = default;
    virtual void onAdShow() = 0;
    virtual void onAdVideoBarClick() = 0;
    virtual void onAdClose() = 0;
    virtual void onVideoComplete() = 0;
    virtual void onVideoError() = 0;
    virtual void onSkippedVideo() = 0;
};

class FullScreenVideoAd : public Ad {
public:
    using Ad::Ad;
    virtual void setFullScreenVideoAdInteractionListener(
        std::shared_ptr<FullScreenAdInteractionListener>) = 0;
    virtual void setDownloadListener(std::shared_ptr<DownloadListener>) = 0;
    virtual void showFullScreenVideoAd() = 0;
};

class FullScreenVideoAdListener {
public:
    virtual ~FullScreenVideoAdListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    virtual void onFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) = 0;
    virtual void onFullScreenVideoCached() = 0;
};

// --- dislike (shared by native and express ads)

class DislikeCallback {
public:
    virtual ~DislikeCallback() = default;
    virtual void onCancel() = 0;
    virtual void onShow() = 0;
    virtual void onSelected(int index, const std::string& option, bool enforce) = 0;
};

// --- native (banner, interstitial)

class NativeAdInteractionListener {
public:
    virtual ~NativeAdInteractionListener() = default;
    virtual void onAdCreativeClick() = 0;
    virtual void onAdShow() = 0;
    virtual void onAdClicked() = 0;
    virtual void onAdDismiss() = 0;
    virtual void onAdRemoved() = 0;
};

class NativeAd : public Ad {
public:
    using Ad::Ad;
    virtual NativeAdType nativeAdType() const = 0;
    virtual void setNativeAdInteractionListener(std::shared_ptr<NativeAdInteractionListener>) = 0;
};

class NativeAdListener {
public:
    virtual ~NativeAdListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    // ads may be empty.
    virtual void onNativeAdLoad(std::vector<std::shared_ptr<NativeAd>> ads) = 0;
};

// --- express (banner, interstitial, feed)

class ExpressAdInteractionListener {
public:
    virtual ~ExpressAdInteractionListener() = default;
    virtual void onAdClicked() = 0;
    virtual void onAdShow() = 0;
    virtual void onAdViewRenderSucc(float width, float height) = 0;
    virtual void onAdViewRenderError(int code, const std::string& message) = 0;
    virtual void onAdClose() = 0;
    virtual void onAdRemoved() = 0;
};

class ExpressAd : public Ad {
public:
    using Ad::Ad;
    virtual void setExpressInteractionListener(std::shared_ptr<ExpressAdInteractionListener>) = 0;
    virtual void setDownloadListener(std::shared_ptr<DownloadListener>) = 0;
};

class ExpressAdListener {
public:
    virtual ~ExpressAdListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    // ads may be empty.
    virtual void onExpressAdLoad(std::vector<std::shared_ptr<ExpressAd>> ads) = 0;
};

// --- splash

inline constexpr int kInteractionTypeDownload = 4;

class SplashAdInteractionListener {
public:
    virtual ~SplashAdInteractionListener() = default;
    virtual void onAdWillShow() = 0;
    virtual void onAdDidShow() = 0;
    virtual void onAdClicked(int type) = 0;
    virtual void onAdClose(int type) = 0;
};

class SplashAd : public Ad {
public:
    using Ad::Ad;
    virtual int interactionType() const = 0;
    virtual void setSplashInteractionListener(std::shared_ptr<SplashAdInteractionListener>) = 0;
    virtual void setDownloadListener(std::shared_ptr<DownloadListener>) = 0;
};

class SplashAdListener {
public:
    virtual ~SplashAdListener() = default;
    virtual void onSplashLoadSuccess() = 0;
    virtual void onSplashLoadFail(int code, const std::string& message) = 0;
    virtual void onSplashRenderSuccess(std::shared_ptr<SplashAd> ad) = 0;
    virtual void onSplashRenderFail(int code, const std::string& message) = 0;
};

// ---------------------------------------------------------------- loader

class AdNative {
public:
    virtual ~AdNative() = default;
    // Splash and express splash (an express size set); timeoutMs bounds the load.
    virtual void loadSplashAd(const AdSlot& slot, std::shared_ptr<SplashAdListener> listener,
                              int timeoutMs, bool callbackOnMainThread) = 0;
    virtual void loadNativeAd(const AdSlot& slot, std::shared_ptr<NativeAdListener> listener,
                              bool callbackOnMainThread) = 0;
    virtual void loadExpressBannerAd(const AdSlot& slot,
                                     std::shared_ptr<ExpressAdListener> listener,
                                     bool callbackOnMainThread) = 0;
    virtual void loadExpressInterstitialAd(const AdSlot& slot,
                                           std::shared_ptr<ExpressAdListener> listener,
                                           bool callbackOnMainThread) = 0;
    virtual void loadNativeExpressAd(const AdSlot& slot,
                                     std::shared_ptr<ExpressAdListener> listener,
                                     bool callbackOnMainThread) = 0;  // express feed
    virtual void loadRewardVideoAd(const AdSlot& slot,
                                   std::shared_ptr<RewardVideoAdListener> listener,
                                   bool callbackOnMainThread) = 0;
    virtual void loadExpressRewardAd(const AdSlot& slot,
                                     std::shared_ptr<RewardVideoAdListener> listener,
                                     bool callbackOnMainThread) = 0;
    virtual void loadFullScreenVideoAd(const AdSlot& slot,
                                       std::shared_ptr<FullScreenVideoAdListener> listener,
                                       bool callbackOnMainThread) = 0;
    virtual void loadExpressFullScreenVideoAd(const AdSlot& slot,
                                              std::shared_ptr<FullScreenVideoAdListener> listener,
                                              bool callbackOnMainThread) = 0;
};

// The loader; a new one each call (a controller keeps the first).
std::shared_ptr<AdNative> createAdNative();
// What a phone SDK does before its first load; here it only logs.
void requestPermissionIfNecessary();

// ---------------------------------------------------------------- lifecycle

// Starts the network. The callback runs once, on the main thread, at the
// start of the next frame: success unless AdSettings::initFails. Loads made
// before it has run fail with kErrorNotInitialised.
void initAds(std::function<void(bool success, const std::string& message)> callback);
bool adsInitialised();

// Forgets the initialisation and any overlay, and waits for the worker
// thread's queue to drain (tests call it between cases).
void resetAds();

// Blocks until every callback queued on the worker thread has run. For tests
// and for the console, which must see a worker callback's effect in order.
void waitForAdWorker();

// The worker thread's id (starting it if needed), so a test can tell which
// thread a callback came from.
std::thread::id adWorkerThreadId();

// ---------------------------------------------------------------- video overlay

// A shown rewarded or full-screen video is a node tree the stand-in puts on
// top of the toolkit's root (gui::Root::inst()), named "advideo": a
// touchable full-screen backdrop (touches never reach the game under it) with
// the house-ad card, "advideo/countdown" (seconds left), "advideo/skip"
// (visible after skipAfterSeconds; sends skip then close), "advideo/close"
// (visible at the end; sends close) and "advideo/again" (on the end card when
// the play-again controller offered another video). Its time runs on the
// toolkit's frame timers, so the engine's clock (and the console's `wait`)
// drives it. Watching to the end sends reward verify, reward arrived and
// video complete; skipping sends skip only, never complete.
bool adVideoShowing();
// Takes a showing video down without any callback. Call it before the
// toolkit's root is reset (tests' screen reset does), which frees its nodes.
void closeAdVideo();
// Whole seconds left on the countdown (0 at the end or when none shows).
int adVideoSecondsLeft();

// ---------------------------------------------------------------- managers

// The platform-side managers a controller asks to put native, express and
// splash ads on screen. Interstitials (native, and express ones taller than
// wide) are the still house-ad card over the game with a close button
// ("advideo/close"); a splash is the card for splashSeconds, skippable at once,
// leaving by itself. Banners and feeds report their show (and render success)
// and are not drawn yet.
class NativeAdManager {
public:
    void showNativeBannerAd(NativeAd& ad, std::shared_ptr<DislikeCallback> dislike);
    void showNativeIntersititialAd(NativeAd& ad, std::shared_ptr<DislikeCallback> dislike);
    // slideIntervalMs: how often a banner changes its creative (0: never).
    void showExpressAd(ExpressAd& ad, std::shared_ptr<ExpressAdInteractionListener> listener,
                       std::shared_ptr<DislikeCallback> dislike,
                       std::shared_ptr<DownloadListener> download, int slideIntervalMs = 0);
    void destroyExpressAd(ExpressAd& ad);
    // The interval of the last express banner shown (for tests and the canvas).
    int lastSlideIntervalMs() const { return lastSlideIntervalMs_.load(); }

private:
    std::atomic<int> lastSlideIntervalMs_{0};
};

class SplashAdManager {
public:
    void showSplashAd(SplashAd& ad);
    void destroySplashView();
};

NativeAdManager& nativeAdManager();
SplashAdManager& splashAdManager();

// ---------------------------------------------------------------- slot lookup

enum class SlotType { Splash, Banner, Interstitial, Feed, RewardVideo, FullScreenVideo, Unknown };
std::string slotTypeName(SlotType type);  // e.g. "RewardVideo"

class SlotGroupListener {
public:
    virtual ~SlotGroupListener() = default;
    // Runs on the worker thread; slotId is empty for an unknown code group.
    virtual void onSlotIdFound(const std::string& slotId, SlotType type) = 0;
};

// Looks up the slot of a code group (1 splash, 2 banner, 3 interstitial,
// 4 feed, 5 rewarded video, 6 full-screen video: the codes in AdSettings).
void getSlotIdByCodeGroup(int codeGroup, std::shared_ptr<SlotGroupListener> listener);

}  // namespace tv::sdk
