/*
 * Turns the ad SDK's callbacks into status lines on GGMode and into changes to the ads it holds. A
 * load listener receives an ad, attaches the listeners that follow its showing and stores it in
 * the matching slot of GGMode::Held; a later close, dismiss or dislike callback releases that
 * slot. Rewarded and splash ads are also shown from here once they arrive, while the other formats
 * are only kept. Work passed to RunOnMainThread captures values, not the listener itself, because
 * it may run a frame later, when the listener may already be gone. The watch-again callbacks share
 * two class-wide counters on GGMode: the controller's answer sets one, and the next show copies it
 * to the other.
 */
#include "game/ads/GGModeListeners.h"

#include <fmt/format.h>

#include "game/ads/GGUtils.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/node_path.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace sdk = tv::sdk;

namespace {

// Gives the capitalised words for the status lines; fmt would print a bool as true or false.
const char* flag(bool value) { return value ? "True" : "False"; }

// Shared by the first video and the watch-again video, so both lines keep the same wording; the
// watch-again caller adds its own prefix and count. With true and an amount of 3 the text starts
// "verify:True amount:3".
std::string verifyParts(bool rewardVerify, int rewardAmount, const std::string& rewardName, int rewardType,
                        float rewardPropose) {
    return fmt::format("verify:{} amount:{} name:{} rewardType:{} rewardPropose:{}", flag(rewardVerify),
                       rewardAmount, rewardName, rewardType, rewardPropose);
}

std::string arrivedParts(bool isRewardValid, int rewardType, const std::string& extraInfo) {
    return fmt::format("verify:{} rewardType:{} extraInfo:{}", flag(isRewardValid), rewardType, extraInfo);
}

}  // namespace

// ------------------------------------------------------------------ rewarded video

void RewardVideoAdListener::onError(int, const std::string& message) {
    example->SetStatus("OnRewardError: " + message);
    // The notice is a toolkit object: shown from the main thread only.
    RunOnMainThread(*example, "rewarded video load failure", [](GGMode&) {
        TextPanelMgr::Show("没有合适的广告请重新点击");
    });
}

// Attaches all four listeners before showing, so that no callback of the showing is missed. The
// lambda holds the ad by shared_ptr, which keeps it alive until the posted work has run.
void RewardVideoAdListener::onRewardVideoAdLoad(std::shared_ptr<sdk::RewardVideoAd> ad) {
    example->SetStatus("OnRewardVideoAdLoad");
    RunOnMainThread(*example, "rewarded video loaded", [ad](GGMode& mode) {
        ad->setRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(mode));
        ad->setAgainRewardAdInteractionListener(std::make_shared<RewardAgainAdInteractionListener>(mode));
        ad->setDownloadListener(std::make_shared<GGDownloadListener>(mode));
        ad->setRewardPlayAgainController(std::make_shared<RewardAdPlayAgainController>());
        // Must come before the show: onAdClose finds the ad to dispose through this slot.
        mode.held().rewardAd = ad;
        ad->showRewardVideoAd();
    });
}

void RewardVideoAdListener::onRewardVideoCached() { example->SetStatus("OnRewardVideoCached"); }

void RewardAdInteractionListener::onAdShow() { example->SetStatus("rewardVideoAd show"); }
void RewardAdInteractionListener::onAdVideoBarClick() { example->SetStatus("rewardVideoAd bar click"); }
void RewardAdInteractionListener::onVideoSkip() { example->SetStatus("rewardVideoAd skip"); }
void RewardAdInteractionListener::onVideoError() { example->SetStatus("rewardVideoAd error"); }

// Releases the ad that onRewardVideoAdLoad stored. When the slot is already empty, for example on
// a second close, only the status line is written.
void RewardAdInteractionListener::onAdClose() {
    example->SetStatus("rewardVideoAd close");
    RunOnMainThread(*example, "rewarded video closed", [](GGMode& mode) {
        // A reference to the controller's own slot; with a copy, the reset below would leave the
        // slot filled with a disposed ad.
        auto& ad = mode.held().rewardAd;
        if (ad) {
            ad->dispose();
            ad.reset();
        }
    });
}

