/*
 * Converts bytes to base64 text and back by moving six-bit values through a 24-bit group held in
 * `n`. Encoding packs three bytes at a time and pads what is left over. Decoding looks letters up
 * in an inverted alphabet, writes bytes whenever four characters fill a group, and settles an
 * unpadded end after the loop.
 */
#include "platform/engine/base64.h"

#include <array>
#include <cstdint>

namespace tv::engine {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte to its place in the alphabet, with -1 for a byte outside it, since 0 is the value
// of 'A'.
constexpr std::array<int8_t, 256> decodingTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The unsigned casts keep a byte above 127 from sign-extending over its neighbours' bits.
        const uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(n >> shift) & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: "A" gives 0x410000, whose top two sixes are 16 and 16,
        // hence "QQ==".
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    static constexpr auto table = decodingTable();
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t n = 0;
    int count = 0;    // letters of the current group of four
    int padding = 0;  // '=' seen, which only ends the text
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            // One byte needs two letters, so '=' cannot come earlier; this also refuses a further
            // '=' after a completed group.
            if (count < 2) return std::nullopt;
            ++padding;
            n <<= 6;
            if (++count == 4) {
                out += static_cast<char>(n >> 16);
                if (padding == 1) out += static_cast<char>((n >> 8) & 0xff);
                count = 0;
                n = 0;
            }
            continue;
        }
        const int8_t v = table[static_cast<unsigned char>(c)];
        // `padding` is not cleared with the group, so a letter after a padded group fails too.
        if (v < 0 || padding > 0) return std::nullopt;
        n = n << 6 | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>(n >> 16);
            out += static_cast<char>((n >> 8) & 0xff);
            out += static_cast<char>(n & 0xff);
            count = 0;
            n = 0;
        }
    }
    if (padding > 0 && count != 0) return std::nullopt;  // "QQ=": padding that stops short
    // Unpadded ends are taken too ("QQ" is "A"): some apps drop the padding.
    if (count == 1) return std::nullopt;
    // Two letters carry 12 bits, the last four spare: "QQ" is 16 * 64 + 16 = 1040, and 1040 >> 4
    // is 65, 'A'.
    if (count == 2) out += static_cast<char>(n >> 4);
    if (count == 3) {
        out += static_cast<char>(n >> 10);
        out += static_cast<char>((n >> 2) & 0xff);
    }
    return out;
}

}  // namespace tv::engine
