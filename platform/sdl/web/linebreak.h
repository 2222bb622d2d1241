#pragma once
// The few libunibreak calls the line breaker makes, for the web build, where
// that library is not available as a Debian source: the same names and
// verdicts, decided by the Unicode line-breaking rules as far as the game's
// texts reach (Chinese, Latin words and numbers, punctuation of both, spaces,
// line breaks, emoji sequences). The desktop links the library itself.
#include <cstddef>

using utf8_t = unsigned char;

enum {
    LINEBREAK_MUSTBREAK = 0,
    LINEBREAK_ALLOWBREAK = 1,
    LINEBREAK_NOBREAK = 2,
    LINEBREAK_INSIDEACHAR = 3,
};

void init_linebreak();
// brks[i] is the verdict for a break after byte i (INSIDEACHAR inside a
// character). lang is accepted for the library's signature; the rules below
// are always those of Chinese text.
void set_linebreaks_utf8(const utf8_t* text, size_t len, const char* lang, char* brks);
