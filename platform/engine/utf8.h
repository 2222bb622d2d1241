#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Whether bytes are UTF-8 text, by the strict rules (no overlong forms, no
// surrogate halves, nothing past U+10FFFF), and a way to make any bytes into
// valid text for output that must be valid (JSON, say). Texts that come from
// outside the program (a stored save, a file) are checked before the game takes
// them as its own.
namespace tv::engine {

// The offset of the first byte that does not begin a whole, valid sequence, or
// nullopt when the whole text is valid.
std::optional<size_t> firstInvalidUtf8(std::string_view text);
inline bool isValidUtf8(std::string_view text) {
    return !firstInvalidUtf8(text).has_value();
}

// Decodes the code point at text[at] and moves `at` past it. A byte that does
// not begin a whole, valid sequence counts as one code point, U+FFFD, so a
// damaged text still draws (as the replacement mark) and never stalls a loop.
char32_t decodeUtf8(std::string_view text, size_t& at);

// The text with every byte that does not begin a whole, valid sequence
// replaced by U+FFFD; valid text is returned unchanged.
std::string toValidUtf8(std::string_view text);

}  // namespace tv::engine
