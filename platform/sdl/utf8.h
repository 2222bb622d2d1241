#pragma once
#include <string_view>

namespace tv::sdl {

// Decodes the code point at text[i] and moves i past it. A broken byte
// counts as one code point, U+FFFD, so a damaged text still draws (as the
// replacement mark, not as garbage) and never stalls a loop.
inline char32_t decodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Code points that belong to the character before them: variation selectors,
// the zero-width joiner and skin-tone modifiers. (The joiner also glues the
// code point after it.) A line never breaks next to one of them.
inline bool isJoiner(char32_t cp) {
    return cp == 0xFE0F || cp == 0xFE0E || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

}  // namespace tv::sdl
