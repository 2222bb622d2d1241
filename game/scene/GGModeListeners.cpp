/*
 * Turns the ad SDK's callbacks into status lines and into changes to the ads kept in GGMode::Held.
 * A load callback puts the delivered ad in its slot on the main thread and, for most formats,
 * attaches the listeners that hear that ad's later events; a close, dismiss or dislike callback
 * then finds the ad through the same slot and empties it. Rewarded and splash ads go on screen
 * from their load path, while full-screen, express and native ads are only stored here. Work
 * passed to OnMain captures copies, never the listener itself, because it may run a frame later,
 * when the listener can already be gone.
 */
#include "game/scene/GGModeListeners.h"

#include <fmt/format.h>

#include "game/ads/GGUtils.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/node_path.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace sdk = tv::sdk;

namespace {

// fmt would print a bool as "true" or "false"; the status lines use the capitalised words.
const char* flag(bool value) { return value ? "True" : "False"; }

// Shared by the first video and the watch-again video so both report in one layout: (true, 3,
// "coin", 0, 1.5) gives "verify:True amount:3 name:coin rewardType:0 rewardPropose:1.5".
std::string verifyParts(bool rewardVerify, int rewardAmount, const std::string& rewardName, int rewardType,
                        float rewardPropose) {
    return fmt::format("verify:{} amount:{} name:{} rewardType:{} rewardPropose:{}", flag(rewardVerify),
                       rewardAmount, rewardName, rewardType, rewardPropose);
}

// The validity flag is printed under the same "verify:" label that verifyParts uses.
std::string arrivedParts(bool isRewardValid, int rewardType, const std::string& extraInfo) {
    return fmt::format("verify:{} rewardType:{} extraInfo:{}", flag(isRewardValid), rewardType, extraInfo);
}

}  // namespace

// ------------------------------------------------------------------ rewarded video

void RewardVideoAdListener::onError(int, const std::string& message) {
    // Only the message reaches the line; the numeric code is dropped. The rewardAd slot is not
    // touched, so an ad kept from an earlier load stays there.
    Status("OnRewardError: " + message);
    // The notice is a toolkit object: shown from the main thread only.
    OnMain("rewarded video load failure", [](GGMode&) {
        TextPanelMgr::Show("没有合适的广告请重新点击");
    });
}

void RewardVideoAdListener::onRewardVideoAdLoad(std::shared_ptr<sdk::RewardVideoAd> ad) {
    Status("OnRewardVideoAdLoad");
    // The lambda holds its own shared_ptr, so the ad survives until the posted work runs even if
    // the SDK lets go of it after this callback.
    OnMain("rewarded video loaded", [ad](GGMode& mode) {
        ad->setRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(mode));
        ad->setAgainRewardAdInteractionListener(std::make_shared<RewardAgainAdInteractionListener>(mode));
        ad->setDownloadListener(std::make_shared<GGDownloadListener>(mode));
        // Takes no controller, unlike the listeners above, because it writes only GGMode's
        // class-wide counter.
        ad->setRewardPlayAgainController(std::make_shared<RewardAdPlayAgainController>());
        mode.held().rewardAd = ad;
        // Comes last on purpose: the listeners must be attached before the first show event, and
        // the slot must be filled for onAdClose to find the ad to dispose.
        ad->showRewardVideoAd();
    });
}

void RewardVideoAdListener::onRewardVideoCached() { Status("OnRewardVideoCached"); }

void RewardAdInteractionListener::onAdShow() { Status("rewardVideoAd show"); }
void RewardAdInteractionListener::onAdVideoBarClick() { Status("rewardVideoAd bar click"); }
void RewardAdInteractionListener::onVideoSkip() { Status("rewardVideoAd skip"); }
void RewardAdInteractionListener::onVideoError() { Status("rewardVideoAd error"); }

void RewardAdInteractionListener::onAdClose() {
    Status("rewardVideoAd close");
    OnMain("rewarded video closed", [](GGMode& mode) {
        // A reference to the slot, so reset() empties the slot itself. The null test makes a
        // second close, or a close after the ad was already released, do nothing. dispose() has to
        // run first, while the pointer is still there.
        auto& ad = mode.held().rewardAd;
        if (ad) {
            ad->dispose();
            ad.reset();
        }
    });
}

