#pragma once
#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AdTestCanvasRules.h"
#include "platform/engine/behaviour.h"

namespace tv::gui {
class TextField;
class TextInput;
}  // namespace tv::gui

// The game scene's advertising controller. It starts the ad SDK, loads and
// shows each format the SDK offers, holds at most one loaded ad per format and
// hears the SDK's callbacks through small listener objects of its own
// (GGModeListeners.h). The game's one road is the rewarded video the hotpot asks
// for over the bus (VIDEOGG); every other load and show is for the ad test
// canvas, which reports each callback on its status label.
//
// What it does not do: grant anything itself. A completed video hands
// "1,<ad point>" to GGUtils::Receive, and a failed rewarded load shows the
// notice; both are posted to the main thread, because with worker-thread
// callbacks the SDK would otherwise touch the player, the store and the
// toolkit from its own thread.
//
// The test canvas is optional: without it status lines are only kept
// (`statusText()`), and the canvas fields read as empty.
class GGMode : public tv::engine::Behaviour {
public:
    static constexpr int32_t SPLASH_TIME_OUT = 3000;  // milliseconds
    // Where the test canvas's fields live, relative to the toolkit's root.
    static constexpr const char* CanvasRoot = "Canvas/Container";
    static constexpr const char* NoAdLoaded = "请先加载广告";
    static constexpr const char* BadCodeGroup = "请输入正确的code group id";

    // Class-wide: they outlive the behaviour. mainThreadId is the number of the
    // thread the behaviour woke on (see currentThreadNumber()). Atomic because
    // the SDK's worker thread reads them (the thread test, the watch-again
    // question) while the main thread may write them.
    static inline std::atomic<int32_t> mainThreadId = 0;
    static inline std::atomic<int32_t> mNowPlayAgainCount = 0;
    static inline std::atomic<int32_t> mNextPlayAgainCount = 0;
    static inline std::atomic<bool> callbackOnMainThread = true;
    // True on the thread recorded in mainThreadId.
    static bool OnMainThread();
    // Back to the values at class initialisation (tests).
    static void ResetClassValues();
    // A small number per thread, stable for the thread's life, never 0.
    static int32_t currentThreadNumber();

    GGMode();
    ~GGMode() override;

    // --- lifecycle ---
    void onEnable() override;           // records mainThreadId
    void start() override;              // initialises the SDK, callbackmethod on completion
    void update() override;             // the back key quits at once
    void onApplicationQuit() override;  // removes the VIDEOGG listener
    void callbackmethod(bool success, const std::string& message);
    void OnGGMsg(const std::vector<std::any>& args);
    bool listeningForVideo() const { return listening_; }

    // --- the status label ---
    // The canvas hands its status label over; null detaches it.
    void setInformation(tv::gui::TextField* label);
    // Writes a status line (replaces the label's text) only on the main thread.
    void SetStatus(const std::string& line);
    const std::string& statusText() const { return status_; }

    // --- loads and shows ---
    void LoadSplashAd();
    void LoadExpressSplashAd();
    void LoadNativeBannerAd();
    void ShowNativeBannerAd();
    void LoadNativeIntersititialAd();
    void ShowNativeIntersititialAd();
    void LoadExpressBannerAd();
    void ShowExpressBannerAd();
    void LoadExpressInterstitialAd();
    void ShowExpressInterstitialAd();
    void LoadExpressFeedAd();
    void ShowExpressFeedAd();
    void LoadRewardAd();
    void ShowRewardAd();
    void LoadExpressRewardAd();
    void ShowExpressRewardAd();
    void LoadFullScreenVideoAd();
    void ShowFullScreenVideoAd();
    void LoadExpressFullScreenVideoAd();
    void ShowExpressFullScreenVideoAd();

    // --- other operations ---
    void DisposeAds();
    void OnTestClientBiddingButtonPress();
    void fetchSlotIdClicked();
    void OnCallbackThreadChange(bool isOn);
    // Calls a void platform method by object, name and signature; the
    // arguments are converted for the platform and released afterwards, also
    // when the call fails, whose exception is passed on.
    static void CallJavaMethod(const std::string& object, const std::string& methodName,
                               const std::string& signature, const std::vector<std::any>& args);

    // The size rules of the banner and interstitial loads (integer division
    // first, so a screen under 600 pixels yields 0), and the banner's slide
    // interval (IntervalTime seconds, 30 s when 0 or less).
    static int32_t NativeBannerHeight(int32_t width) { return width / 600 * 257; }
    static int32_t ExpressBannerHeight(int32_t width) { return width / 600 * 90; }
    static int32_t ExpressInterstitialHeight(int32_t width) { return width / 200 * 300; }
    // The interval saturates rather than wrapping for a huge IntervalTime.
    static int32_t BannerSlideIntervalMs(int32_t intervalTime) {
        return AdTestCanvasRules::BannerIntervalMs(intervalTime);
    }

    // A canvas field's text ("" without the canvas or the field), and the same
    // read as a 32-bit integer (0 when empty or not a number). `field` is the
    // path under Canvas/Container ("ExpressNativeSlot/Width").
    std::string FieldText(std::string_view field);
    int32_t FieldInt(std::string_view field);

    // What the listeners reach (GGModeListeners.h).
    struct Held;
    Held& held() { return *held_; }

private:
    std::unique_ptr<Held> held_;
    tv::gui::TextField* information_ = nullptr;
    std::string status_;
    bool listening_ = false;
};