// The one callback here that leads to a payout. It does not wait for onRewardVerify or
// onRewardArrived, which only report their values on the status line.
void RewardAdInteractionListener::onVideoComplete() {
    example->SetStatus("rewardVideoAd complete");
    // The store, the player and the bus are main-thread objects.
    RunOnMainThread(*example, "rewarded video completed", [](GGMode&) { GGUtils::VideoCompleted(); });
}

void RewardAdInteractionListener::onRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                                                 int rewardType, float rewardPropose) {
    example->SetStatus(verifyParts(rewardVerify, rewardAmount, rewardName, rewardType, rewardPropose));
}

void RewardAdInteractionListener::onRewardArrived(bool isRewardValid, int rewardType, const std::string& extraInfo) {
    // Taken in the callback itself, so the line tells which thread the SDK called on.
    const bool onMain = GGMode::OnMainThread();
    example->SetStatus("OnRewardArrived " + arrivedParts(isRewardValid, rewardType, extraInfo) +
                       fmt::format(" on main thread: {0}", flag(onMain)));
}

namespace {
// Builds the line from the count of the video now playing. The text passed in brings its own
// leading space: with a count of 2 and the show text, the result reads "Callback --> 第 2 次再看
// rewardPlayAgain show".
std::string againLine(const char* what) {
    return fmt::format("Callback --> 第 {}{}", GGMode::mNowPlayAgainCount.load(), what);
}
}  // namespace

// Moves the count on before the line is built, so the show line and the later ones of the same
// video carry the same number. If the SDK asked about video 2, this sets the current count to 2,
// and it stays there until the next show even if the SDK asks about video 3 meanwhile.
void RewardAgainAdInteractionListener::onAdShow() {
    // The watch-again video now playing is the one the SDK last asked about.
    GGMode::mNowPlayAgainCount = GGMode::mNextPlayAgainCount.load();
    example->SetStatus(againLine(" 次再看 rewardPlayAgain show"));
}
void RewardAgainAdInteractionListener::onAdVideoBarClick() {
    example->SetStatus(againLine(" 次再看 rewardPlayAgain bar click"));
}
void RewardAgainAdInteractionListener::onVideoSkip() {
    example->SetStatus(againLine(" 次再看 rewardPlayAgain has OnVideoSkip"));
}
void RewardAgainAdInteractionListener::onVideoComplete() {
    // A watch-again video pays nothing in this game: only the line.
    example->SetStatus(againLine(" 次再看 rewardPlayAgain complete"));
}
void RewardAgainAdInteractionListener::onVideoError() {
    example->SetStatus(againLine(" 次再看 rewardPlayAgain error"));
}
void RewardAgainAdInteractionListener::onRewardVerify(bool rewardVerify, int rewardAmount,
                                                      const std::string& rewardName, int rewardType,
                                                      float rewardPropose) {
    example->SetStatus("again " + verifyParts(rewardVerify, rewardAmount, rewardName, rewardType, rewardPropose) +
                       fmt::format(" nowPlayAgainCount: {}", GGMode::mNowPlayAgainCount.load()));
}
void RewardAgainAdInteractionListener::onRewardArrived(bool isRewardValid, int rewardType,
                                                       const std::string& extraInfo) {
    example->SetStatus("again OnRewardArrived " + arrivedParts(isRewardValid, rewardType, extraInfo));
}

// Answers the SDK's question on whether another video may be watched: always yes, with the reward
// text made from the count. For a count of 2 the amount reads "2个". The answer is given within the
// call, on whichever thread the SDK asked from.
void RewardAdPlayAgainController::getPlayAgainCondition(
    int nextPlayAgainCount, std::function<void(const sdk::PlayAgainCondition&)> answer) {
    // Stored before answering, so the count is in place if the answer leads straight to the next
    // show.
    GGMode::mNextPlayAgainCount = nextPlayAgainCount;
    answer({true, "金币", std::to_string(nextPlayAgainCount) + "个"});
}

// ------------------------------------------------------------------ full-screen video

