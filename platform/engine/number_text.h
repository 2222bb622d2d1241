#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Numbers in text: the one strict way to read them and the one way to write a
// double. Tables, saves, the package, the command line, the console and the
// balance report all go through here, so a number is read the same way
// everywhere and a bad field always fails the same way, naming what was being
// read.
//
//   int32_t n = tv::engine::parseInt32(field, "tolvane_city_lv 12: eventCount");
//   std::string s = tv::engine::shortestDecimal(22.5);   // "22.5"

namespace tv::engine {

// A text that should have held a number and did not (or a JSON member of the
// wrong type or range, see json_fields.h). The message names what was read.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole text must be a decimal integer in range: an optional '-' and
// digits, nothing before or after (no blanks, no '+'). `what` names the field
// for the message: `<what>: expected a 32-bit integer, got "12a"`.
int32_t parseInt32(std::string_view text, std::string_view what);
int64_t parseInt64(std::string_view text, std::string_view what);
// A decimal number (fixed or exponent form) covering the whole text; inf and
// nan are refused.
double parseDouble(std::string_view text, std::string_view what);

// The same reads without an exception, for checkers that collect problems
// instead of stopping at the first and for callers that word their own
// message (a flag, a console command): nullopt for every text the parse
// refuses. The unsigned read refuses a '-' as well.
std::optional<int32_t> tryParseInt32(std::string_view text);
std::optional<int64_t> tryParseInt64(std::string_view text);
std::optional<uint64_t> tryParseUint64(std::string_view text);
std::optional<double> tryParseDouble(std::string_view text);

// The shortest text that reads back as the same double, in fixed notation
// (never an exponent): 22.5 -> "22.5", 100000 -> "100000",
// 1e15 -> "1000000000000000", 0.1 -> "0.1". Infinities and NaN give "inf",
// "-inf" and "nan".
std::string shortestDecimal(double value);

}  // namespace tv::engine
