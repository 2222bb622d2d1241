#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tv::engine {

// Base64 of RFC 4648 (the standard alphabet, padded): a text of any bytes
// that survives being copied and pasted between apps. Decoding skips white
// space (a pasted text may be wrapped over lines) and answers nullopt for
// anything else outside the alphabet, for padding in the wrong place and for
// a length that no encoding has.
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace tv::engine
