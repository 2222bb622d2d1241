/*
 * Checks how a single line of a console script is read, without a window, a panel or a clock.
 * parseConsoleLine takes the text and its line number and gives back nothing for a line with no
 * command, a filled command, or a ConsoleError that carries the number. The helpers parseSeconds
 * and escapeForLine are also called directly. The tests share no state and can run in any order.
 */
#include "app/console_script.h"

#include <gtest/gtest.h>

namespace tv::app {
namespace {

using K = ConsoleCommand::Kind;

// Having nothing to run is an empty result, not an error. A lone "\r" counts as blank because it
// is what an empty line of a CRLF script leaves once the newline is cut off.
TEST(ConsoleScript, BlankLinesAndCommentsAreSkipped) {
    for (const char* line : {"", "   ", "# a comment", "   # indented comment", "\r"}) {
        EXPECT_FALSE(parseConsoleLine(line, 1)) << line;
    }
}

TEST(ConsoleScript, ParsesEveryCommand) {
    struct Case {
        const char* line;
        K kind;
        const char* path;
    };
    // The table compares only what all commands share: kind, path and line. The quoted screenshot
    // path keeps its space and loses its quotes, and a command without a path leaves it empty.
    const Case cases[] = {
        {"click MainPanel/n5", K::Click, "MainPanel/n5"},
        {"clickitem CityPanel/frame/n4 2", K::ClickItem, "CityPanel/frame/n4"},
        {"text CityFightPanel/frame/n63", K::Text, "CityFightPanel/frame/n63"},
        {"visible notice", K::Visible, "notice"},
        {"expect-visible MainPanel/n9 false", K::ExpectVisible, "MainPanel/n9"},
        {"store korvuplayerMemory", K::Store, "korvuplayerMemory"},
        {"screenshot \"out dir/main.png\"", K::Screenshot, "out dir/main.png"},
        {"player", K::Player, ""},
        {"quit", K::Quit, ""},
        {"  tap 320 568.5  ", K::Tap, ""},
        {"wait 1.5", K::Wait, ""},
    };
    for (const auto& c : cases) {
        auto cmd = parseConsoleLine(c.line, 7);
        ASSERT_TRUE(cmd) << c.line;
        EXPECT_EQ(cmd->kind, c.kind) << c.line;
        EXPECT_EQ(cmd->path, c.path) << c.line;
        // The parser sees one line at a time, so the number in the command can only be the one
        // passed in.
        EXPECT_EQ(cmd->line, 7);
    }
    EXPECT_EQ(parseConsoleLine("clickitem L 2", 1)->index, 2);
    EXPECT_FALSE(parseConsoleLine("expect-visible P false", 1)->visible);
    EXPECT_TRUE(parseConsoleLine("expect-visible P true", 1)->visible);
    // type takes its text as expect does: the rest of the line, or a quoted text.
    auto typed = parseConsoleLine("type Canvas/Container/AdsRit 9 0", 1);
    EXPECT_EQ(typed->kind, K::Type);
    EXPECT_EQ(typed->path, "Canvas/Container/AdsRit");
    // The text starts after the path and keeps its inner space, so "9 0" is one text and not two
    // arguments.
    EXPECT_EQ(typed->text, "9 0");
    EXPECT_EQ(parseConsoleLine("type P \"\"", 1)->text, "");
    auto tap = parseConsoleLine("tap 320 568.5", 1);
    EXPECT_DOUBLE_EQ(tap->x, 320);
    EXPECT_DOUBLE_EQ(tap->y, 568.5);
    auto wheel = parseConsoleLine("wheel 320 700 -240.5", 1);
    EXPECT_EQ(wheel->kind, K::Wheel);
    EXPECT_DOUBLE_EQ(wheel->y, 700);
    EXPECT_DOUBLE_EQ(wheel->dy, -240.5);
}

TEST(ConsoleScript, ExpectTakesTheRestOfTheLineOrAQuotedText) {
    struct Case {
        const char* line;
        const char* text;
    };
    // Quotes count only when they open the text; later ones are plain characters. The escaped case
    // reaches the parser as "say \"hi\"\\\nbye" and yields say "hi", a backslash, a line break and
    // bye. A missing text equals a quoted empty one.
    const Case cases[] = {
        {"expect P HP:100", "HP:100"},
        {"expect P 战胜了【狼】 掉落:木棍", "战胜了【狼】 掉落:木棍"},
        {"expect P [color=#33cc00]+5[/color]", "[color=#33cc00]+5[/color]"},
        {"expect P \"  padded  \"", "  padded  "},
        {"expect P \"say \\\"hi\\\"\\\\\\nbye\"", "say \"hi\"\\\nbye"},
        {"expect P \"\"", ""},
        {"expect P", ""},
        {"expect P a \"quote\" inside", "a \"quote\" inside"},
        {"expect P trailing\r", "trailing"},
    };
    for (const auto& c : cases) {
        auto cmd = parseConsoleLine(c.line, 1);
        ASSERT_TRUE(cmd) << c.line;
        EXPECT_EQ(cmd->kind, K::Expect);
        EXPECT_EQ(cmd->path, "P") << c.line;
        EXPECT_EQ(cmd->text, c.text) << c.line;
    }
}

TEST(ConsoleScript, ErrorsNameTheLineAndTheReason) {
    // The wait cases sit at the edges: 0.0000001 is a tenth of a microsecond and is refused rather
    // than rounded to 0, and 10000000.000001 is one microsecond over the limit.
    const char* bad[] = {
        "jump MainPanel",          // unknown command
        "click",                   // no path
        "click A B",               // extra text
        "tap 10",                  // no Y
        "tap ten 10",              // not a number
        "wheel 10 10",             // no DY
        "clickitem L -1",          // negative index
        "clickitem L 1.5",         // not whole
        "wait -1",                 // negative
        "wait 0.0000001",          // finer than a microsecond
        "wait soon",               // not a number
        "wait 10000001",           // longer than the longest wait
        "wait 10000000.000001",
        // Would overflow in microseconds.
        "wait 9223372036854775807",
        "expect-visible P maybe",  // not a boolean
        "expect P \"unclosed",     // no closing quote
        "expect P \"a\" tail",     // text after the quote
        "expect P \"bad \\t\"",    // unknown escape
        "quit now",                // extra text
    };
    for (const char* line : bad) {
        try {
            parseConsoleLine(line, 12);
            // Reached only if the parser took the line, since a refusal jumps to the handler.
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ConsoleError& e) {
            EXPECT_EQ(e.line(), 12);
            // rfind with position 0 looks only at the start, so this is a prefix check.
            EXPECT_EQ(std::string(e.what()).rfind("line 12: ", 0), 0u) << e.what();
            EXPECT_FALSE(e.reason().empty());
        }
    }
}

TEST(ConsoleScript, SecondsAreReadExactlyIntoMicroseconds) {
    EXPECT_EQ(parseSeconds("60"), 60'000'000);
    EXPECT_EQ(parseSeconds("0.5"), 500'000);
    EXPECT_EQ(parseSeconds(".25"), 250'000);
    EXPECT_EQ(parseSeconds("1.000001"), 1'000'001);
    EXPECT_EQ(parseSeconds("0"), 0);
    // 0.1 is not exact in binary; read as decimal it is.
    EXPECT_EQ(parseSeconds("0.1") * 3, parseSeconds("0.3"));
    for (const char* bad : {"", ".", "1e3", "1.2.3", "+1", "0x10"}) {
        EXPECT_THROW(parseSeconds(bad), std::invalid_argument) << bad;
    }
}

TEST(ConsoleScript, AWaitIsAtMostTenMillionSeconds) {
    // The limit itself is allowed: 10,000,000 s times 1,000,000 is 10^13 microseconds.
    EXPECT_EQ(parseConsoleLine("wait 10000000", 1)->micros, 10'000'000'000'000);
    EXPECT_EQ(parseConsoleLine("wait 9999999.999999", 1)->micros, 9'999'999'999'999);
    try {
        parseConsoleLine("wait 10000001", 3);
        ADD_FAILURE() << "a wait of 10000001 seconds was accepted";
    } catch (const ConsoleError& e) {
        EXPECT_STREQ(e.what(), "line 3: wait: at most 10000000 seconds, not \"10000001\"");
    }
}

TEST(ConsoleScript, PrintedTextsStayOnOneLine) {
    // The line break becomes two characters, a backslash and an n, so one printed text takes one
    // output line; colour markup passes unchanged.
    EXPECT_EQ(escapeForLine("第一行\n第二行"), "第一行\\n第二行");
    EXPECT_EQ(escapeForLine("[color=#ff0000]红[/color]"), "[color=#ff0000]红[/color]");
}

}  // namespace
}  // namespace tv::app
