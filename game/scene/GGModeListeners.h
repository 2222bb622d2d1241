#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/scene/GGMode.h"
#include "platform/sdk/ads.h"

// The ad controller's listener objects. Each keeps `example`, the GGMode it
// reports to, and writes its status line only on the main thread (the SDK may
// call from its worker thread when callbackOnMainThread is off). Whatever a
// callback changes besides the status line (keeping or forgetting an ad, the
// reward, the notice) runs on the main thread: at once when the callback is
// already there, otherwise posted to the engine's loop.

struct GGMode::Held {
    std::shared_ptr<tv::sdk::AdNative> adNative;
    std::shared_ptr<tv::sdk::RewardVideoAd> rewardAd;
    std::shared_ptr<tv::sdk::FullScreenVideoAd> fullScreenVideoAd;
    std::shared_ptr<tv::sdk::NativeAd> bannerAd;
    std::shared_ptr<tv::sdk::NativeAd> intersititialAd;
    std::shared_ptr<tv::sdk::NativeAd> feedAd;  // no load fills it
    std::shared_ptr<tv::sdk::SplashAd> splashAd;
    std::shared_ptr<tv::sdk::ExpressAd> mExpressFeedad;
    std::shared_ptr<tv::sdk::ExpressAd> mExpressBannerAd;
    std::shared_ptr<tv::sdk::ExpressAd> mExpressInterstitialAd;
    // The platform side: on a desktop the one window is the activity.
    bool activity = true;
    tv::sdk::SplashAdManager* mSplashAdManager = nullptr;
    tv::sdk::NativeAdManager* mNativeAdManager = nullptr;
    int32_t mSplashExpressWidthDp = 0;
    int32_t mSplashExpressHeightDp = 0;
    // The IntervalTime field as the last express banner load read it.
    int32_t intervalTime = 0;
    // Lives as long as the controller: work posted from a worker thread checks
    // it before touching the controller.
    std::shared_ptr<GGMode*> life;
};

// Runs fn on the main thread: now when already there, otherwise at the start
// of the next frame, and only if the controller (its life token) still exists.
void RunOnMainThread(std::weak_ptr<GGMode*> life, const char* context, std::function<void(GGMode&)> fn);

// What every listener shares: `example`, and the controller's life token, so
// a callback that arrives after the controller is gone (the SDK holds its
// listeners until their last callback) does nothing.
class GGModeListener {
public:
    explicit GGModeListener(GGMode& example) : example(&example), life_(example.held().life) {}
    GGMode* example;

protected:
    // The status line, on the main thread only and while the controller lives.
    void Status(const std::string& line) const;
    // fn on the main thread (now, or posted from the SDK's thread) while the
    // controller lives.
    void OnMain(const char* context, std::function<void(GGMode&)> fn) const;

private:
    std::weak_ptr<GGMode*> life_;
};

class RewardVideoAdListener : public tv::sdk::RewardVideoAdListener, public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onError(int code, const std::string& message) override;
    void onRewardVideoAdLoad(std::shared_ptr<tv::sdk::RewardVideoAd> ad) override;
    void onRewardVideoCached() override;
};

class RewardAdInteractionListener : public tv::sdk::RewardAdInteractionListener, public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onAdShow() override;
    void onAdVideoBarClick() override;
    void onAdClose() override;
    void onVideoComplete() override;
    void onVideoSkip() override;
    void onVideoError() override;
    void onRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName, int rewardType,
                        float rewardPropose) override;
    void onRewardArrived(bool isRewardValid, int rewardType, const std::string& extraInfo) override;
};

class RewardAgainAdInteractionListener : public tv::sdk::RewardAdInteractionListener,
                                         public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onAdShow() override;
    void onAdVideoBarClick() override;
    void onAdClose() override {}
    void onVideoComplete() override;
    void onVideoSkip() override;
    void onVideoError() override;
    void onRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName, int rewardType,
                        float rewardPropose) override;
    void onRewardArrived(bool isRewardValid, int rewardType, const std::string& extraInfo) override;
};

class RewardAdPlayAgainController : public tv::sdk::RewardAdPlayAgainController {
public:
    void getPlayAgainCondition(int nextPlayAgainCount,
                               std::function<void(const tv::sdk::PlayAgainCondition&)> answer) override;
};

class FullScreenVideoAdListener : public tv::sdk::FullScreenVideoAdListener, public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onError(int code, const std::string& message) override;
    void onFullScreenVideoAdLoad(std::shared_ptr<tv::sdk::FullScreenVideoAd> ad) override;
    void onFullScreenVideoCached() override;
};