void RewardAdInteractionListener::onVideoComplete() {
    Status("rewardVideoAd complete");
    // The store, the player and the bus are main-thread objects.
    OnMain("rewarded video completed", [](GGMode&) { GGUtils::VideoCompleted(); });
}

// Reports only. The game's reward starts from onVideoComplete, so the values received here change
// nothing in the controller.
void RewardAdInteractionListener::onRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                                                 int rewardType, float rewardPropose) {
    Status(verifyParts(rewardVerify, rewardAmount, rewardName, rewardType, rewardPropose));
}

void RewardAdInteractionListener::onRewardArrived(bool isRewardValid, int rewardType, const std::string& extraInfo) {
    const bool onMain = GGMode::OnMainThread();
    Status("OnRewardArrived " + arrivedParts(isRewardValid, rewardType, extraInfo) +
                       fmt::format(" on main thread: {0}", flag(onMain)));
}

namespace {
// Puts the number of the watch-again video now playing in front of the event text. The callers'
// texts start with a space, so a count of 2 with the show event gives "Callback --> 第 2 次再看
// rewardPlayAgain show".
std::string againLine(const char* what) {
    return fmt::format("Callback --> 第 {}{}", GGMode::mNowPlayAgainCount.load(), what);
}
}  // namespace

void RewardAgainAdInteractionListener::onAdShow() {
    // The watch-again video now playing is the one the SDK last asked about.
    GGMode::mNowPlayAgainCount = GGMode::mNextPlayAgainCount.load();
    // Must follow the copy above, since againLine reads mNowPlayAgainCount. The later lines of
    // this video carry the same number, because only a show event in this class moves it on.
    Status(againLine(" 次再看 rewardPlayAgain show"));
}
void RewardAgainAdInteractionListener::onAdVideoBarClick() {
    Status(againLine(" 次再看 rewardPlayAgain bar click"));
}
void RewardAgainAdInteractionListener::onVideoSkip() {
    Status(againLine(" 次再看 rewardPlayAgain has OnVideoSkip"));
}
void RewardAgainAdInteractionListener::onVideoComplete() {
    // A watch-again video pays nothing in this game: only the line.
    Status(againLine(" 次再看 rewardPlayAgain complete"));
}
void RewardAgainAdInteractionListener::onVideoError() {
    Status(againLine(" 次再看 rewardPlayAgain error"));
}
void RewardAgainAdInteractionListener::onRewardVerify(bool rewardVerify, int rewardAmount,
                                                      const std::string& rewardName, int rewardType,
                                                      float rewardPropose) {
    Status("again " + verifyParts(rewardVerify, rewardAmount, rewardName, rewardType, rewardPropose) +
                       fmt::format(" nowPlayAgainCount: {}", GGMode::mNowPlayAgainCount.load()));
}
void RewardAgainAdInteractionListener::onRewardArrived(bool isRewardValid, int rewardType,
                                                       const std::string& extraInfo) {
    Status("again OnRewardArrived " + arrivedParts(isRewardValid, rewardType, extraInfo));
}

void RewardAdPlayAgainController::getPlayAgainCondition(
    int nextPlayAgainCount, std::function<void(const sdk::PlayAgainCondition&)> answer) {
    // Stored before answering, so that a show event set off by the answer already finds the new
    // number. RewardAgainAdInteractionListener::onAdShow copies it from here.
    GGMode::mNextPlayAgainCount = nextPlayAgainCount;
    // The answer is given within the call, and its first field is true whatever the count. The
    // last text grows with the count: 2 gives "2个".
    answer({true, "金币", std::to_string(nextPlayAgainCount) + "个"});
}

// ------------------------------------------------------------------ full-screen video

void FullScreenVideoAdListener::onError(int, const std::string& message) {
    // With the switch off this error leaves no line at all, whichever thread the call arrives on.
    // The other callbacks leave the thread question to Status.
    if (GGMode::callbackOnMainThread)
        Status("OnFullScreenError: " + message);
}

