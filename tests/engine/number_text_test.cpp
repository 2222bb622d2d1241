/*
 * Checks the conversions between numbers and text, which must consume the whole text or refuse it.
 * The parse functions throw a DataError that names what was being read, while the tryParse
 * functions return nullopt for the same inputs; one table is run through both to hold them
 * together. shortestDecimal goes the other way, and its results are fed back to parseDouble to
 * show that no precision is lost.
 */
#include "platform/engine/number_text.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tv::engine {
namespace {

using ::testing::HasSubstr;

// Both ends of the 32-bit range are included. Leading zeros do not mean octal: 007 is 7.
TEST(ParseInt, AcceptsWholeDecimalTextsInRange) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"0", 0},
                 {"7", 7},
                 {"-12", -12},
                 {"2147483647", 2147483647},
                 {"-2147483648", std::numeric_limits<int32_t>::min()},
                 {"007", 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(parseInt32(c.text, "t"), c.value) << c.text;
    }
    EXPECT_EQ(parseInt64("9223372036854775807", "t"), std::numeric_limits<int64_t>::max());
}

// Spaces, a plus sign, trailing characters and digit separators are all refused, not skipped.
// 2147483648 is well formed but one past the 32-bit maximum, as the text below is for 64 bits.
TEST(ParseInt, RefusesAnythingButTheWholeNumber) {
    for (const char* text : {"", " 1", "1 ", "+1", "12a", "1.5", "abc", "-", "2147483648", "1,2"}) {
        EXPECT_THROW(parseInt32(text, "t"), DataError) << '"' << text << '"';
    }
    EXPECT_THROW(parseInt64("9223372036854775808", "t"), DataError);
}

TEST(ParseInt, MessageNamesWhatWasReadAndTheText) {
    try {
        parseInt32("12a", "tolvane_city_lv 4: eventCount");
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "tolvane_city_lv 4: eventCount: expected a 32-bit integer, got \"12a\"");
    }
    // A well-formed number that is too large gets a different message from a malformed one, so the
    // reader can tell the two apart.
    try {
        parseInt32("3000000000", "count");
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("out of range"));
        EXPECT_THAT(e.what(), HasSubstr("3000000000"));
    }
}

TEST(ParseDouble, ReadsFixedAndExponentFormsAndRefusesTheRest) {
    EXPECT_EQ(parseDouble("22.5", "v"), 22.5);
    EXPECT_EQ(parseDouble("-3", "v"), -3.0);
    EXPECT_EQ(parseDouble("1e3", "v"), 1000.0);
    // The words inf and nan are refused although many parsers take them, and so is 1e999, which is
    // beyond the largest double.
    for (const char* text : {"", "1.5x", "inf", "nan", " 2", "1e999"}) {
        EXPECT_THROW(parseDouble(text, "v"), DataError) << '"' << text << '"';
    }
}

// The quiet twins refuse exactly what the throwing reads refuse.
TEST(TryParse, AgreesWithTheThrowingReads) {
    for (const char* text : {"0", "-12", "2147483647", "2147483648", "", " 1", "+1", "12a", "1.5", "1e3", "-",
                             "inf", "nan", "1e999", "22.5", "-0.25"}) {
        // Stays empty when the throwing read refuses, so one comparison covers both outcomes. For
        // 2147483648 the 32-bit reads are both empty while the 64-bit reads both give the number.
        std::optional<int32_t> asInt;
        try {
            asInt = parseInt32(text, "t");
        } catch (const DataError&) {
        }
        EXPECT_EQ(tryParseInt32(text), asInt) << '"' << text << '"';
        std::optional<int64_t> asInt64;
        try {
            asInt64 = parseInt64(text, "t");
        } catch (const DataError&) {
        }
        EXPECT_EQ(tryParseInt64(text), asInt64) << '"' << text << '"';
        std::optional<double> asDouble;
        try {
            asDouble = parseDouble(text, "t");
        } catch (const DataError&) {
        }
        EXPECT_EQ(tryParseDouble(text), asDouble) << '"' << text << '"';
    }
    // Fixed values are checked as well, since the loop would also pass if both twins were wrong in
    // the same way.
    EXPECT_EQ(tryParseInt32("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(tryParseInt64("2147483648"), 2147483648);
    EXPECT_EQ(tryParseDouble("22.5"), 22.5);
}

// A seed is any 64-bit pattern: the unsigned read takes the whole range and
// refuses every sign.
TEST(TryParse, UnsignedTakesTheFullRangeAndNoSign) {
    EXPECT_EQ(tryParseUint64("18446744073709551615"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(tryParseUint64("0"), 0u);
    // Even -0 is refused, although its value would fit. 18446744073709551616 is 2^64, one past the
    // maximum.
    for (const char* text : {"-1", "-0", "+1", "18446744073709551616", "", "1 ", "1.0"}) {
        EXPECT_EQ(tryParseUint64(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(ShortestDecimal, WritesFixedNotationThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {22.5, "22.5"}, {100000, "100000"}, {1e15, "1000000000000000"},        {0.1, "0.1"},
        {0, "0"},       {-7.25, "-7.25"},   {1.0 / 3.0, "0.3333333333333333"}, {123456789.5, "123456789.5"},
        // Past where a shortest form switches to an exponent, the point moves instead.
        {1e20, "100000000000000000000"}, {1.25e17, "125000000000000000"}, {1e-7, "0.0000001"},
        {-1.5e-5, "-0.000015"}, {-0.0, "-0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(shortestDecimal(c.value), c.text);
        // Reading the text back must give the same double. Negative zero compares equal to zero,
        // so its sign is checked by the text comparison alone.
        EXPECT_EQ(parseDouble(shortestDecimal(c.value), "round trip"), c.value);
    }
}

TEST(ShortestDecimal, HandlesTheExtremes) {
    // The largest double is about 1.8e308, which takes 309 digits without an exponent.
    EXPECT_EQ(shortestDecimal(std::numeric_limits<double>::max()).size(), 309u);
    EXPECT_EQ(shortestDecimal(std::numeric_limits<double>::infinity()), "inf");
    // The smallest positive double needs 323 zeros after the point before its first digit. A
    // fixed-size buffer for the result has to allow for such lengths.
    EXPECT_EQ(shortestDecimal(5e-324), "0." + std::string(323, '0') + "5");
}

}  // namespace
}  // namespace tv::engine
