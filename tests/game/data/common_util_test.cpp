/*
 * Checks the helpers that split table texts, format them for display, draw random numbers, build
 * ids and read the clock, mostly through small tables of input and expected result. The plain
 * helpers are tested alone; those that turn id lists into readable text look names up in the
 * static tables, so their fixture loads a folder of tables first. Random draws are seeded and the
 * clock is set by hand where exact values are compared.
 */
#include "game/data/CommonUtil.h"

#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/random.h"
#include "table_resources.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Parts = std::vector<std::string>;

// Split1 cuts at the bar and Split2 at the comma. Each separator adds a part: "a,,b" has two
// commas and gives three parts, and an empty text still gives one empty part.
TEST(CommonUtilSplit, KeepsEveryEmptyPart) {
    struct Case {
        const char* text;
        Parts bar;    // Split1
        Parts comma;  // Split2
    } cases[] = {
        {"7", {"7"}, {"7"}},
        {"", {""}, {""}},
        {"a|", {"a", ""}, {"a|"}},
        {"a,,b", {"a,,b"}, {"a", "", "b"}},
        {"|", {"", ""}, {"|"}},
        {",", {","}, {"", ""}},
        {"1,20|3,5", {"1,20", "3,5"}, {"1", "20|3", "5"}},
        {"柴火|宝珠", {"柴火", "宝珠"}, {"柴火|宝珠"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(CommonUtil::Split1(c.text), ElementsAreArray(c.bar)) << '"' << c.text << '"';
        EXPECT_THAT(CommonUtil::Split2(c.text), ElementsAreArray(c.comma)) << '"' << c.text << '"';
    }
}

TEST(CommonUtilNumbers, GetSignNamesDaysOneToFifteen) {
    const char* expected[] = {"",   "一", "二",   "三",   "四",   "五",   "六",   "七", "八",
                              "九", "十", "十一", "十二", "十三", "十四", "十五", ""};
    // Goes one step past each end, to 0 and 16, where the result must be an empty text.
    for (int d = 0; d <= 16; ++d) {
        EXPECT_EQ(CommonUtil::GetSign(d), expected[d]) << d;
    }
    EXPECT_EQ(CommonUtil::GetSign(-1), "");
    EXPECT_EQ(CommonUtil::GetSign(100), "");
}

// Floor and truncation differ below zero: -0.5 gives -1, where a plain cast would give 0. Values
// beyond the range of int64_t stop at its limits, and NaN gives 0.
TEST(CommonUtilNumbers, GetLongIsFloor) {
    struct Case {
        double value;
        int64_t result;
    } cases[] = {
        {12.9, 12}, {-0.5, -1}, {99.999, 99}, {-2.0, -2}, {0.0, 0}, {-0.0, 0}, {1e15, 1000000000000000},
        {-1e-9, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtil::GetLong(c.value), c.result) << c.value;
    }
    // No undefined cast at the edges.
    EXPECT_EQ(CommonUtil::GetLong(1e300), INT64_MAX);
    EXPECT_EQ(CommonUtil::GetLong(-1e300), INT64_MIN);
    EXPECT_EQ(CommonUtil::GetLong(std::nan("")), 0);
}

// random leaves out its upper bound, so 2 and 6 give 2, 3, 4 or 5, while equal bounds return that
// value. randomBingo(a, b) draws r from 1 to b - 1 and hits when r < a: with 3 and 5, r is 1 to 4
// and hits on 1 and 2, which is half.
TEST(CommonUtilNumbers, RandomAndRandomBingo) {
    tv::engine::seedRandom(3);
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i) {
        seen.insert(CommonUtil::random(2, 6));
        ASSERT_FALSE(CommonUtil::randomBingo(1, 5));  // r >= 1 is never < 1
        ASSERT_TRUE(CommonUtil::randomBingo(5, 5));   // r < 5 always
        ASSERT_TRUE(CommonUtil::randomBingo(9, 2));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(CommonUtil::random(4, 4), 4);
    int hits = 0;
    for (int i = 0; i < 4000; ++i)
        hits += CommonUtil::randomBingo(3, 5) ? 1 : 0;  // r in {1,2}: 1/2
    // The standard deviation over 4,000 draws is about 0.008, so 0.05 leaves ample room for
    // chance.
    EXPECT_NEAR(hits / 4000.0, 0.5, 0.05);
}

TEST(CommonUtilIds, JoinWithDashAndUuidHasTheStandardForm) {
    EXPECT_EQ(CommonUtil::getId3(3, 12, 7), "3-12-7");
    EXPECT_EQ(CommonUtil::getId2(3, 12), "3-12");
    EXPECT_EQ(CommonUtil::getId2(-1, std::string("x")), "-1-x");
    EXPECT_EQ(CommonUtil::getId2(std::string("a"), std::string("b")), "a-b");
    // The pattern is that of a version 4 UUID: a 4 opens the third group, and the variant digit,
    // 8, 9, a or b, opens the fourth.
    const std::string uuid = CommonUtil::getUUID();
    EXPECT_TRUE(std::regex_match(
        uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << uuid;
    EXPECT_NE(CommonUtil::getUUID(), uuid);
}

TEST(CommonUtilColors, AreTheFixedRgbaValues) {
    EXPECT_EQ(CommonUtil::White, (CommonUtil::Color{1, 1, 1, 1}));
    EXPECT_EQ(CommonUtil::Magenta, (CommonUtil::Color{1, 0, 1, 1}));
    EXPECT_FLOAT_EQ(CommonUtil::Orange.r, 0.90588236f);
    EXPECT_FLOAT_EQ(CommonUtil::Orange.g, 0.39607844f);
    EXPECT_FLOAT_EQ(CommonUtil::Orange.b, 0.023529412f);
    EXPECT_FLOAT_EQ(CommonUtil::Golden.g, 0.84313726f);
    EXPECT_STREQ(CommonUtil::data_opt, "-");
}

// A time exactly between two units goes to the even one: 2.5 s gives 2 and 3.5 s gives 4, while
// 2.501 s gives 3. Milliseconds follow the same rule, so 1,500 and 2,500 microseconds both give 2.
TEST(CommonUtilTime, TimeStampsRoundHalvesToEven) {
    using namespace std::chrono;
    struct Case {
        milliseconds since;
        int64_t seconds;
    } cases[] = {{2500ms, 2},
                 {3500ms, 4},
                 {2499ms, 2},
                 {2501ms, 3},
                 {-2500ms, -2},
                 {0ms, 0},
                 {1766400000123ms, 1766400000}};
    for (const auto& c : cases) {
        tv::engine::fixUtcNow(system_clock::time_point{c.since});
        EXPECT_EQ(CommonUtil::GetTimeStampSecond(), c.seconds) << c.since.count();
        EXPECT_EQ(CommonUtil::GetTimeStampMilliSecond(), c.since.count());
    }
    tv::engine::fixUtcNow(system_clock::time_point{microseconds(1500)});
    EXPECT_EQ(CommonUtil::GetTimeStampMilliSecond(), 2);
    tv::engine::fixUtcNow(system_clock::time_point{microseconds(2500)});
    EXPECT_EQ(CommonUtil::GetTimeStampMilliSecond(), 2);
    // Releases the fixed clock, so that this check and later tests see the real time.
    tv::engine::fixUtcNow(std::nullopt);
    EXPECT_GT(CommonUtil::GetTimeStampSecond(), 1700000000);
}

class CommonUtilTexts : public ::testing::Test {
protected:
    void SetUp() override { LoadStaticTables(); }
    // Built before SetUp runs, so the resource root already points at the fixture folder when the
    // tables load. Its destructor clears the tables and restores the root.
    TableResources resources = TableResources::Fixture("basic");
};

// Effects are joined by single spaces with none at the end, and a list of "0" means no effects.
TEST_F(CommonUtilTexts, GetEffectInfo) {
    struct Case {
        const char* effect;
        const char* text;
    } cases[] = {
        {"0", ""},
        {"1", "攻击+10 攻击提升5% HP+100"},
        {"2", "攻击+10 防御提升2.5%"},  // kind 2 is not shown
        {"1,2", "攻击+10 攻击提升5% HP+100 攻击+10 防御提升2.5%"},
        {"99,1", "攻击+10 攻击提升5% HP+100"},  // unknown ids are skipped
        {"99", ""},
        {"3", ""},  // only kinds that are not shown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtil::getEffectInfo(c.effect), c.text) << c.effect;
    }
}

// Unlike in the effect text, a space follows each shown entry, the last one too. An id missing
// from the table drops out without an error.
TEST_F(CommonUtilTexts, GetItemInfoAndGetMonster) {
    struct Case {
        std::string (*op)(const std::string&);
        const char* list;
        const char* text;
    } cases[] = {
        {&CommonUtil::getItemInfo, "0", ""},
        {&CommonUtil::getItemInfo, "5,2|9999,1", "铁剑(2) "},
        {&CommonUtil::getItemInfo, "7,10|5,1", "木材(10) 铁剑(1) "},
        {&CommonUtil::getItemInfo, "9999,1", ""},
        {&CommonUtil::getMonster, "201,3|202,1", "史莱姆(3) 魔王(1) "},
        {&CommonUtil::getMonster, "101,1", ""},  // a hero is not a monster
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.op(c.list), c.text) << c.list;
    }
}

// The order follows the list, and an unknown kind is skipped: "4,9|2,1" leaves the entry for kind
// 2.
TEST_F(CommonUtilTexts, GetHuoBiInfo) {
    struct Case {
        const char* list;
        const char* text;
    } cases[] = {
        {"0", ""},
        {"1,100", "柴火:100 "},
        {"1,100|2,5|3,7", "柴火:100 宝珠:5 宝石:7 "},
        {"4,9|2,1", "宝珠:1 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtil::getHuoBiInfo(c.list), c.text) << c.list;
    }
}

// Table texts of the wrong form are data errors naming the text, never a
// read past the end of the parts.
TEST_F(CommonUtilTexts, MalformedListsAreDataErrors) {
    struct Case {
        std::string (*op)(const std::string&);
        const char* list;
        const char* mention;
    } cases[] = {
        {&CommonUtil::getItemInfo, "5", "\"5\""},
        {&CommonUtil::getItemInfo, "x,1", "\"x,1\""},
        {&CommonUtil::getItemInfo, "", "item list"},
        {&CommonUtil::getHuoBiInfo, "1", "currency list"},
        {&CommonUtil::getHuoBiInfo, "a,1", "currency list"},
        {&CommonUtil::getEffectInfo, "1,x", "effect list"},
    };
    for (const auto& c : cases) {
        try {
            c.op(c.list);
            // Reached only if the call returned; an exception other than DataError is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error for \"" << c.list << '"';
        } catch (const tv::engine::DataError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.mention)) << c.list;
        }
    }
}

}  // namespace
