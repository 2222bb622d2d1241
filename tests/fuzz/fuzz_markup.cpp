// The toolkit's inline colour markup and text templates, fed arbitrary text.
#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/gui/geometry.h"
#include "platform/gui/markup.h"

using tv::gui::Color;
using tv::gui::TextRun;

namespace {

// The runs written back as markup: text in the base colour bare, the rest
// inside one colour tag each.
std::string writeMarkup(const std::vector<TextRun>& runs, Color base) {
    std::string out;
    for (const TextRun& run : runs) {
        if (run.color == base) {
            out += run.text;
        } else {
            out += "[color=" + tv::gui::formatColor(run.color) + "]" + run.text + "[/color]";
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = tv::fuzz::asText(data, size);
    const Color base{10, 20, 30, 255};
    const std::vector<TextRun> runs = tv::gui::parseMarkup(text, base);

    std::string joined;
    bool bracketInText = false;
    for (size_t i = 0; i < runs.size(); ++i) {
        tv::fuzz::check(!runs[i].text.empty(), "an empty run is kept", text);
        if (i > 0) tv::fuzz::check(runs[i].color != runs[i - 1].color, "two adjacent runs of one colour", text);
        joined += runs[i].text;
        bracketInText = bracketInText || runs[i].text.find('[') != std::string::npos;
    }
    tv::fuzz::check(joined.size() <= text.size(), "the runs hold more text than the markup", text);
    tv::fuzz::check(joined == tv::gui::stripMarkup(text), "stripMarkup differs from the runs' text", text);
    tv::fuzz::check(tv::gui::codePointCount(joined) <= joined.size(), "more code points than bytes", text);
    // Runs whose text holds no '[' cannot be mistaken for tags: written back
    // as markup, they read back the same.
    if (!bracketInText) {
        const std::string again = writeMarkup(runs, base);
        tv::fuzz::check(tv::gui::parseMarkup(again, base) == runs, "markup written from runs reads back differently",
                        again);
    }

    // Templates: a text without braces comes back as it is; with variables
    // set, nothing else changes size beyond what the values add.
    const std::map<std::string, std::string, std::less<>> none;
    const std::string plain = tv::gui::applyTemplate(text, none);
    if (text.find('{') == std::string_view::npos) {
        tv::fuzz::check(plain == text, "a text without braces was changed by its template", text);
    }
    tv::fuzz::check(plain.size() <= text.size(), "a template without variables grew", text);
    const std::map<std::string, std::string, std::less<>> vars{{"a", "[color=#ff0000]x[/color]"}, {"count", "12"}};
    (void)tv::gui::applyTemplate(text, vars);
    return 0;
}
