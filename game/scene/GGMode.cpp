/*
 * Runs the game's ads: it requests them from the SDK, keeps the loaded ones in Held and shows
 * them. A load builds a slot from the settings and, where it has fields, the test canvas, then
 * passes a listener and the callback-thread flag to the SDK. A show uses what Held contains, or
 * sets a status line when it is empty. Listeners reach the controller through a weak life token,
 * and RunOnMainThread moves their work to the main thread. onEnable must have run on that thread
 * first, because it records which thread counts as main.
 */
#include "game/scene/GGMode.h"

#include <cmath>
#include <limits>
#include <optional>

#include "game/data/CommonUtil.h"
#include "game/scene/GGModeListeners.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/platform_bridge.h"
#include "platform/gui/node_path.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace sdk = tv::sdk;

namespace {

// Adding and removing both build the listener here from the same method and object, so that a
// removal names exactly what was registered.
MsgListenerMgr::MsgListener videoListener(GGMode* mode) {
    return MsgListenerMgr::MsgListener::Of<&GGMode::OnGGMsg>(mode);
}

// A bidding field's price: NaN when empty or not a number.
double priceOf(std::string_view text) {
    if (auto value = tv::engine::tryParseDouble(text))
        return *value;
    // NaN is not filtered out later: the bidding report passes it on as the price.
    return std::numeric_limits<double>::quiet_NaN();
}

// The slot settings every video and express load shares.
sdk::AdSlot slotFor(std::string code) {
    sdk::AdSlot slot;
    slot.codeId = std::move(code);
    slot.supportDeepLink = true;
    slot.imageWidth = 1080;
    slot.imageHeight = 1920;
    slot.adCount = 1;
    // A default that callers may override, as LoadExpressInterstitialAd does with Vertical.
    slot.orientation = sdk::AdOrientation::Horizontal;
    return slot;
}

}  // namespace

// Puts the static values back for a fresh start. Thread numbers begin at 1, so a mainThreadId of 0
// matches no thread, and OnMainThread answers false until onEnable runs again.
void GGMode::ResetClassValues() {
    mainThreadId = 0;
    mNowPlayAgainCount = 0;
    mNextPlayAgainCount = 0;
    callbackOnMainThread = true;
}

// Gives each thread a small number at its first call and the same one ever after: the first thread
// to ask gets 1, the next 2. The counter is atomic because SDK threads may ask at the same time.
int32_t GGMode::currentThreadNumber() {
    static std::atomic<int32_t> next{1};
    thread_local const int32_t number = next++;
    return number;
}

bool GGMode::OnMainThread() { return currentThreadNumber() == mainThreadId; }

GGMode::GGMode() : Behaviour("GGMode"), held_(std::make_unique<Held>()) {
    // The token owns only a pointer to the controller, not the controller itself. Listeners hold
    // it weakly, so resetting it in the destructor is how they learn that the controller is gone.
    held_->life = std::make_shared<GGMode*>(this);
    // The controller can be made without a GUI root. The sizes stored here are in pixels;
    // loadSplash replaces them with density-independent ones before using them.
    if (tv::gui::Root::exists()) {
        held_->mSplashExpressWidthDp = tv::gui::Root::inst().screenWidth();
        held_->mSplashExpressHeightDp = tv::gui::Root::inst().screenHeight();
    }
}

GGMode::~GGMode() {
    // Work posted from the SDK's thread finds the controller gone and does nothing.
    held_->life.reset();
    // Skipped when onApplicationQuit has already removed the listener and cleared the flag.
    if (listening_)
        MsgListenerMgr::RemoveMsgListener(MsgType::VIDEOGG, videoListener(this));
}

// Runs fn at once when already on the main thread, otherwise queues it on the app loop. A caller
// must therefore expect fn to have finished, or not yet begun, when this returns. The token is
// locked just before fn runs, not when it is posted, because the controller may go away while the
// work waits; fn is then dropped silently.
void RunOnMainThread(std::weak_ptr<GGMode*> life, const char* context, std::function<void(GGMode&)> fn) {
    if (GGMode::OnMainThread()) {
        if (auto alive = life.lock())
            fn(**alive);
        return;
    }
    tv::engine::AppLoop::current().post(context, [life = std::move(life), fn = std::move(fn)] {
        if (auto alive = life.lock())
            fn(**alive);
    });
}