void FullScreenVideoAdListener::onFullScreenVideoAdLoad(std::shared_ptr<sdk::FullScreenVideoAd> ad) {
    Status("OnFullScreenAdLoad");
    // Unlike the rewarded video, the ad is prepared and kept but not shown here; it waits in its
    // slot for a separate show call.
    OnMain("full-screen video loaded", [ad](GGMode& mode) {
        ad->setFullScreenVideoAdInteractionListener(std::make_shared<FullScreenAdInteractionListener>(mode));
        ad->setDownloadListener(std::make_shared<GGDownloadListener>(mode));
        mode.held().fullScreenVideoAd = ad;
    });
}

void FullScreenVideoAdListener::onFullScreenVideoCached() { Status("OnFullScreenVideoCached"); }

void FullScreenAdInteractionListener::onAdShow() { Status("fullScreenVideoAd show"); }
void FullScreenAdInteractionListener::onAdVideoBarClick() { Status("fullScreenVideoAd bar click"); }
void FullScreenAdInteractionListener::onVideoComplete() { Status("fullScreenVideoAd complete"); }
void FullScreenAdInteractionListener::onVideoError() { Status("fullScreenVideoAd OnVideoError"); }
void FullScreenAdInteractionListener::onSkippedVideo() { Status("fullScreenVideoAd skipped"); }
void FullScreenAdInteractionListener::onAdClose() {
    Status("fullScreenVideoAd close");
    OnMain("full-screen video closed", [](GGMode& mode) {
        // Same pattern as the rewarded close: dispose through the slot, then empty it, and do
        // nothing when it is already empty.
        auto& ad = mode.held().fullScreenVideoAd;
        if (ad) {
            ad->dispose();
            ad.reset();
        }
    });
}

// ------------------------------------------------------------------ express

ExpressAdListener::ExpressAdListener(GGMode& example, int type) : GGModeListener(example), type(type) {
    // `example` here is the constructor's reference parameter, which hides the inherited pointer
    // of the same name. The line goes straight to the controller, which must be alive to be passed
    // in.
    example.SetStatus("ExpressAdListener");
}

void ExpressAdListener::onError(int, const std::string&) { Status("onExpressAdError"); }

void ExpressAdListener::onExpressAdLoad(std::vector<std::shared_ptr<sdk::ExpressAd>> ads) {
    Status("OnExpressAdLoad");
    // The status line above is written even for an empty list, but front() on an empty vector is
    // undefined, so the work stops here.
    if (ads.empty())
        return;
    // Only the first ad of the list is kept. `type` is copied by name so that the lambda does not
    // capture `this`.
    OnMain("express ad loaded", [ad = ads.front(), type = type](GGMode& mode) {
        auto& held = mode.held();
        // Only the feed ad gets its interaction and download listeners at load; banner and
        // interstitial ads are just stored. With another type the ad is not kept, and this
        // reference to it goes away with the lambda.
        switch (type) {
        case 0:
            held.mExpressFeedad = ad;
            ad->setExpressInteractionListener(std::make_shared<ExpressAdInteractionListener>(mode, 0));
            ad->setDownloadListener(std::make_shared<GGDownloadListener>(mode));
            break;
        case 1: held.mExpressBannerAd = ad; break;
        case 2: held.mExpressInterstitialAd = ad; break;
        default: break;
        }
    });
}

// The number at the end tells the formats apart, as they share this class: a click on the feed ad
// gives "OnAdClicked:0".
void ExpressAdInteractionListener::onAdClicked() { Status(fmt::format("OnAdClicked:{}", type)); }
void ExpressAdInteractionListener::onAdShow() { Status(fmt::format("OnAdShow:{}", type)); }
void ExpressAdInteractionListener::onAdViewRenderSucc(float, float) {
    Status(fmt::format("OnAdViewRenderSucc:{}", type));
}
void ExpressAdInteractionListener::onAdViewRenderError(int, const std::string& message) {
    // The message comes before the type here: "timeout" on a banner gives
    // "OnAdViewRenderError:timeout:1".
    Status(fmt::format("OnAdViewRenderError:{}:{}", message, type));
}
// Reports only; the slot keeps its ad. The release happens in
// ExpressAdDislikeCallback::onSelected.
void ExpressAdInteractionListener::onAdClose() { Status(fmt::format("OnAdClose:{}", type)); }
void ExpressAdInteractionListener::onAdRemoved() { Status(fmt::format("onAdRemoved:{}", type)); }

