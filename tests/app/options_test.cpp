#include "app/options.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::app {
namespace {

TEST(Options, ReadsEveryFlag) {
    Options o = parseOptions({"--headless", "--seed", "42", "--date", "2026/1/5", "--store", "s.db",
                              "--script", "-", "--resources", "res", "--platform-id", "p7", "--verify-fail",
                              "1004", "--window", "720x1280", "--gallery", "g"});
    EXPECT_EQ(parseOptions({"--channel", "4"}).channel, "4");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.date, "2026/1/5");
    EXPECT_EQ(o.store, "s.db");
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.resources, "res");
    EXPECT_EQ(o.platformId, "p7");
    EXPECT_EQ(o.verifyFail, 1004);
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_EQ(o.gallery, "g");
    EXPECT_FALSE(parseOptions({}).channel) << "no flag: the game's default channel";
    EXPECT_TRUE(parseOptions({"--ad-test-canvas"}).adTestCanvas);
    EXPECT_FALSE(o.adTestCanvas) << "the canvas opens only when asked";
    EXPECT_TRUE(parseOptions({"--login"}).login);
    EXPECT_FALSE(o.login) << "the login screen shows only when asked";
    EXPECT_TRUE(parseOptions({"--version"}).version);
    EXPECT_EQ(parseOptions({"--screenshot", "s.png"}).screenshot, "s.png");
    EXPECT_EQ(parseOptions({"--utc-now", "1800000000"}).utcNow, 1'800'000'000);
    EXPECT_EQ(parseOptions({"--headless", "--bench-frame-fd", "3"}).benchFrameFd, 3);
    EXPECT_EQ(versionText(), "tolvane " TOLVANE_VERSION "\n");
}

TEST(Options, RejectsWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seed"},
        {"--seed", "x"},
        {"--seed", "-1"},
        {"--date", "2026-12-22"},
        {"--date", "2026/01/05"},
        {"--utc-now", "-5"},
        {"--utc-now", "soon"},
        {"--window", "540"},
        {"--window", "10x10"},
        {"--verify-fail", "2003x"},
        {"--channel"},
        {"--script"},
        {"--screenshot"},
        {"--headless", "--script", "-", "--screenshot", "s.png"},  // a script takes its own
        {"--frobnicate"},
        {"--headless", "--bench-frame-fd", "-1"},
        {"--headless", "--bench-frame-fd", "x"},
        {"--bench-frame-fd", "3"},  // the window has no single first frame to report
        {"--headless", "--script", "-", "--bench-frame-fd", "3"},
        {"--headless", "--bench-draw-frames"},  // only a script has frames to draw
    };
    for (const auto& args : bad) {
        EXPECT_THROW(parseOptions(args), UsageError) << args[0];
    }
}

// --date takes a day that exists, not only one of the right form: February's
// 29th only in a leap year (every fourth year, not a century's unless it is a
// fourth century's), and never a month's 31st where it has 30.
TEST(Options, DatesAreDaysThatExist) {
    const struct {
        std::string text;
        std::string refusal;  // a part of the usage error, empty when the date is taken
    } cases[] = {
        {"2026/12/22", ""},
        {"2026/1/31", ""},
        {"2024/2/29", ""},
        {"2000/2/29", ""},
        {"9999/12/31", ""},
        {"2026/2/30", "\"2026/2/30\" is not a real day: 2026/2 has 28 days"},
        {"2025/2/29", "2025/2 has 28 days"},
        {"1900/2/29", "1900/2 has 28 days"},
        {"2026/4/31", "2026/4 has 30 days"},
        {"2026/13/1", "needs yyyy/M/d"},
        {"2026/1/32", "needs yyyy/M/d"},
        {"2026/0/1", "needs yyyy/M/d"},
        {"26/1/1", "needs yyyy/M/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isShortDate(c.text), c.refusal.empty());
        try {
            EXPECT_EQ(parseOptions({"--date", c.text}).date, c.text);
            EXPECT_TRUE(c.refusal.empty()) << "taken";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
            EXPECT_FALSE(c.refusal.empty()) << error.what();
        }
    }
}

}  // namespace
}  // namespace tv::app