void GGModeListener::Status(const std::string& line) const {
    // Off the main thread the line is dropped, not queued. Work that must not be lost goes through
    // OnMain.
    if (!GGMode::OnMainThread())
        return;
    if (auto alive = life_.lock())
        (*alive)->SetStatus(line);
}

void GGModeListener::OnMain(const char* context, std::function<void(GGMode&)> fn) const {
    RunOnMainThread(life_, context, std::move(fn));
}

// ------------------------------------------------------------------ lifecycle

void GGMode::onEnable() { mainThreadId = currentThreadNumber(); }

// Only starts the SDK. The game's request for a video is not listened for until callbackmethod
// gets the SDK's answer.
void GGMode::start() {
    sdk::initAds([this](bool success, const std::string& message) { callbackmethod(success, message); });
}

void GGMode::callbackmethod(bool success, const std::string& message) {
    tv::engine::logf("ad sdk initialised: {} {}", success ? "True" : "False", message);
    // Whatever the SDK says: a failed start still lets the hotpot ask, and the
    // load then fails with its notice rather than doing nothing.
    if (!listening_) {
        // The flag keeps the registration single even if the SDK reports more than once; a second
        // one would start two loads per message.
        MsgListenerMgr::AddMsgListener(MsgType::VIDEOGG, videoListener(this));
        listening_ = true;
    }
}

// The message's arguments are ignored: its arrival alone starts the load.
void GGMode::OnGGMsg(const std::vector<std::any>&) { LoadExpressRewardAd(); }

void GGMode::update() {
    // The back key leaves the game at once, from any screen; quitting runs the
    // save on quit before the process ends.
    if (tv::engine::AppLoop::current().getKeyDown(tv::engine::kBackKey))
        tv::engine::AppLoop::current().quit();
}

void GGMode::onApplicationQuit() {
    // The flag is cleared as well, so the destructor does not remove the listener a second time.
    if (listening_) {
        MsgListenerMgr::RemoveMsgListener(MsgType::VIDEOGG, videoListener(this));
        listening_ = false;
    }
}

// ------------------------------------------------------------------ status and fields

void GGMode::setInformation(tv::gui::TextField* label) {
    // The label is borrowed, and null detaches it. A status set while no label was attached is
    // kept in status_ and written as soon as one arrives.
    information_ = label;
    if (information_ && !status_.empty())
        information_->setText(status_);
}

void GGMode::SetStatus(const std::string& line) {
    // GUI nodes may be touched on the main thread only, so a call from another thread changes
    // neither the label nor the kept line.
    if (!OnMainThread())
        return;
    status_ = line;
    if (information_)
        information_->setText(line);
}

// Reads a test field by its path under the canvas. A missing root, a missing node and a node
// without text all give an empty string, the same as an empty box, so the loads fall back to their
// defaults when the game runs without the canvas.
std::string GGMode::FieldText(std::string_view field) {
    if (!tv::gui::Root::exists())
        return "";
    // Looked up each time: the canvas may be rebuilt or gone, and a kept
    // pointer would outlive it.
    const std::string path = std::string(CanvasRoot) + "/" + std::string(field);
    const auto walk = tv::gui::walkPath(tv::gui::Root::inst(), path);
    if (!walk.reached())
        return "";
    if (auto* text = walk.node->asTextField())
        return text->text();
    return "";
}

// The width and height readers take 0 to mean that no size was given and put a default in its
// place.
int32_t GGMode::FieldInt(std::string_view field) {
    return AdTestCanvasRules::ReadFieldInt(FieldText(field));
}

// ------------------------------------------------------------------ loads