void ExpressAdDislikeCallback::onCancel() {
    Status(fmt::format("ExpressAdDislikeCallback cancle:{}", type));
}
void ExpressAdDislikeCallback::onShow() { Status(fmt::format("ExpressAdDislikeCallback OnShow:{}", type)); }
void ExpressAdDislikeCallback::onSelected(int, const std::string&, bool) {
    Status(fmt::format("ExpressAdDislikeCallback OnSelected:{}", type));
    OnMain("express ad disliked", [type = type](GGMode& mode) {
        auto& held = mode.held();
        // Points at the slot rather than copying the shared_ptr, so the reset below empties the
        // controller's own slot. Type 2, the interstitial, gives null, and choosing a dislike
        // reason for it changes nothing but the status line.
        auto* ad = type == 1 ? &held.mExpressBannerAd : type == 0 ? &held.mExpressFeedad : nullptr;
        if (ad && *ad) {
            // The manager needs the ad object itself, so this has to come before the reset: the
            // first star reaches the slot, the second the ad.
            sdk::nativeAdManager().destroyExpressAd(**ad);
            ad->reset();
        }
    });
}

// ------------------------------------------------------------------ native

void NativeAdListener::onError(int, const std::string& message) { Status("OnNativeAdError: " + message); }

void NativeAdListener::onNativeAdLoad(std::vector<std::shared_ptr<sdk::NativeAd>> ads) {
    if (ads.empty())
        return Status("OnNativeAdLoad ads array is null ");
    // Only the first ad is used, and the empty list has been ruled out above, so front() is valid.
    OnMain("native ad loaded", [ad = ads.front(), type = type](GGMode& mode) {
        if (type == 0)
            mode.held().bannerAd = ad;
        else if (type == 1)
            mode.held().intersititialAd = ad;
        // Attached whatever the type, so an ad of a type other than 0 or 1 still gets a listener
        // although no slot keeps it.
        ad->setNativeAdInteractionListener(std::make_shared<NativeAdInteractionListener>(mode));
    });
    // When the callback is already on the main thread, the ad is stored by the time this line
    // appears. From a worker thread the storing has only been posted.
    Status("OnNativeAdLoad");
}

void NativeAdInteractionListener::onAdCreativeClick() { Status("NativeAd creative click"); }
void NativeAdInteractionListener::onAdShow() { Status("NativeAd show"); }
void NativeAdInteractionListener::onAdClicked() { Status("NativeAd click"); }
void NativeAdInteractionListener::onAdRemoved() { Status("NativeAd onAdRemoved"); }
void NativeAdInteractionListener::onAdDismiss() {
    Status("NativeAd close");
    OnMain("native ad dismissed", [](GGMode& mode) {
        auto& held = mode.held();
        // The listener carries no type and cannot tell which native ad was dismissed, so it clears
        // the three native slots together: dismissing a banner also disposes an interstitial still
        // waiting to be shown. The list holds pointers to the slots so that reset() acts on the
        // controller's own.
        for (auto* ad : {&held.feedAd, &held.bannerAd, &held.intersititialAd}) {
            if (*ad) {
                (*ad)->dispose();
                ad->reset();
            }
        }
    });
}

void NativeAdDislikeCallback::onCancel() { Status("native ad dislike OnCancel"); }
void NativeAdDislikeCallback::onShow() { Status("native ad OnShow:"); }
// Unlike the express dislike callback, a choice here only writes a line and leaves the held native
// ads alone.
void NativeAdDislikeCallback::onSelected(int, const std::string&, bool) { Status("native ad OnSelected:"); }

// ------------------------------------------------------------------ splash

void SplashAdListener::onSplashLoadFail(int code, const std::string& message) {
    Status(fmt::format("OnSplashLoadFail:{}:{}", code, message));
    // The failed load brings no ad with it; what is released here is a splash ad still held from
    // an earlier load.
    OnMain("splash load failed", [](GGMode& mode) {
        auto& ad = mode.held().splashAd;
        if (ad) {
            ad->dispose();
            ad.reset();
        }
    });
}

