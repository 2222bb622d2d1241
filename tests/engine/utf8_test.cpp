#include "platform/engine/utf8.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

TEST(Utf8, AcceptsEveryLengthOfSequenceAndRefusesWhatTheStrictRulesRule) {
    struct Case {
        std::string text;
        std::optional<size_t> invalidAt;
    } cases[] = {
        {"", std::nullopt},
        {"abc,1|2$3", std::nullopt},
        {"小明\x01\n", std::nullopt},                    // control characters are valid text
        {"\xC2\x80\xDF\xBF", std::nullopt},              // U+0080, U+07FF
        {"\xEF\xBF\xBF\xF0\x9F\x94\xA5", std::nullopt},  // U+FFFF, an emoji
        {"\xF4\x8F\xBF\xBF", std::nullopt},              // U+10FFFF, the last code point
        {"ab\xFF", 2},                                   // never a UTF-8 byte
        {"a\x80", 1},                                    // a continuation byte alone
        {"\xC0\xAF", 0},                                 // overlong "/"
        {"\xE0\x9F\xBF", 0},                             // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", 0},                         // overlong four-byte form
        {"\xED\xA0\x80", 0},                             // a surrogate half
        {"\xF4\x90\x80\x80", 0},                         // past U+10FFFF
        {"明\xE6\x98", 3},                               // cut off at the end
        {"\xE6\x98!", 0},                                // cut off before the next character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstInvalidUtf8(c.text), c.invalidAt) << testing::PrintToString(c.text);
        EXPECT_EQ(isValidUtf8(c.text), !c.invalidAt.has_value());
    }
}

TEST(Utf8, ReplacingKeepsValidTextAndPutsOneReplacementPerBadByte) {
    EXPECT_EQ(toValidUtf8("小明,1"), "小明,1");
    EXPECT_EQ(toValidUtf8("a\xFF!"), "a\xEF\xBF\xBD!");
    EXPECT_EQ(toValidUtf8("\xE6\x98"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(isValidUtf8(toValidUtf8("\xC0\xAF\xED\xA0\x80明")));
}

TEST(Utf8, DecodingGivesEachCodePointAndOneReplacementPerBadByte) {
    // a, 明 (3 bytes), an emoji (4), a stray continuation byte, an overlong
    // "/", and a sequence cut off at the end.
    std::string text = "a\xE6\x98\x8E\xF0\x9F\x94\xA5\x80\xC0\xAF\xE6\x98";
    std::u32string decoded;
    for (size_t at = 0; at < text.size();)
        decoded += decodeUtf8(text, at);
    EXPECT_EQ(decoded, U"a\u660E\U0001F525\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace tv::engine
