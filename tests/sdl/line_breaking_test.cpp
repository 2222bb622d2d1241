#include "platform/sdl/line_breaking.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdl/utf8.h"

namespace tv::sdl {
namespace {

// Every character one cell wide, so a case's width reads as "characters per line".
int cells(std::string_view piece) {
    // decodeUtf8 moves i past one code point and the loop counts the calls. An emoji with a skin
    // tone modifier is two code points, so it counts as 2 cells and is wider than a line of width
    // 1.
    int n = 0;
    for (size_t i = 0; i < piece.size(); ++n)
        decodeUtf8(piece, i);
    return n;
}

// Spans are byte offsets with the end excluded. A space or line break at a cut lies in no span, so
// it is missing from the expected lines too.
std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    for (LineSpan s : breakLines(text, width, cells))
        lines.push_back(text.substr(s.begin, s.end - s.begin));
    return lines;
}

// The width is in cells as counted above, and 0 means no limit.
struct Case {
    const char* what;
    const char* text;
    int width;
    std::vector<std::string> lines;
};

TEST(LineBreaking, FollowsTheUnicodeRulesForChineseAndLatin) {
    // One case a row reads better than the formatter's columns.
    // clang-format off
    const Case cases[] = {
        {"a comma never opens a line: the character before goes with it", "一二三四五，六七", 5,
         {"一二三四", "五，六七"}},
        {"full stop", "一二三四五。六七", 5, {"一二三四", "五。六七"}},
        {"exclamation mark", "一二三四五！六七", 5, {"一二三四", "五！六七"}},
        {"question mark", "一二三四五？六七", 5, {"一二三四", "五？六七"}},
        {"enumeration comma", "一二三四五、六七", 5, {"一二三四", "五、六七"}},
        {"closing corner bracket", "「一二三四五」六七", 6, {"「一二三四", "五」六七"}},
        {"two closing marks in a row", "一二三四五」。六", 5, {"一二三四", "五」。六"}},
        {"an opening bracket stays with what follows", "一二三四「五六」", 5, {"一二三四", "「五六」"}},
        {"Chinese quotation marks open and close like brackets", "一二三四“五六”。", 5,
         {"一二三四", "“五六”。"}},
        {"a number that fits on a line of its own moves whole", "金币1234567890个", 11,
         {"金币", "1234567890个"}},
        {"digit grouping and percent stay with the number", "伤害12,345%提升", 8, {"伤害", "12,345%", "提升"}},
        {"a Latin word between Chinese stays whole", "使用Tolvane游戏", 8, {"使用", "Tolvane", "游戏"}},
        // the line before gives its last character to a last line of one
        {"no character alone on the last line", "山魈-精英", 4, {"山魈-", "精英"}},
        {"unless the line it would take from has no earlier break", "Tolvane游", 7, {"Tolvane", "游"}},
        {"or it would be left one character alone", "一二三四五", 2, {"一二", "三四", "五"}},
        {"what fits moves whole", "一二三四五", 4, {"一二三", "四五"}},
        {"Latin words break at spaces, which hang at the line's end", "go to camp now", 6,
         {"go to", "camp", "now"}},
        {"an explicit line break always breaks", "一二\n三四", 10, {"一二", "三四"}},
        {"an empty line between two breaks", "一\n\n二", 10, {"一", "", "二"}},
        {"a text ending in a line break ends with an empty line", "一二\n", 10, {"一二", ""}},
        {"no width: only explicit breaks", "一二三四五六七八，九十\nab", 0, {"一二三四五六七八，九十", "ab"}},
        {"an overlong number is cut between digits rather than clipped", "1234567890123", 5,
         {"12345", "67890", "123"}},
        {"an overlong word after Chinese starts a line, then is cut", "火abcdefgh", 4, {"火", "abcd", "efgh"}},
        {"the cut number's tail shares its line with what follows", "1234567火", 5, {"12345", "67火"}},
        {"an emoji with its modifier is never cut inside, even when wider than the line", "👍🏽👍🏽👍🏽", 1,
         {"👍🏽", "👍🏽", "👍🏽"}},
        {"empty text is one empty line", "", 5, {""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.what << ": \"" << c.text << "\" at width " << c.width;
    }
}

// Each line is measured as the caller will draw it (one call per candidate,
// the piece a view into the caller's own text), so a measure that knows where
// colours or fonts change can use the position.
TEST(LineBreaking, MeasuresPiecesOfTheCallersTextWithoutTrailingSpaces) {
    const std::string text = "ab cd ef";
    bool allInside = true, anyTrailingSpace = false;
    auto measure = [&](std::string_view piece) {
        // Compares addresses, not contents: a piece copied into another buffer would fail even
        // with the same text. Both flags gather over all calls and are checked once at the end.
        allInside = allInside && piece.data() >= text.data() &&
                    piece.data() + piece.size() <= text.data() + text.size();
        anyTrailingSpace = anyTrailingSpace || (!piece.empty() && piece.back() == ' ');
        return cells(piece);
    };
    auto lines = breakLines(text, 5, measure);
    // "ab cd" fills the 5 cells as bytes 0 to 5; the space at byte 5 belongs to neither line, and
    // "ef" starts at 6.
    EXPECT_EQ(lines, (std::vector<LineSpan>{{0, 5}, {6, 8}}));
    EXPECT_TRUE(allInside);
    EXPECT_FALSE(anyTrailingSpace);
}

}  // namespace
}  // namespace tv::sdl
