// The ad test canvas's field rules: sizes, the banner interval, prices and the
// code group, as a tester's typing reaches them.
#include "game/ads/AdTestCanvasRules.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace AdTestCanvasRules;

// Spaces around a number are accepted, but one stray character or a fraction turns the whole field
// into 0. A number outside the 32-bit range also reads as 0 and is not clamped: 2147483647 is
// kept, 2147483648 is not. Callers therefore cannot tell a typed 0 from an unreadable field.
TEST(AdTestCanvasRules, FieldNumbersReadAsZeroUnlessWhole32BitNumbers) {
    const struct {
        const char* typed;
        int32_t read;
    } cases[] = {
        {"", 0},          {"5", 5},           {" 42 ", 42},         {"-3", -3},
        {"abc", 0},       {"12abc", 0},       {"1.5", 0},           {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483649", 0}, {"99999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFieldInt(c.typed), c.read) << '"' << c.typed << '"';
}

// A width of 0 takes the screen's width, and a height of 0 is derived from the resulting width in
// whole steps. The banners step every 600: 1080 / 600 is 1, giving 257 or 90, while 1200 gives 2 *
// 257 = 514 and 1800 gives 3 * 90 = 270. Multiplying before dividing would change these heights,
// and a width below one step gives height 0.
TEST(AdTestCanvasRules, SizesDefaultFromTheScreenWidthWithIntegerDivisionFirst) {
    const struct {
        const char* what;
        // The three rules share one signature, so a single table can drive them all through this
        // pointer.
        AdSize (*rule)(int32_t, int32_t, int32_t);
        int32_t width, height, screen;
        AdSize expected;
    } cases[] = {
        {"native banner, empty fields", NativeBannerSize, 0, 0, 1080, {1080, 257}},
        {"express banner, empty fields", ExpressBannerSize, 0, 0, 1080, {1080, 90}},
        {"native banner, narrow screen", NativeBannerSize, 0, 0, 599, {599, 0}},
        {"express banner, narrow screen", ExpressBannerSize, 0, 0, 599, {599, 0}},
        {"native banner, two steps", NativeBannerSize, 0, 0, 1200, {1200, 514}},
        // The typed width, not the screen's, sets the default height.
        {"express banner, typed width", ExpressBannerSize, 1800, 0, 640, {1800, 270}},
        {"native banner, typed height", NativeBannerSize, 0, 100, 1080, {1080, 100}},
        {"express interstitial, empty fields", ExpressInterstitialSize, 0, 0, 1080, {1080, 1500}},
        {"express interstitial, narrow", ExpressInterstitialSize, 199, 0, 1080, {199, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule(c.width, c.height, c.screen), c.expected) << c.what;
}

// The field is in seconds and the result in milliseconds, so 5 becomes 5000. An empty field
// reaches the rule as 0 and gets the same default as a negative number. A product too large for 32
// bits stops at the largest value.
TEST(AdTestCanvasRules, BannerIntervalDefaultsForEmptyOrNonPositiveAndNeverWraps) {
    EXPECT_EQ(BannerIntervalMs(ReadFieldInt("")), 30000);
    EXPECT_EQ(BannerIntervalMs(ReadFieldInt("5")), 5000);
    EXPECT_EQ(BannerIntervalMs(0), 30000);
    EXPECT_EQ(BannerIntervalMs(-2), 30000);
    EXPECT_EQ(BannerIntervalMs(3'000'000), 2147483647);  // 3e9 ms would wrap negative in 32 bits
}

// Only orientation 1 selects the vertical code; any other value tried here, 0 or 2, falls to the
// horizontal one.
TEST(AdTestCanvasRules, CodesFollowTheOrientationAndTypedCodesWin) {
    EXPECT_EQ(CodeByOrientation(1, "vertical", "horizontal"), "vertical");
    EXPECT_EQ(CodeByOrientation(0, "vertical", "horizontal"), "horizontal");
    EXPECT_EQ(CodeByOrientation(2, "vertical", "horizontal"), "horizontal");
    EXPECT_EQ(CodeOrDefault("", "900000000"), "900000000");
    EXPECT_EQ(CodeOrDefault("123", "900000000"), "123");
}

// NaN never compares equal to itself, so an unreadable price has to be checked with isnan and not
// with an equality.
TEST(AdTestCanvasRules, BiddingPricesAreNaNUnlessNumbers) {
    EXPECT_DOUBLE_EQ(BiddingPrice("12.5"), 12.5);
    EXPECT_TRUE(std::isnan(BiddingPrice("")));
    EXPECT_TRUE(std::isnan(BiddingPrice("cheap")));

    // The text holds price, reason and bidder in that order, separated by commas. Parts missing at
    // the end stay unset, and an unreadable price does not stop the reason after it from being
    // read.
    BiddingLoss full = ReadBiddingLoss("3.5,102,other");
    EXPECT_DOUBLE_EQ(full.price, 3.5);
    EXPECT_EQ(full.reason, "102");
    EXPECT_EQ(full.bidder, "other");

    BiddingLoss priceOnly = ReadBiddingLoss("7");
    EXPECT_DOUBLE_EQ(priceOnly.price, 7);
    EXPECT_FALSE(priceOnly.reason);
    EXPECT_FALSE(priceOnly.bidder);

    BiddingLoss noBidder = ReadBiddingLoss("x,1");
    EXPECT_TRUE(std::isnan(noBidder.price));
    EXPECT_EQ(noBidder.reason, "1");
    EXPECT_FALSE(noBidder.bidder);

    EXPECT_TRUE(std::isnan(ReadBiddingLoss("").price));
}

// Unlike ReadFieldInt, a bad text gives no value here instead of 0, so the caller can tell it from
// a real group number. Surrounding spaces are still accepted.
TEST(AdTestCanvasRules, CodeGroupMustBeAWholeNumber) {
    EXPECT_EQ(ReadCodeGroup("17"), 17);
    EXPECT_EQ(ReadCodeGroup(" 17 "), 17);
    EXPECT_FALSE(ReadCodeGroup(""));
    EXPECT_FALSE(ReadCodeGroup("组"));
    EXPECT_FALSE(ReadCodeGroup("1.0"));
}

}  // namespace
