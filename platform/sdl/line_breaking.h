#pragma once
#include <functional>
#include <string_view>
#include <vector>

namespace tv::sdl {

// One line of a wrapped text: the bytes [begin, end) it draws. The spaces a
// wrapped line ends with and the line break that ends it are left out, so a
// centred or right-aligned line lines up on its last visible character.
struct LineSpan {
    size_t begin = 0;
    size_t end = 0;
    friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

// The width of a piece of the text as it will be drawn (the piece is always
// a view into the text given to breakLines, so the caller can tell where it is).
using MeasureText = std::function<int(std::string_view piece)>;

// Splits UTF-8 text into lines no wider than maxWidth (maxWidth <= 0: only
// the text's own line breaks split it). Where a line may break is decided by
// the Unicode line-breaking rules (UAX #14, libunibreak, Chinese tailoring):
// closing punctuation such as "，。！？、」" stays with the character before it,
// an opening bracket stays with the one after, and a Latin word or a number is
// kept whole. Each line is filled as far as it goes. Only a run with no break
// opportunity that is wider than a whole line is cut between characters
// (never inside an emoji sequence): clipping it would hide part of the text.
// Always at least one line; a text ending in a line break ends with an empty one.
std::vector<LineSpan> breakLines(std::string_view text, int maxWidth, const MeasureText& measure);

}  // namespace tv::sdl