namespace {

// Creates the SDK loader at the first load and reuses it afterwards; the permission request is
// repeated for each load. The reference stays owned by Held.
sdk::AdNative& loader(GGMode::Held& held) {
    if (!held.adNative)
        held.adNative = sdk::createAdNative();
    sdk::requestPermissionIfNecessary();
    return *held.adNative;
}

// Disposes of the ad before letting go of it, because another holder of the shared pointer could
// keep it alive after the reset. An empty holder is left as it is.
template <typename Ad>
void drop(std::shared_ptr<Ad>& ad) {
    if (ad) {
        ad->dispose();
        ad.reset();
    }
}

}  // namespace

// The two splash loads share everything but their codes.
static void loadSplash(GGMode& mode, const std::string& code, const std::string& verticalCode) {
    auto& held = mode.held();
    auto& root = tv::gui::Root::inst();
    const float density = tv::engine::displayDensity();
    // Pixels to density-independent units, rounded to nearest by adding 0.5 before the cast: 1080
    // at density 2.75 is 392.7 and becomes 393. The slot takes this as its express size and the
    // raw pixels as its image size.
    held.mSplashExpressWidthDp = static_cast<int32_t>(static_cast<float>(root.screenWidth()) / density + 0.5f);
    held.mSplashExpressHeightDp = static_cast<int32_t>(static_cast<float>(root.screenHeight()) / density + 0.5f);
    sdk::AdSlot slot;
    // Only the value 1 selects the vertical code; anything else uses the ordinary one.
    slot.codeId = mode.FieldInt("screenOrientation") == 1 ? verticalCode : code;
    slot.expressWidth = static_cast<float>(held.mSplashExpressWidthDp);
    slot.expressHeight = static_cast<float>(held.mSplashExpressHeightDp);
    slot.imageWidth = root.screenWidth();
    slot.imageHeight = root.screenHeight();
    held.mSplashAdManager = &sdk::splashAdManager();
    auto listener = std::make_shared<SplashAdListener>(mode, held.activity, held.mSplashAdManager);
    loader(held).loadSplashAd(slot, listener, GGMode::SPLASH_TIME_OUT, GGMode::callbackOnMainThread);
}

void GGMode::LoadSplashAd() {
    const auto& s = sdk::adSettings();
    loadSplash(*this, s.splashCode, s.splashCodeVertical);
}

void GGMode::LoadExpressSplashAd() {
    const auto& s = sdk::adSettings();
    loadSplash(*this, s.expressSplashCode, s.expressSplashCodeVertical);
}

void GGMode::LoadNativeBannerAd() {
    auto& held = *held_;
    // The old ad goes before the new request is made, so until the new one arrives
    // ShowNativeBannerAd reports that nothing is loaded.
    drop(held.bannerAd);
    int32_t width = FieldInt("ExpressNativeSlot/Width");
    if (width == 0)
        width = tv::gui::Root::inst().screenWidth();
    // Read after the width, since the default height is worked out from the width in use, typed or
    // taken from the screen.
    int32_t height = FieldInt("ExpressNativeSlot/Height");
    if (height == 0)
        height = NativeBannerHeight(width);
    sdk::AdSlot slot;
    slot.codeId = sdk::adSettings().nativeBannerCode;
    slot.imageWidth = width;
    slot.imageHeight = height;
    slot.supportDeepLink = true;
    slot.nativeAdType = sdk::NativeAdType::Banner;
    slot.adCount = 1;
    // The number tells the listener which native load it serves: 0 for this one, 1 for
    // LoadNativeIntersititialAd.
    loader(held).loadNativeAd(slot, std::make_shared<NativeAdListener>(*this, 0), callbackOnMainThread);
}

void GGMode::LoadNativeIntersititialAd() {
    auto& held = *held_;
    drop(held.intersititialAd);
    sdk::AdSlot slot;
    slot.codeId = sdk::adSettings().nativeInterstitialCode;
    // The size is fixed here; the width and height fields of the canvas have no effect on this
    // format.
    slot.imageWidth = 600;
    slot.imageHeight = 257;
    slot.supportDeepLink = true;
    slot.nativeAdType = sdk::NativeAdType::Interstitial;
    slot.adCount = 1;
    loader(held).loadNativeAd(slot, std::make_shared<NativeAdListener>(*this, 1), callbackOnMainThread);
}

