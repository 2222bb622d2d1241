/*
 * Checks, decodes and repairs UTF-8, with one strict test of a sequence behind all three jobs.
 * Each caller starts at an offset, asks how long the sequence there is, and steps by that length.
 * Where none begins, the checker stops and the other two step one byte and yield U+FFFD, so they
 * agree on damaged text.
 */
#include "platform/engine/utf8.h"

namespace tv::engine {

namespace {

// The length of the valid sequence that starts at `at`, or 0 when none does.
// The ranges of the second byte are what rule out overlong forms (E0, F0),
// surrogate halves (ED) and code points past U+10FFFF (F4).
size_t sequenceAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Comes before the reads below, so a sequence cut off by the end of the text counts as
    // invalid.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

// `at` must be below text.size(), because the lead byte is read unchecked.
char32_t decodeUtf8(std::string_view text, size_t& at) {
    const size_t length = sequenceAt(text, at);
    if (length == 0) {
        ++at;
        return 0xFFFD;
    }
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // The shift leaves the lead's payload bits: E2 82 AC has length 3, so the mask is 0x0F and cp
    // goes 0x2, 0x82, 0x20AC.
    char32_t cp = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (byte(i) & 0x3F);
    at += length;
    return cp;
}

std::optional<size_t> firstInvalidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = sequenceAt(text, at);
        if (length == 0) return at;
        at += length;
    }
    return std::nullopt;
}

std::string toValidUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string valid;
    valid.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size();) {
        const size_t length = sequenceAt(text, at);
        if (length == 0) {
            valid += "\xEF\xBF\xBD";
            // Only one byte is skipped, so E2 82 41 becomes two marks and then 'A'.
            ++at;
        } else {
            valid.append(text.substr(at, length));
            at += length;
        }
    }
    return valid;
}

}  // namespace tv::engine
