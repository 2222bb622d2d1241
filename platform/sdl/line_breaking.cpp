#include "platform/sdl/line_breaking.h"

#include <linebreak.h>

#include "platform/sdl/utf8.h"

namespace tv::sdl {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// A place where a line may end: after the byte before `at`.
struct Opportunity {
    size_t at;
    bool mandatory;
};

// libunibreak's verdict for every code point, with two corrections. Its rules
// predate emoji sequences, so a break after a joiner or before a modifier is
// dropped (the sequence draws as one picture). And the end of the text is
// always the last, mandatory opportunity, whatever the library made of a
// broken last byte.
std::vector<Opportunity> opportunities(std::string_view text) {
    static const bool ready = [] {
        init_linebreak();
        return true;
    }();
    (void)ready;
    std::vector<char> brks(text.size(), LINEBREAK_NOBREAK);
    // "zh": quotation marks open and close as in Chinese (“ sticks to what
    // follows, ” to what precedes) instead of gluing to both sides.
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), "zh", brks.data());
    std::vector<Opportunity> out;
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = decodeUtf8(text, i);
        if (i == text.size()) break;
        char verdict = brks[i - 1];
        if (verdict == LINEBREAK_MUSTBREAK) {
            out.push_back({i, true});
        } else if (verdict == LINEBREAK_ALLOWBREAK) {
            size_t j = i;
            if (cp != 0x200D && !isJoiner(decodeUtf8(text, j))) out.push_back({i, false});
        }
    }
    out.push_back({text.size(), true});
    return out;
}

// The length of the line break (or space) that text[begin, end) ends with, if any.
size_t trailingBlank(std::string_view text, size_t begin, size_t end) {
    std::string_view s = text.substr(begin, end - begin);
    if (s.empty()) return 0;
    char last = s.back();
    if (last == ' ' || last == '\n' || last == '\r' || last == '\v' || last == '\f') return 1;
    if (s.ends_with("\xC2\x85")) return 2;                                     // NEL
    if (s.ends_with("\xE2\x80\xA8") || s.ends_with("\xE2\x80\xA9")) return 3;  // LS, PS
    return 0;
}

LineSpan trimmed(std::string_view text, size_t begin, size_t end) {
    while (size_t n = trailingBlank(text, begin, end))
        end -= n;
    return {begin, end};
}

class Breaker {
public:
    Breaker(std::string_view text, int maxWidth, const MeasureText& measure)
        : text_(text), maxWidth_(maxWidth), measure_(measure) {}

    std::vector<LineSpan> run() {
        for (const Opportunity& o : opportunities(text_)) {
            for (;;) {
                bool fits = fitsUpTo(o.at);
                if (!fits && fitted_ != kNone) {
                    close(fitted_);
                    continue;
                }
                if (!fits) {
                    // Nowhere on this line may it break, and the run ahead is
                    // wider than a whole line (a long number, a word with no
                    // spaces): cut it between characters rather than clip it.
                    size_t cut = lastCharacterThatFits(o.at);
                    if (cut < o.at) {
                        close(cut);
                        continue;
                    }
                    // A single character wider than the line keeps a line of its own.
                }
                if (o.mandatory) {
                    close(o.at);
                } else {
                    fitted_ = o.at;
                }
                break;
            }
        }
        avoidOrphan();
        // A last line break opens an empty line, as it does in an editor; a
        // trailing space does not (it hangs at the end of its line).
        if (trailingBlank(text_, 0, text_.size()) > 0 && text_.back() != ' ')
            lines_.push_back({text_.size(), text_.size()});
        return std::move(lines_);
    }

    // A wrapped text whose last line is one character alone ("山魈-精" over
    // "英") reads as a stray: the line before gives up its last characters to
    // it, back to the previous place it may break, when that leaves both
    // lines within the width and the line before two characters at least.
    void avoidOrphan() {
        if (lines_.size() < 2) return;
        LineSpan& before = lines_[lines_.size() - 2];
        LineSpan& last = lines_.back();
        if (last.end != text_.size() || before.end != last.begin) return;  // a mandatory break sits between
        size_t i = last.begin;
        decodeUtf8(text_, i);
        if (i != last.end) return;  // more than one character
        size_t earlier = kNone;
        for (const Opportunity& o : opportunities(text_))
            if (o.at > before.begin && o.at < before.end && !o.mandatory) earlier = o.at;
        if (earlier == kNone) return;
        const LineSpan head = trimmed(text_, before.begin, earlier);
        size_t second = head.begin;
        decodeUtf8(text_, second);
        if (second >= head.end) return;  // it would leave that line one character alone instead
        if (!fitsSpan(earlier, last.end)) return;
        before = head;
        last.begin = earlier;
    }

    bool fitsSpan(size_t begin, size_t end) const {
        if (maxWidth_ <= 0) return true;
        LineSpan s = trimmed(text_, begin, end);
        return measure_(text_.substr(s.begin, s.end - s.begin)) <= maxWidth_;
    }

private:
    bool fitsUpTo(size_t end) const { return fitsSpan(start_, end); }

    // The furthest character boundary before `end` up to which the line
    // fits; at least the first character, so every line takes something.
    size_t lastCharacterThatFits(size_t end) const {
        size_t best = kNone;
        size_t i = start_;
        while (i < end) {
            char32_t cp = decodeUtf8(text_, i);
            if (i < end) {
                size_t j = i;
                if (cp == 0x200D || isJoiner(decodeUtf8(text_, j))) continue;
            }
            if (best != kNone && !fitsUpTo(i)) break;
            best = i;
        }
        return best == kNone ? end : best;
    }

    void close(size_t end) {
        lines_.push_back(trimmed(text_, start_, end));
        start_ = end;
        fitted_ = kNone;
    }

    std::string_view text_;
    int maxWidth_;
    const MeasureText& measure_;
    std::vector<LineSpan> lines_;
    size_t start_ = 0;
    size_t fitted_ = kNone;  // the furthest opportunity on the current line that fits
};

}  // namespace

std::vector<LineSpan> breakLines(std::string_view text, int maxWidth, const MeasureText& measure) {
    return Breaker(text, maxWidth, measure).run();
}

}  // namespace tv::sdl
