// The ad test canvas's buttons over the real controller and the advertising
// stand-in: what a load asks the SDK for, with the size fields empty, on a
// wide and a narrow screen; the banner's slide interval from its field; and a
// show of a format that was not the one loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ads_controller/gg_mode_fixture.h"
#include "game/scene/AdTestCanvas.h"
#include "game/scene/GGModeListeners.h"
#include "platform/gui/component.h"
#include "platform/gui/text_field.h"

namespace {

class AdTestCanvasLoadsTest : public GGModeTest {
protected:
    void SetUp() override {
        GGModeTest::SetUp();
        canvas = std::make_unique<AdTestCanvas>(*mode);
        startMode();
        canvas->start();
        view = AdTestCanvas::View();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        canvas->onApplicationQuit();
        canvas.reset();
        GGModeTest::TearDown();
    }
    // A tap on the canvas's button, then a few frames for the SDK's answer.
    void press(const std::string& button) {
        ASSERT_TRUE(tv::gui::Root::inst().click(view->require<tv::gui::Button>("Container/" + button))) << button;
        frames(3);
    }
    void typeInto(const std::string& field, const std::string& text) {
        view->require<tv::gui::TextInput>("Container/" + field)->setText(text);
    }
    std::string status() const { return view->require<tv::gui::TextField>("Container/information")->text(); }

    std::unique_ptr<AdTestCanvas> canvas;
    tv::gui::Component* view = nullptr;
};

TEST_F(AdTestCanvasLoadsTest, EmptySizeFieldsAskForTheScreenWidthAndWholeStepsOfHeight) {
    const struct {
        int screenWidth;
        int nativeBannerHeight;
        int expressBannerHeight;
    } cases[] = {{1080, 257, 90}, {599, 0, 0}};
    for (const auto& c : cases) {
        tv::gui::Root::inst().setScreenSize(c.screenWidth, 1920);
        press("LoadNativeBannerAd");
        ASSERT_TRUE(mode->held().bannerAd) << c.screenWidth << ": " << status();
        EXPECT_EQ(mode->held().bannerAd->slot().imageWidth, c.screenWidth);
        EXPECT_EQ(mode->held().bannerAd->slot().imageHeight, c.nativeBannerHeight) << c.screenWidth;

        press("LoadExpressBannerAd");
        ASSERT_TRUE(mode->held().mExpressBannerAd) << c.screenWidth << ": " << status();
        EXPECT_EQ(mode->held().mExpressBannerAd->slot().expressWidth, c.screenWidth);
        EXPECT_EQ(mode->held().mExpressBannerAd->slot().expressHeight, c.expressBannerHeight) << c.screenWidth;
    }
}

TEST_F(AdTestCanvasLoadsTest, TheBannerSlidesEvery30SecondsUnlessTheFieldSaysOtherwise) {
    const struct {
        const char* typed;
        int intervalMs;
    } cases[] = {{"", 30000}, {"5", 5000}, {"0", 30000}};
    for (const auto& c : cases) {
        typeInto("ExpressNativeSlot/IntervalTime", c.typed);
        press("LoadExpressBannerAd");
        press("ShowExpressBannerAd");
        EXPECT_EQ(tv::sdk::nativeAdManager().lastSlideIntervalMs(), c.intervalMs) << '"' << c.typed << '"';
    }
}

TEST_F(AdTestCanvasLoadsTest, AnInterstitialAfterLoadingOnlyTheBannerAsksForALoad) {
    press("LoadNativeBannerAd");
    EXPECT_EQ(status(), "OnNativeAdLoad");
    press("ShowNativeIntersititialAd");
    EXPECT_EQ(status(), "请先加载广告");
    // The banner that was loaded still shows.
    press("ShowNativeBannerAd");
    EXPECT_NE(status(), "请先加载广告");
}

}  // namespace
