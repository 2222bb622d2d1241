/*
 * Checks the two text steps behind a text field: applyTemplate fills in {name=default}
 * placeholders, and parseMarkup splits text into coloured runs. The last test joins them, showing
 * that variables wait for a flush and that the colour tags are read from the filled-in text.
 */
#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "platform/gui/markup.h"
#include "platform/gui/text_field.h"

using namespace tv::gui;

namespace {
// The colour passed to parseMarkup for text outside a colour tag; G and R match the hex codes in
// the cases.
const Color W{255, 255, 255, 255};
const Color G{0x33, 0xcc, 0x00, 255};
const Color R{0xff, 0x00, 0x00, 255};
}  // namespace

TEST(Markup, ColourRunsAndUnknownTags) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // A closing tag returns to the enclosing colour, so z is green again after the red y. A tag
    // with a bad colour stays as text and so does its closing tag, all in one run. An empty pair
    // gives no run, and eight digits carry alpha last.
    const Case cases[] = {
        {"plain", {{"plain", W}}},
        {"", {}},
        {"a[color=#33cc00]b[/color]c", {{"a", W}, {"b", G}, {"c", W}}},
        {"[color=#33CC00]up[/color]", {{"up", G}}},
        {"[color=#33cc00]x[color=#ff0000]y[/color]z[/color]", {{"x", G}, {"y", R}, {"z", G}}},
        {"[color=#33cc00]open to the end", {{"open to the end", G}}},
        {"[b]bold[/b] [url=x]u[/url]", {{"[b]bold[/b] [url=x]u[/url]", W}}},
        {"[color=#zzzzzz]bad[/color]", {{"[color=#zzzzzz]bad[/color]", W}}},
        {"[color=#33cc0]short[/color]", {{"[color=#33cc0]short[/color]", W}}},
        {"stray[/color] end", {{"stray[/color] end", W}}},
        {"[color=#33cc00][/color]", {}},
        {"战胜了【[color=#ff0000]史莱姆[/color]】", {{"战胜了【", W}, {"史莱姆", R}, {"】", W}}},
        {"line1\n[color=#33cc00]line2[/color]", {{"line1\n", W}, {"line2", G}}},
        {"[color=#33cc0080]half[/color]", {{"half", Color{0x33, 0xcc, 0, 0x80}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseMarkup(c.text, W), c.runs) << c.text;
    EXPECT_EQ(stripMarkup("a[color=#33cc00]b[/color][i]"), "ab[i]");
}

TEST(Markup, TemplateVariables) {
    std::map<std::string, std::string, std::less<>> vars{{"time", "7"}, {"name", "阿青"}};
    struct Case {
        const char* text;
        const char* shown;
    };
    // A set variable beats its default: {time=1} gives 7. An unset one gives its default, or
    // nothing without one. Braces that hold no valid name, or never close, are left as they are.
    const Case cases[] = {
        {"等待{time=1}秒", "等待7秒"},
        {"{missing=默认}", "默认"},
        {"{missing}", ""},
        {"{name}说", "阿青说"},
        {"{0} and {1=x}", "{0} and {1=x}"},  // not names: fmt texts stay
        {"{time=1", "{time=1"},
        {"{ time}", "{ time}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyTemplate(c.text, vars), c.shown) << c.text;
}

TEST(Markup, TextFieldShowsVariablesOnlyAfterFlush) {
    TextField tf;
    tf.setText("[color=#33cc00]{time=1}[/color]秒");
    EXPECT_EQ(tf.shownText(), "[color=#33cc00]1[/color]秒");
    // Only stores the value; the shown text keeps the default 1 until flushVars.
    tf.setVar("time", "2");
    EXPECT_EQ(tf.shownText(), "[color=#33cc00]1[/color]秒");
    tf.flushVars();
    EXPECT_EQ(tf.shownText(), "[color=#33cc00]2[/color]秒");
    EXPECT_EQ(tf.text(), "[color=#33cc00]{time=1}[/color]秒");  // the raw text keeps its placeholder
    // The green "2" and the plain text after it: the value takes on the colour of the tag around
    // its placeholder.
    ASSERT_EQ(tf.runs().size(), 2u);
    EXPECT_EQ(tf.runs()[0], (TextRun{"2", G}));
}
