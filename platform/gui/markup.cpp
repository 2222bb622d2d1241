/*
 * Turns marked-up text into coloured runs and fills placeholders in templates. parseMarkup scans
 * once, keeping a stack of open colours and the start of the text not yet emitted; each recognised
 * tag flushes that text in the colour on top of the stack. stripMarkup reuses the same parser, so
 * both agree on what counts as a tag. applyTemplate is a separate single pass that copies whatever
 * is not a valid placeholder.
 */
#include "platform/gui/markup.h"

#include <cctype>

namespace tv::gui {

namespace {
void append(std::vector<TextRun>& runs, std::string_view text, Color color) {
    if (text.empty()) return;
    // Joining equal neighbours keeps a tag that does not change the colour from splitting a run.
    if (!runs.empty() && runs.back().color == color)
        runs.back().text.append(text);
    else
        runs.push_back(TextRun{std::string(text), color});
}

constexpr std::string_view kOpen = "[color=";
constexpr std::string_view kClose = "[/color]";
}  // namespace

std::vector<TextRun> parseMarkup(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    // The base colour sits at the bottom and is never popped, so stack.back() is valid throughout.
    std::vector<Color> stack{base};
    size_t plainStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '[') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        if (rest.starts_with(kOpen)) {
            size_t end = rest.find(']');
            if (end != std::string_view::npos) {
                // For "[color=#ff0000]Hi", end is 14 and the seven characters after the '=' are
                // parsed. If that fails, the bracket stays as text.
                if (auto c = parseColor(rest.substr(kOpen.size(), end - kOpen.size()))) {
                    append(runs, text.substr(plainStart, i - plainStart), stack.back());
                    stack.push_back(*c);
                    i += end + 1;
                    plainStart = i;
                    continue;
                }
            }
        } else if (rest.starts_with(kClose) && stack.size() > 1) {
            // The text before the closing tag belongs to the inner colour, so it is flushed before
            // the pop.
            append(runs, text.substr(plainStart, i - plainStart), stack.back());
            stack.pop_back();
            i += kClose.size();
            plainStart = i;
            continue;
        }
        ++i;  // not a tag we know: it stays as text
    }
    append(runs, text.substr(plainStart), stack.back());
    return runs;
}

std::string stripMarkup(std::string_view text) {
    std::string out;
    for (auto& run : parseMarkup(text, Color{}))
        out += run.text;
    return out;
}

namespace {
bool identStart(char c) {
    // isalpha is undefined for negative values, which a plain char can hold in UTF-8 text; hence
    // the cast.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
}  // namespace

std::string applyTemplate(std::string_view text,
                          const std::map<std::string, std::string, std::less<>>& vars) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{' && i + 1 < text.size() && identStart(text[i + 1])) {
            size_t j = i + 1;
            while (j < text.size() && identChar(text[j]))
                ++j;
            std::string_view name = text.substr(i + 1, j - i - 1);
            std::string_view fallback;
            bool ok = false;
            size_t end = j;
            if (j < text.size() && text[j] == '}') {
                ok = true;
            } else if (j < text.size() && text[j] == '=') {
                end = text.find('}', j);
                if (end != std::string_view::npos) {
                    fallback = text.substr(j + 1, end - j - 1);
                    // A '{' inside the default rejects the outer placeholder. With b set to "x",
                    // "{a={b}" becomes "{a=x": the outer part is copied and the inner one is
                    // replaced when the scan reaches it.
                    ok = fallback.find('{') == std::string_view::npos;
                }
            }
            if (ok) {
                auto it = vars.find(name);
                // Without a value or a default the placeholder becomes nothing. The inserted text
                // is not scanned again, so braces in a value stay as they are.
                out += it != vars.end() ? std::string_view(it->second) : fallback;
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

size_t codePointCount(std::string_view text) {
    size_t n = 0;
    // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace tv::gui