class FullScreenAdInteractionListener : public tv::sdk::FullScreenAdInteractionListener,
                                        public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onAdShow() override;
    void onAdVideoBarClick() override;
    void onAdClose() override;
    void onVideoComplete() override;
    void onVideoError() override;
    void onSkippedVideo() override;
};

// type: 0 feed, 1 banner, 2 interstitial.
class ExpressAdListener : public tv::sdk::ExpressAdListener, public GGModeListener {
public:
    ExpressAdListener(GGMode& example, int type);
    int type;
    void onError(int code, const std::string& message) override;
    void onExpressAdLoad(std::vector<std::shared_ptr<tv::sdk::ExpressAd>> ads) override;
};

class ExpressAdInteractionListener : public tv::sdk::ExpressAdInteractionListener, public GGModeListener {
public:
    ExpressAdInteractionListener(GGMode& example, int type) : GGModeListener(example), type(type) {}
    int type;
    void onAdClicked() override;
    void onAdShow() override;
    void onAdViewRenderSucc(float width, float height) override;
    void onAdViewRenderError(int code, const std::string& message) override;
    void onAdClose() override;
    void onAdRemoved() override;
};

class ExpressAdDislikeCallback : public tv::sdk::DislikeCallback, public GGModeListener {
public:
    ExpressAdDislikeCallback(GGMode& example, int type) : GGModeListener(example), type(type) {}
    int type;
    void onCancel() override;
    void onShow() override;
    void onSelected(int index, const std::string& option, bool enforce) override;
};

// type: 0 banner, 1 interstitial.
class NativeAdListener : public tv::sdk::NativeAdListener, public GGModeListener {
public:
    NativeAdListener(GGMode& example, int type) : GGModeListener(example), type(type) {}
    int type;
    void onError(int code, const std::string& message) override;
    void onNativeAdLoad(std::vector<std::shared_ptr<tv::sdk::NativeAd>> ads) override;
};

class NativeAdInteractionListener : public tv::sdk::NativeAdInteractionListener, public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onAdCreativeClick() override;
    void onAdShow() override;
    void onAdClicked() override;
    void onAdDismiss() override;
    void onAdRemoved() override;
};

class NativeAdDislikeCallback : public tv::sdk::DislikeCallback, public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onCancel() override;
    void onShow() override;
    void onSelected(int index, const std::string& option, bool enforce) override;
};

class SplashAdListener : public tv::sdk::SplashAdListener, public GGModeListener {
public:
    static constexpr int INTERACTION_TYPE_DOWNLOAD = 4;
    SplashAdListener(GGMode& example, bool activity, tv::sdk::SplashAdManager* splashAdManager)
        : GGModeListener(example), activity(activity), splashAdManager(splashAdManager) {}
    bool activity;
    tv::sdk::SplashAdManager* splashAdManager;
    void onSplashLoadSuccess() override {}
    void onSplashLoadFail(int code, const std::string& message) override;
    void onSplashRenderSuccess(std::shared_ptr<tv::sdk::SplashAd> ad) override;
    void onSplashRenderFail(int, const std::string&) override {}
};

class SplashAdInteractionListener : public tv::sdk::SplashAdInteractionListener, public GGModeListener {
public:
    SplashAdInteractionListener(GGMode& example, bool activity, tv::sdk::SplashAdManager* splashAdManager)
        : GGModeListener(example), activity(activity), splashAdManager(splashAdManager) {}
    bool activity;
    tv::sdk::SplashAdManager* splashAdManager;
    void onAdWillShow() override;
    void onAdDidShow() override;
    void onAdClicked(int type) override;
    void onAdClose(int type) override;
    // Removes the splash view when the splash manager and the activity are known.
    void DestorySplash();
};

class GGDownloadListener : public tv::sdk::DownloadListener, public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onDownloadActive(int64_t, int64_t, const std::string&, const std::string&) override;
    void onDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) override;
    void onDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) override;
    void onDownloadFinished(int64_t, const std::string&, const std::string&) override;
    void onInstalled(const std::string&, const std::string&) override;
};

class SlotGroupListener : public tv::sdk::SlotGroupListener, public GGModeListener {
public:
    using GGModeListener::GGModeListener;
    void onSlotIdFound(const std::string& slotId, tv::sdk::SlotType type) override;
};