void FullScreenVideoAdListener::onError(int, const std::string& message) {
    // Unlike the rewarded load's failure, this one is reported only while callbacks are set to
    // arrive on the main thread; with the setting off, SetStatus is not called at all.
    if (GGMode::callbackOnMainThread)
        example->SetStatus("OnFullScreenError: " + message);
}

// Keeps the ad without showing it; the listeners are attached now, so they are in place whenever
// the show comes.
void FullScreenVideoAdListener::onFullScreenVideoAdLoad(std::shared_ptr<sdk::FullScreenVideoAd> ad) {
    example->SetStatus("OnFullScreenAdLoad");
    RunOnMainThread(*example, "full-screen video loaded", [ad](GGMode& mode) {
        ad->setFullScreenVideoAdInteractionListener(std::make_shared<FullScreenAdInteractionListener>(mode));
        ad->setDownloadListener(std::make_shared<GGDownloadListener>(mode));
        mode.held().fullScreenVideoAd = ad;
    });
}

void FullScreenVideoAdListener::onFullScreenVideoCached() { example->SetStatus("OnFullScreenVideoCached"); }

void FullScreenAdInteractionListener::onAdShow() { example->SetStatus("fullScreenVideoAd show"); }
void FullScreenAdInteractionListener::onAdVideoBarClick() { example->SetStatus("fullScreenVideoAd bar click"); }
void FullScreenAdInteractionListener::onVideoComplete() { example->SetStatus("fullScreenVideoAd complete"); }
void FullScreenAdInteractionListener::onVideoError() { example->SetStatus("fullScreenVideoAd OnVideoError"); }
void FullScreenAdInteractionListener::onSkippedVideo() { example->SetStatus("fullScreenVideoAd skipped"); }
// Disposes the ad before letting go of it, since after the reset the slot no longer leads to it.
// An empty slot is left alone.
void FullScreenAdInteractionListener::onAdClose() {
    example->SetStatus("fullScreenVideoAd close");
    RunOnMainThread(*example, "full-screen video closed", [](GGMode& mode) {
        auto& ad = mode.held().fullScreenVideoAd;
        if (ad) {
            ad->dispose();
            ad.reset();
        }
    });
}

// ------------------------------------------------------------------ express

ExpressAdListener::ExpressAdListener(GGMode& example, int type) : GGModeListener(example), type(type) {
    // This is the constructor's reference parameter, which hides the member pointer of the same
    // name, hence the dot. Creating the listener thus already replaces the status line, before any
    // load has answered.
    example.SetStatus("ExpressAdListener");
}

void ExpressAdListener::onError(int, const std::string&) { example->SetStatus("onExpressAdError"); }

