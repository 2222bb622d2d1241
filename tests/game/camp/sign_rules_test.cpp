// Signing in a day on a player of the test's own: the refusals in the order
// they are checked, the firewood paid, the cycle's end, and a refusal or a
// broken day that leaves the player exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "game/camp/SignRules.h"
#include "game/player/Player.h"
#include "game/player/PlayerJson.h"
#include "platform/engine/dates.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

const char* const kDone = "已经签过了";
const char* const kPastCycle = "签到ID超过循环最大值";
const char* const kToday = "今天已经签到了，请明天继续";

class SignIn : public ::testing::Test {
protected:
    void SetUp() override {
        // Day d pays 10 * d, but day 4 pays nothing.
        for (int32_t day = 1; day <= 15; ++day)
            tables.sign(day, day == 4 ? "0" : std::to_string(10 * day));
        // as the start request makes a new player
        player.baseInfo.signId = 1;
        player.baseInfo.signTime = "0";
        player.baseInfo.Gold = 1000;
    }

    // Signs `day` in on `today` and checks that a refusal changed nothing.
    SignInResult tap(int32_t day, const std::string& today) {
        const std::string before = PlayerJson::Of(player).dump();
        SignInResult r = SignRules::SignIn(player, day, today);
        if (!r.signedIn) {
            EXPECT_EQ(PlayerJson::Of(player).dump(), before) << "a refusal changes nothing";
        }
        return r;
    }

    TestTables tables;
    PlayerBuilder builder;
    Player& player = builder.player();
};

TEST_F(SignIn, OneDayPerDateInOrderWithTheRefusalsOfTheirOrder) {
    struct Step {
        int32_t day;
        const char* today;
        std::string notice;  // empty: signed
        int64_t gold;        // firewood after the step
        int32_t next;        // signId after the step
    };
    const Step steps[] = {
        {1, "2026/12/23", "", 1010, 2},                  // a new player, day 1
        {2, "2026/12/23", kToday, 1010, 2},              // day 2 on the same date
        {3, "2026/12/23", "请签到<<第二天>>", 1010, 2},  // a day ahead
        {1, "2026/12/23", kDone, 1010, 2},               // day 1 again
        {1, "2026/12/24", kDone, 1010, 2},               // ...on any date
        {3, "2026/12/24", "请签到<<第二天>>", 1010, 2},  // the order holds on a new date
        {16, "2026/12/24", kPastCycle, 1010, 2},         // past the cycle
        {2, "2026/12/24", "", 1030, 3},                  // the next date, day 2
        {2, "2026/12/25", kDone, 1030, 3},
        {3, "2026/12/24", kToday, 1030, 3},
        // the date is compared as text: another form of the same day is a new day
        {3, "2026-12-24", "", 1060, 4},
        {4, "2026/12/26", "", 1060, 5},  // a day paying "0": signed, nothing paid
        {6, "2026/12/27", "请签到<<第五天>>", 1060, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.day) + " on " + s.today);
        const SignInResult r = tap(s.day, s.today);
        EXPECT_EQ(r.notice, s.notice);
        EXPECT_EQ(r.signedIn, s.notice.empty());
        EXPECT_EQ(player.baseInfo.Gold, s.gold);
        EXPECT_EQ(player.baseInfo.signId, s.next);
        if (r.signedIn) {
            EXPECT_EQ(player.baseInfo.signTime, s.today);
            std::shared_ptr<::Sign> sign;
            ASSERT_TRUE(player.signMemory.TryGet(s.day, sign));
            EXPECT_EQ(sign->status, 1);
            EXPECT_EQ(sign->time, s.today);
            ASSERT_NE(sign->sarvelSign, nullptr);
            EXPECT_EQ(sign->sarvelSign->id, s.day);
            EXPECT_TRUE(SignRules::IsSigned(player, s.day));
        }
    }
    EXPECT_EQ(player.signMemory.Count(), 4);
}

TEST_F(SignIn, AfterDayFifteenEveryDayIsSignedAndNothingStartsAgain) {
    int64_t paid = 0;
    for (int32_t day = 1; day <= 15; ++day) {
        const SignInResult r = tap(day, "2027/1/" + std::to_string(day));
        ASSERT_TRUE(r.signedIn) << day << ": " << r.notice;
        paid += r.granted;
    }
    EXPECT_EQ(paid, 10 * (120 - 4));  // 10 * (1 + ... + 15) without day 4
    EXPECT_EQ(player.baseInfo.Gold, 1000 + paid);
    EXPECT_EQ(player.baseInfo.signId, 16);
    for (int32_t day = 1; day <= 15; ++day)
        EXPECT_EQ(tap(day, "2027/2/1").notice, kDone) << day;
    EXPECT_EQ(tap(16, "2027/2/1").notice, kPastCycle);
}

TEST_F(SignIn, ANextDayTheTableLacksIsNamedAsMissing) {
    TolvaneSignUtils::Dict.erase(2);
    ASSERT_TRUE(tap(1, "2026/12/23").signedIn);
    EXPECT_EQ(tap(3, "2026/12/24").notice, "签到ID不存在");
}

TEST_F(SignIn, ADayWhoseFirewoodDoesNotReadFailsWithoutAHalfSignedDay) {
    tables.sign(1, "两百");
    const std::string before = PlayerJson::Of(player).dump();
    EXPECT_THROW(SignRules::SignIn(player, 1, "2026/12/23"), std::exception);
    EXPECT_EQ(PlayerJson::Of(player).dump(), before);
}

TEST_F(SignIn, TheWrapperSignsTheCurrentPlayerOnTheEngineDate) {
    builder.makeCurrent();
    tv::engine::fixDate("2026/12/23");
    EXPECT_TRUE(SignRules::SignIn(1).signedIn);
    EXPECT_EQ(player.baseInfo.signTime, "2026/12/23");
    EXPECT_EQ(SignRules::SignIn(2).notice, kToday);
    tv::engine::fixDate(std::nullopt);
}

}  // namespace

namespace {

// Today's day follows the sign-ins over days: the next day before it is
// signed, the same day after (until the date changes), none after day 15.
TEST_F(SignIn, TodaysDayIsTheNextDayUntilSignedThenTheDaySignedToday) {
    struct Step {
        const char* today;
        int32_t signDay;  // 0: only look
        int32_t marked;
    };
    const Step steps[] = {
        {"2026/12/23", 0, 1}, {"2026/12/23", 1, 1}, {"2026/12/23", 2, 1},  // refused: still day 1
        {"2026/12/24", 0, 2}, {"2026/12/24", 2, 2}, {"2026/12/25", 0, 3},
    };
    for (const Step& s : steps) {
        if (s.signDay) SignRules::SignIn(player, s.signDay, s.today);
        EXPECT_EQ(SignRules::TodaysDay(player, s.today), s.marked) << s.today << " day " << s.signDay;
    }
    player.baseInfo.signId = 16;
    player.baseInfo.signTime = "2026/12/30";
    EXPECT_EQ(SignRules::TodaysDay(player, "2026/12/30"), 15);
    EXPECT_EQ(SignRules::TodaysDay(player, "2026/12/31"), 0);
}

}  // namespace