void GGMode::LoadExpressBannerAd() {
    auto& held = *held_;
    // The manager pointer is set by the express shows, so it can still be null while an ad is
    // loaded. The destroy call needs the ad itself and has to come before drop empties the holder.
    if (held.mExpressBannerAd && held.mNativeAdManager)
        held.mNativeAdManager->destroyExpressAd(*held.mExpressBannerAd);
    drop(held.mExpressBannerAd);
    const std::string rit = FieldText("AdsRit");
    int32_t width = FieldInt("ExpressNativeSlot/Width");
    if (width == 0)
        width = tv::gui::Root::inst().screenWidth();
    int32_t height = FieldInt("ExpressNativeSlot/Height");
    if (height == 0)
        height = ExpressBannerHeight(width);
    // A code typed into the canvas wins over the configured one.
    auto slot = slotFor(rit.empty() ? sdk::adSettings().expressBannerCode : rit);
    slot.expressWidth = static_cast<float>(width);
    slot.expressHeight = static_cast<float>(height);
    // Taken at load time and used by ShowExpressBannerAd. If the field says 30 at the load and is
    // changed to 10 before the show, the banner still rotates by 30.
    held.intervalTime = FieldInt("ExpressNativeSlot/IntervalTime");
    // The express listener is told its format by number: 0 feed, 1 banner, 2 interstitial.
    loader(held).loadExpressBannerAd(slot, std::make_shared<ExpressAdListener>(*this, 1), callbackOnMainThread);
}

void GGMode::LoadExpressInterstitialAd() {
    auto& held = *held_;
    if (held.mExpressInterstitialAd && held.mNativeAdManager)
        held.mNativeAdManager->destroyExpressAd(*held.mExpressInterstitialAd);
    drop(held.mExpressInterstitialAd);
    int32_t width = FieldInt("ExpressNativeSlot/Width");
    if (width == 0)
        width = tv::gui::Root::inst().screenWidth();
    int32_t height = FieldInt("ExpressNativeSlot/Height");
    if (height == 0)
        height = ExpressInterstitialHeight(width);
    auto slot = slotFor(sdk::adSettings().expressInterstitialCode);
    slot.expressWidth = static_cast<float>(width);
    slot.expressHeight = static_cast<float>(height);
    // Replaces the Horizontal that slotFor sets.
    slot.orientation = sdk::AdOrientation::Vertical;
    loader(held).loadExpressInterstitialAd(slot, std::make_shared<ExpressAdListener>(*this, 2),
                                           callbackOnMainThread);
}

void GGMode::LoadExpressFeedAd() {
    auto& held = *held_;
    if (held.mExpressFeedad && held.mNativeAdManager)
        held.mNativeAdManager->destroyExpressAd(*held.mExpressFeedad);
    drop(held.mExpressFeedad);
    auto slot = slotFor(sdk::adSettings().expressFeedCode);
    // Fixed like the native interstitial's size, not read from the canvas.
    slot.expressWidth = 350;
    slot.expressHeight = 0;
    loader(held).loadNativeExpressAd(slot, std::make_shared<ExpressAdListener>(*this, 0), callbackOnMainThread);
}

void GGMode::LoadRewardAd() {
    auto& held = *held_;
    // Plain and express reward videos share this one holder, so loading either discards the other.
    drop(held.rewardAd);
    const auto& s = sdk::adSettings();
    auto slot = slotFor(FieldInt("screenOrientation") == 1 ? s.rewardCodeVertical : s.rewardCode);
    slot.userId = s.userId;
    slot.mediaExtra = s.mediaExtra;
    loader(held).loadRewardVideoAd(slot, std::make_shared<RewardVideoAdListener>(*this), callbackOnMainThread);
}