// Only the first ad of the batch is kept. An empty batch still writes the load line but leaves the
// slots as they were.
void ExpressAdListener::onExpressAdLoad(std::vector<std::shared_ptr<sdk::ExpressAd>> ads) {
    example->SetStatus("OnExpressAdLoad");
    if (ads.empty())
        return;
    RunOnMainThread(*example, "express ad loaded", [ad = ads.front(), type = type](GGMode& mode) {
        auto& held = mode.held();
        // The type given at the load picks the slot. Only the feed ad (0) gets its listeners here;
        // banner (1) and interstitial (2) are just stored, and any other type is dropped.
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

void ExpressAdInteractionListener::onAdClicked() { example->SetStatus(fmt::format("OnAdClicked:{}", type)); }
void ExpressAdInteractionListener::onAdShow() { example->SetStatus(fmt::format("OnAdShow:{}", type)); }
void ExpressAdInteractionListener::onAdViewRenderSucc(float, float) {
    example->SetStatus(fmt::format("OnAdViewRenderSucc:{}", type));
}
void ExpressAdInteractionListener::onAdViewRenderError(int, const std::string& message) {
    example->SetStatus(fmt::format("OnAdViewRenderError:{}:{}", message, type));
}
void ExpressAdInteractionListener::onAdClose() { example->SetStatus(fmt::format("OnAdClose:{}", type)); }
void ExpressAdInteractionListener::onAdRemoved() { example->SetStatus(fmt::format("onAdRemoved:{}", type)); }

void ExpressAdDislikeCallback::onCancel() {
    example->SetStatus(fmt::format("ExpressAdDislikeCallback cancle:{}", type));
}
void ExpressAdDislikeCallback::onShow() { example->SetStatus(fmt::format("ExpressAdDislikeCallback OnShow:{}", type)); }
// Choosing a dislike reason removes the ad for the feed and the banner. For other types, the
// interstitial's 2 included, only the status line changes.
void ExpressAdDislikeCallback::onSelected(int, const std::string&, bool) {
    example->SetStatus(fmt::format("ExpressAdDislikeCallback OnSelected:{}", type));
    RunOnMainThread(*example, "express ad disliked", [type = type](GGMode& mode) {
        auto& held = mode.held();
        // Points at the slot rather than at the ad, so that the reset empties the controller's own
        // field; null means there is no slot to clear for this type.
        auto* ad = type == 1 ? &held.mExpressBannerAd : type == 0 ? &held.mExpressFeedad : nullptr;
        if (ad && *ad) {
            // Destroyed through the manager while the slot still holds the ad; resetting first
            // would leave nothing to pass.
            sdk::nativeAdManager().destroyExpressAd(**ad);
            ad->reset();
        }
    });
}

// ------------------------------------------------------------------ native

void NativeAdListener::onError(int, const std::string& message) { example->SetStatus("OnNativeAdError: " + message); }

// Keeps the first ad under the type given at the load. The empty check must stay ahead of
// ads.front(), which is undefined on an empty vector.
void NativeAdListener::onNativeAdLoad(std::vector<std::shared_ptr<sdk::NativeAd>> ads) {
    if (ads.empty())
        return example->SetStatus("OnNativeAdLoad ads array is null ");
    RunOnMainThread(*example, "native ad loaded", [ad = ads.front(), type = type](GGMode& mode) {
        if (type == 0)
            mode.held().bannerAd = ad;
        else if (type == 1)
            mode.held().intersititialAd = ad;
        // Attached whatever the type is, so an ad of a type other than 0 or 1 is not kept but
        // still gets the listener.
        ad->setNativeAdInteractionListener(std::make_shared<NativeAdInteractionListener>(mode));
    });
    example->SetStatus("OnNativeAdLoad");
}

void NativeAdInteractionListener::onAdCreativeClick() { example->SetStatus("NativeAd creative click"); }
void NativeAdInteractionListener::onAdShow() { example->SetStatus("NativeAd show"); }
void NativeAdInteractionListener::onAdClicked() { example->SetStatus("NativeAd click"); }
void NativeAdInteractionListener::onAdRemoved() { example->SetStatus("NativeAd onAdRemoved"); }
// The listener does not know which native format it belongs to, so a dismissal releases all three
// native slots: closing the banner also drops an interstitial that was loaded and waiting.
void NativeAdInteractionListener::onAdDismiss() {
    example->SetStatus("NativeAd close");
    RunOnMainThread(*example, "native ad dismissed", [](GGMode& mode) {
        auto& held = mode.held();
        for (auto* ad : {&held.feedAd, &held.bannerAd, &held.intersititialAd}) {
            if (*ad) {
                (*ad)->dispose();
                // Here ad is a pointer to the slot, so this empties the shared_ptr itself, while
                // the dispose above goes through it to the ad.
                ad->reset();
            }
        }
    });
}

void NativeAdDislikeCallback::onCancel() { example->SetStatus("native ad dislike OnCancel"); }
void NativeAdDislikeCallback::onShow() { example->SetStatus("native ad OnShow:"); }
void NativeAdDislikeCallback::onSelected(int, const std::string&, bool) { example->SetStatus("native ad OnSelected:"); }

// ------------------------------------------------------------------ splash

void SplashAdListener::onSplashLoadFail(int code, const std::string& message) {
    example->SetStatus(fmt::format("OnSplashLoadFail:{}:{}", code, message));
    RunOnMainThread(*example, "splash load failed", [](GGMode& mode) {
        auto& ad = mode.held().splashAd;
        if (ad) {
            ad->dispose();
            ad.reset();
        }
    });
}

// Keeps the splash and shows it in the same step. The activity flag and the manager pointer are
// copied into the lambda and handed on to the interaction listener, which needs both to remove the
// view later.
void SplashAdListener::onSplashRenderSuccess(std::shared_ptr<sdk::SplashAd> ad) {
    example->SetStatus("OnRenderSuccess");
    RunOnMainThread(*example, "splash rendered",
                    [ad, activity = activity, manager = splashAdManager](GGMode& mode) {
                        mode.held().splashAd = ad;
                        ad->setSplashInteractionListener(
                            std::make_shared<SplashAdInteractionListener>(mode, activity, manager));
                        // The download listener is attached only for ads whose interaction type is
                        // a download, which is type 4.
                        if (ad->interactionType() == INTERACTION_TYPE_DOWNLOAD)
                            ad->setDownloadListener(std::make_shared<GGDownloadListener>(mode));
                        // Without a manager or an activity the ad stays held, with its listeners
                        // attached, but is not shown.
                        if (manager && activity) {
                            mode.SetStatus("Splash OnLoad");
                            manager->showSplashAd(*ad);
                        }
                    });
}

void SplashAdInteractionListener::onAdWillShow() { example->SetStatus("Splash OnAdWillShow"); }
void SplashAdInteractionListener::onAdDidShow() { example->SetStatus("Splash OnAdDidShow"); }

void SplashAdInteractionListener::onAdClicked(int type) {
    example->SetStatus("Splash OnAdClicked");
    // A tap that starts a download leaves the splash on screen; any other tap removes it at once,
    // without waiting for onAdClose.
    if (type != SplashAdListener::INTERACTION_TYPE_DOWNLOAD)
        DestorySplash();
}

void SplashAdInteractionListener::onAdClose(int) {
    example->SetStatus("Splash OnAdClose");
    DestorySplash();
}

// Can run twice for one splash, once for the tap and once for the close. It removes the view only;
// the ad object stays in its slot.
void SplashAdInteractionListener::DestorySplash() {
    if (!splashAdManager || !activity)
        return;
    RunOnMainThread(*example, "splash view removed", [manager = splashAdManager](GGMode& mode) {
        mode.SetStatus("Splash destorySplashView");
        manager->destroySplashView();
    });
}

// ------------------------------------------------------------------ downloads and slots

void GGDownloadListener::onDownloadActive(int64_t, int64_t, const std::string&, const std::string&) {
    // The progress arguments are ignored, so repeated calls write the same fixed line, which tells
    // the user what a tap on the download area does next.
    example->SetStatus("下载中，点击下载区域暂停");
}
void GGDownloadListener::onDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) {
    example->SetStatus("下载暂停，点击下载区域继续");
}
void GGDownloadListener::onDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) {
    example->SetStatus("下载失败，点击下载区域重新下载");
}
void GGDownloadListener::onDownloadFinished(int64_t, const std::string&, const std::string&) {
    example->SetStatus("下载完成");
}
void GGDownloadListener::onInstalled(const std::string&, const std::string&) {
    example->SetStatus("安装完成，点击下载区域打开");
}

void SlotGroupListener::onSlotIdFound(const std::string& slotId, sdk::SlotType type) {
    // Always on the SDK's thread: the label is written on the main thread.
    std::string text = slotId + "\n" + sdk::slotTypeName(type);
    // The text is built beforehand and captured by value, because the slotId reference cannot be
    // relied on after the callback returns.
    RunOnMainThread(*example, "slot lookup answered", [text](GGMode&) {
        if (!tv::gui::Root::exists())
            return;
        // The label is looked up when the work runs, not when the answer arrives, so a canvas that
        // is absent by then, or a node that is not a text field, means the answer is silently
        // dropped.
        const auto walk = tv::gui::walkPath(tv::gui::Root::inst(),
                                            std::string(GGMode::CanvasRoot) + "/ABSlotPannel/SlotIdText");
        if (walk.reached())
            if (auto* label = walk.node->asTextField())
                label->setText(text);
    });
}