void SplashAdListener::onSplashRenderSuccess(std::shared_ptr<sdk::SplashAd> ad) {
    Status("OnRenderSuccess");
    // The members are copied into the lambda under their own names, so it does not depend on this
    // listener. The manager is a raw pointer and must outlive the posted work.
    OnMain("splash rendered",
                    [ad, activity = activity, manager = splashAdManager](GGMode& mode) {
                        mode.held().splashAd = ad;
                        ad->setSplashInteractionListener(
                            std::make_shared<SplashAdInteractionListener>(mode, activity, manager));
                        // The download listener is attached only when the ad reports the download
                        // interaction type.
                        if (ad->interactionType() == INTERACTION_TYPE_DOWNLOAD)
                            ad->setDownloadListener(std::make_shared<GGDownloadListener>(mode));
                        // Without a manager or an activity the ad stays in its slot with its
                        // listener attached but is not shown. The listener is set before the show
                        // call so that the first show events reach it.
                        if (manager && activity) {
                            mode.SetStatus("Splash OnLoad");
                            manager->showSplashAd(*ad);
                        }
                    });
}

void SplashAdInteractionListener::onAdWillShow() { Status("Splash OnAdWillShow"); }
void SplashAdInteractionListener::onAdDidShow() { Status("Splash OnAdDidShow"); }

void SplashAdInteractionListener::onAdClicked(int type) {
    Status("Splash OnAdClicked");
    // A click of the download type leaves the splash up; a click of another type removes it at
    // once, without waiting for onAdClose.
    if (type != SplashAdListener::INTERACTION_TYPE_DOWNLOAD)
        DestorySplash();
}

void SplashAdInteractionListener::onAdClose(int) {
    Status("Splash OnAdClose");
    DestorySplash();
}

// Shared by the click and close callbacks. It removes only the view: the ad object stays in
// held().splashAd.
void SplashAdInteractionListener::DestorySplash() {
    if (!splashAdManager || !activity)
        return;
    OnMain("splash view removed", [manager = splashAdManager](GGMode& mode) {
        mode.SetStatus("Splash destorySplashView");
        manager->destroySplashView();
    });
}

// ------------------------------------------------------------------ downloads and slots

void GGDownloadListener::onDownloadActive(int64_t, int64_t, const std::string&, const std::string&) {
    // One listener class serves rewarded, full-screen, express feed and splash ads, so these lines
    // do not say which ad is downloading. The byte counts and names passed in are not used.
    Status("下载中，点击下载区域暂停");
}
void GGDownloadListener::onDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) {
    Status("下载暂停，点击下载区域继续");
}
void GGDownloadListener::onDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) {
    Status("下载失败，点击下载区域重新下载");
}
void GGDownloadListener::onDownloadFinished(int64_t, const std::string&, const std::string&) {
    Status("下载完成");
}
void GGDownloadListener::onInstalled(const std::string&, const std::string&) {
    Status("安装完成，点击下载区域打开");
}

void SlotGroupListener::onSlotIdFound(const std::string& slotId, sdk::SlotType type) {
    // Always on the SDK's thread: the label is written on the main thread.
    std::string text = slotId + "\n" + sdk::slotTypeName(type);
    // `text` is captured by value because slotId is only a reference, which need not outlive the
    // callback.
    OnMain("slot lookup answered", [text](GGMode&) {
        // Checked when the work runs rather than when it is posted, since the toolkit's root may
        // be gone by then.
        if (!tv::gui::Root::exists())
            return;
        // Looks up Canvas/Container/ABSlotPannel/SlotIdText afresh for each answer, so no label
        // pointer is kept between callbacks. CanvasRoot is wrapped in std::string because two C
        // strings cannot be joined with +.
        const auto walk = tv::gui::walkPath(tv::gui::Root::inst(),
                                            std::string(GGMode::CanvasRoot) + "/ABSlotPannel/SlotIdText");
        // If the path is not found, or its end is not a text field, the answer is dropped without
        // a status line.
        if (walk.reached())
            if (auto* label = walk.node->asTextField())
                label->setText(text);
    });
}