// Also the load a VIDEOGG message starts. There is a single code for this format, so the
// orientation field is not consulted.
void GGMode::LoadExpressRewardAd() {
    auto& held = *held_;
    drop(held.rewardAd);
    const auto& s = sdk::adSettings();
    auto slot = slotFor(s.expressRewardCode);
    slot.userId = s.userId;
    slot.mediaExtra = s.mediaExtra;
    loader(held).loadExpressRewardAd(slot, std::make_shared<RewardVideoAdListener>(*this), callbackOnMainThread);
}

void GGMode::LoadFullScreenVideoAd() {
    auto& held = *held_;
    drop(held.fullScreenVideoAd);
    const auto& s = sdk::adSettings();
    auto slot = slotFor(FieldInt("screenOrientation") == 1 ? s.fullScreenCodeVertical : s.fullScreenCode);
    loader(held).loadFullScreenVideoAd(slot, std::make_shared<FullScreenVideoAdListener>(*this),
                                       callbackOnMainThread);
}

void GGMode::LoadExpressFullScreenVideoAd() {
    auto& held = *held_;
    const auto& s = sdk::adSettings();
    std::string code = s.expressFullScreenCode;
    // The orientation is checked first: with 1 the vertical code is used and a typed code is
    // ignored. Otherwise a typed code replaces the configured one, which remains when the box is
    // empty.
    if (FieldInt("screenOrientation") == 1) {
        code = s.expressFullScreenCodeVertical;
    } else if (const std::string rit = FieldText("ExpressFullScreenRit"); !rit.empty()) {
        code = rit;
    }
    loader(held).loadExpressFullScreenVideoAd(slotFor(code), std::make_shared<FullScreenVideoAdListener>(*this),
                                              callbackOnMainThread);
}

// ------------------------------------------------------------------ shows

void GGMode::ShowNativeBannerAd() {
    if (!held_->bannerAd)
        return SetStatus(NoAdLoaded);
    // The ad stays in its holder after this call; the next load or DisposeAds takes it out.
    sdk::nativeAdManager().showNativeBannerAd(*held_->bannerAd, std::make_shared<NativeAdDislikeCallback>(*this));
}

void GGMode::ShowNativeIntersititialAd() {
    if (!held_->intersititialAd)
        return SetStatus(NoAdLoaded);
    sdk::nativeAdManager().showNativeIntersititialAd(*held_->intersititialAd,
                                                     std::make_shared<NativeAdDislikeCallback>(*this));
}

void GGMode::ShowExpressBannerAd() {
    auto& held = *held_;
    if (!held.mExpressBannerAd)
        return SetStatus(NoAdLoaded);
    // Remembered so that the next express load can destroy the view of the ad it replaces.
    held.mNativeAdManager = &sdk::nativeAdManager();
    held.mNativeAdManager->showExpressAd(*held.mExpressBannerAd, std::make_shared<ExpressAdInteractionListener>(*this, 1),
                                         std::make_shared<ExpressAdDislikeCallback>(*this, 1),
                                         std::make_shared<GGDownloadListener>(*this),
                                         BannerSlideIntervalMs(held.intervalTime));
}

void GGMode::ShowExpressInterstitialAd() {
    auto& held = *held_;
    if (!held.mExpressInterstitialAd)
        return SetStatus(NoAdLoaded);
    held.mNativeAdManager = &sdk::nativeAdManager();
    // No dislike callback is passed for this format, unlike the banner and the feed.
    held.mNativeAdManager->showExpressAd(*held.mExpressInterstitialAd,
                                         std::make_shared<ExpressAdInteractionListener>(*this, 1), nullptr,
                                         std::make_shared<GGDownloadListener>(*this));
}

void GGMode::ShowExpressFeedAd() {
    auto& held = *held_;
    if (!held.mExpressFeedad)
        return SetStatus(NoAdLoaded);
    held.mNativeAdManager = &sdk::nativeAdManager();
    held.mNativeAdManager->showExpressAd(*held.mExpressFeedad, std::make_shared<ExpressAdInteractionListener>(*this, 0),
                                         std::make_shared<ExpressAdDislikeCallback>(*this, 0),
                                         std::make_shared<GGDownloadListener>(*this));
}

