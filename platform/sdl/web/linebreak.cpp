#include "linebreak.h"

#include <string_view>

#include "platform/sdl/utf8.h"

namespace {

// The line-breaking classes the game's texts meet (UAX #14's names).
enum class Cls { BK, CR, LF, SP, ZW, ZWJ, CM, GL, WJ, OP, CL, CP, QU, NS, EX, IS, SY, HY, BA, BB, PR, PO, NU, AL, ID, EM };

bool in(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

Cls classify(char32_t c) {
    switch (c) {
        case '\n': case 0x85: return Cls::LF;
        case '\r': return Cls::CR;
        case '\v': case '\f': case 0x2028: case 0x2029: return Cls::BK;
        case ' ': return Cls::SP;
        case 0x200B: return Cls::ZW;
        case 0x200D: return Cls::ZWJ;
        case 0x00A0: case 0x202F: case 0x2007: return Cls::GL;
        case 0x2060: case 0xFEFF: return Cls::WJ;
        case '(': case '[': case '{': return Cls::OP;
        case ')': case ']': return Cls::CP;
        case '}': return Cls::CL;
        case '"': case '\'': return Cls::QU;
        case '!': case '?': return Cls::EX;
        case ',': case '.': case ':': case ';': return Cls::IS;
        case '/': return Cls::SY;
        case '-': return Cls::HY;
        case '|': case '\t': return Cls::BA;
        case '$': case '+': case 0x00A5: case 0x00A3: case 0x20AC: return Cls::PR;
        case '%': case 0x2030: case 0x00B0: case 0x2103: return Cls::PO;
        // Chinese tailoring: the curly quotation marks open and close.
        case 0x2018: case 0x201C: return Cls::OP;
        case 0x2019: case 0x201D: return Cls::CL;
        case 0x2014: return Cls::BA;  // the dash breaks after (B2 handles a pair)
        case 0x2026: case 0x22EF: return Cls::NS;  // ellipsis stays with what precedes
        default: break;
    }
    if (in(c, '0', '9') || in(c, 0xFF10, 0xFF19)) return Cls::NU;
    // Opening and closing punctuation of the CJK blocks and full-width forms.
    switch (c) {
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
        case 0x3018: case 0x301A: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F: case 0xFF62:
            return Cls::OP;
        case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
        case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0xFF0C: case 0xFF0E: case 0xFF3D:
        case 0xFF5D: case 0xFF60: case 0xFF63: case 0xFF64:
            return Cls::CL;
        case 0xFF09: return Cls::CP;
        case 0xFF01: case 0xFF1F: return Cls::EX;
        case 0xFF1A: case 0xFF1B: case 0x30FB: case 0x3005: case 0x303B: case 0x30FC: case 0x301C:
            return Cls::NS;
        default: break;
    }
    // Combining marks and variation selectors stay with their base.
    if (in(c, 0x0300, 0x036F) || in(c, 0xFE00, 0xFE0F) || in(c, 0xE0100, 0xE01EF) || in(c, 0x20D0, 0x20FF) ||
        in(c, 0xE0020, 0xE007F))
        return Cls::CM;
    // Skin-tone modifiers are ideographs to the library's rules (the line
    // breaker keeps them with their emoji itself).
    if (in(c, 0x1F3FB, 0x1F3FF)) return Cls::ID;
    // Characters of ambiguous width are ideographs in Chinese text.
    switch (c) {
        case 0x00A7: case 0x00A8: case 0x00B1: case 0x00B6: case 0x00D7: case 0x00F7: case 0x2020:
        case 0x2021: case 0x2032: case 0x2033: case 0x203B: case 0x2116:
            return Cls::ID;
        default: break;
    }
    if (in(c, 0x2160, 0x216B) || in(c, 0x2190, 0x2199) || in(c, 0x2460, 0x24FF) || in(c, 0x2500, 0x25FF))
        return Cls::ID;
    // Ideographs, kana, Hangul, CJK symbols and emoji: a break on either side.
    if (in(c, 0x2E80, 0x2FFF) || in(c, 0x3003, 0x3004) || in(c, 0x3006, 0x3007) || in(c, 0x3012, 0x3013) ||
        in(c, 0x3020, 0x3029) || in(c, 0x3030, 0x303A) || in(c, 0x303D, 0x33FF) || in(c, 0x3400, 0x4DBF) ||
        in(c, 0x4E00, 0x9FFF) || in(c, 0xA000, 0xA4CF) || in(c, 0xAC00, 0xD7A3) || in(c, 0xF900, 0xFAFF) ||
        in(c, 0xFE30, 0xFE4F) || in(c, 0xFF01, 0xFF60) || in(c, 0xFFE0, 0xFFE6) || in(c, 0x1F000, 0x1FAFF) ||
        in(c, 0x20000, 0x3FFFD) || in(c, 0x2600, 0x27BF) || in(c, 0x2B00, 0x2BFF))
        return Cls::ID;
    return Cls::AL;
}

// The verdict between two classes, after the mandatory, space and joiner
// rules have been dealt with by the caller (pair table of UAX #14, reduced).
bool allowsBreak(Cls before, Cls after) {
    using C = Cls;
    // Never before closing, exclamation, infix or non-starter; never after opening.
    if (after == C::CL || after == C::CP || after == C::EX || after == C::IS || after == C::SY ||
        after == C::NS || after == C::WJ || after == C::GL || after == C::QU || after == C::BA ||
        after == C::HY || after == C::EM)
        return false;
    if (before == C::OP || before == C::QU || before == C::GL || before == C::WJ || before == C::BB) return false;
    if (after == C::ID || before == C::ID) {
        // A number keeps its unit sign; otherwise ideographs break on both sides.
        if (before == C::PR && after == C::ID) return false;
        if (before == C::ID && after == C::PO) return false;
        return true;
    }
    if (before == C::CL || before == C::CP) {
        return !(after == C::PO || after == C::PR || (before == C::CP && (after == C::AL || after == C::NU)));
    }
    // Words, numbers and their signs stay whole.
    const auto wordish = [](C c) { return c == C::AL || c == C::NU || c == C::PR || c == C::PO || c == C::IS; };
    if (wordish(before) && (wordish(after) || after == C::OP)) return false;
    // After a hyphen, a dash or a slash a line may end (not before a number after a hyphen).
    if (before == C::HY) return after != C::NU;
    if (before == C::SY && after == C::NU) return false;  // dates and fractions stay whole
    if (before == C::BA || before == C::SY || before == C::EX) return true;
    return true;
}

}  // namespace

void init_linebreak() {}

void set_linebreaks_utf8(const utf8_t* text, size_t len, const char*, char* brks) {
    const std::string_view s(reinterpret_cast<const char*>(text), len);
    // Each character's class and the offset of its last byte.
    size_t i = 0;
    bool havePrev = false;
    Cls prev = Cls::AL;      // the class a break is judged after (spaces skipped)
    Cls last = Cls::AL;      // the class of the character just before
    size_t prevEnd = 0;      // the last byte of the character just before
    bool spaceRun = false;
    while (i < len) {
        const size_t start = i;
        const char32_t cp = tv::sdl::decodeUtf8(s, i);
        for (size_t k = start; k + 1 < i; ++k) brks[k] = LINEBREAK_INSIDEACHAR;
        Cls cls = classify(cp);
        if (havePrev) {
            char verdict = LINEBREAK_NOBREAK;
            if (last == Cls::BK || last == Cls::LF || (last == Cls::CR && cls != Cls::LF)) {
                verdict = LINEBREAK_MUSTBREAK;
            } else if (cls == Cls::BK || cls == Cls::CR || cls == Cls::LF || cls == Cls::SP || cls == Cls::ZW) {
                verdict = LINEBREAK_NOBREAK;  // never before these
            } else if (last == Cls::ZW) {
                verdict = LINEBREAK_ALLOWBREAK;
            } else if (cls == Cls::CM || cls == Cls::ZWJ || last == Cls::ZWJ) {
                verdict = LINEBREAK_NOBREAK;  // a mark or a joined sequence stays whole
            } else if (spaceRun) {
                // After spaces: a break, unless what follows may not start a line.
                verdict = (prev == Cls::OP || prev == Cls::QU || cls == Cls::CL || cls == Cls::CP ||
                           cls == Cls::EX || cls == Cls::IS || cls == Cls::SY || cls == Cls::WJ)
                              ? LINEBREAK_NOBREAK
                              : LINEBREAK_ALLOWBREAK;
                if (prev == Cls::OP) verdict = LINEBREAK_NOBREAK;
            } else {
                verdict = allowsBreak(prev, cls) ? LINEBREAK_ALLOWBREAK : LINEBREAK_NOBREAK;
            }
            brks[prevEnd] = verdict;
        }
        // A combining mark or joiner takes its base's class for what follows.
        if (cls == Cls::SP) {
            spaceRun = true;
        } else if (cls == Cls::CM || cls == Cls::ZWJ) {
            if (!havePrev) prev = Cls::AL;
        } else {
            spaceRun = false;
            prev = cls == Cls::EM ? Cls::ID : cls;
        }
        if (cls != Cls::CM) last = cls;
        havePrev = true;
        prevEnd = i - 1;
    }
    if (len > 0) brks[len - 1] = LINEBREAK_MUSTBREAK;  // the end of the text
}