void GGMode::ShowRewardAd() {
    if (!held_->rewardAd)
        return SetStatus(NoAdLoaded);
    held_->rewardAd->showRewardVideoAd();
}

// Both reward formats are loaded into the same holder, so this shows whichever was loaded last.
void GGMode::ShowExpressRewardAd() { ShowRewardAd(); }

void GGMode::ShowFullScreenVideoAd() {
    if (!held_->fullScreenVideoAd)
        return SetStatus(NoAdLoaded);
    held_->fullScreenVideoAd->showFullScreenVideoAd();
}

void GGMode::ShowExpressFullScreenVideoAd() { ShowFullScreenVideoAd(); }

// ------------------------------------------------------------------ other operations

void GGMode::DisposeAds() {
    // Empties every holder the show methods look at, so each of them reports that no ad is loaded
    // until the next load.
    auto& held = *held_;
    held.rewardAd.reset();
    held.fullScreenVideoAd.reset();
    held.splashAd.reset();
    // The list holds the addresses of the holders, not copies, so that reset empties Held itself.
    // Each ad is destroyed first because the call needs a reference to it.
    for (auto* express : {&held.mExpressFeedad, &held.mExpressBannerAd, &held.mExpressInterstitialAd}) {
        if (*express) {
            // The manager is fetched directly here, so this works even if no express show has set
            // mNativeAdManager.
            sdk::nativeAdManager().destroyExpressAd(**express);
            express->reset();
        }
    }
    drop(held.bannerAd);
    drop(held.intersititialAd);
}

// Sends all three prices, as win, loss and own price, to each ad now held. It is a test of the
// calls, so one ad gets both a win and a loss.
void GGMode::OnTestClientBiddingButtonPress() {
    const double win = priceOf(FieldText("bidding/win"));
    const auto lossParts = CommonUtil::Split2(FieldText("bidding/loss"));
    const double lossPrice = priceOf(lossParts.empty() ? "" : lossParts[0]);
    // Left unset when the loss text has fewer parts: a price alone gives neither reason nor
    // bidder, and a second part gives only the reason.
    std::optional<std::string> reason, bidder;
    if (lossParts.size() > 1)
        reason = lossParts[1];
    if (lossParts.size() > 2)
        bidder = lossParts[2];
    const double price = priceOf(FieldText("bidding/setPrice"));
    auto& h = *held_;
    // Plain pointers borrowed from the holders for the length of this loop. The order of the array
    // is the order in which the ads are told.
    sdk::Ad* const order[] = {h.rewardAd.get(),      h.fullScreenVideoAd.get(), h.bannerAd.get(),
                              h.splashAd.get(),      h.feedAd.get(),            h.intersititialAd.get(),
                              h.mExpressFeedad.get(), h.mExpressBannerAd.get(),  h.mExpressInterstitialAd.get()};
    for (sdk::Ad* ad : order) {
        if (!ad)
            continue;
        auto* bidding = ad->clientBidding();
        // An ad may offer no bidding interface and is then passed over.
        if (!bidding)
            continue;
        bidding->win(win);
        bidding->loss(lossPrice, reason, bidder);
        bidding->setPrice(price);
    }
}

void GGMode::fetchSlotIdClicked() {
    const auto group = tv::engine::tryParseInt32(FieldText("ABSlotPannel/codeGroup"));
    // Tests whether the text was a number, not its value, so a group of 0 is still sent.
    if (!group)
        return SetStatus(BadCodeGroup);
    sdk::getSlotIdByCodeGroup(*group, std::make_shared<SlotGroupListener>(*this));
}

void GGMode::OnCallbackThreadChange(bool isOn) { callbackOnMainThread = isOn; }

void GGMode::CallJavaMethod(const std::string& object, const std::string& methodName, const std::string& signature,
                            const std::vector<std::any>& args) {
    tv::engine::callPlatformMethod(object, methodName, signature, args);
}
