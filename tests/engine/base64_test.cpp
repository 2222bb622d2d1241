// Base64 both ways: RFC 4648's test vectors, every byte, white space in a
// pasted text, and what no encoding gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/base64.h"

namespace {

using tv::engine::base64Decode;
using tv::engine::base64Encode;

// The expected texts are fixed by the standard, so encoder and decoder are each held to them; the
// round trips further down could not notice an error that both share.
TEST(Base64, TheStandardsVectorsAndEveryByteGoBothWays) {
    const struct {
        std::string bytes, text;
    } vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64Encode(bytes), text);
        EXPECT_EQ(base64Decode(text), bytes) << text;
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Dropping 0 to 3 bytes leaves 256, 255, 254 and 253, whose remainders by 3 are 1, 0, 2 and 1:
    // texts with two padding signs, none and one.
    for (size_t cut = 0; cut < 4; ++cut) {
        const std::string bytes = all.substr(cut);
        EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
    }
}

TEST(Base64, APastedTextMayBeWrappedOrUnpaddedButNothingElse) {
    EXPECT_EQ(base64Decode(" Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(base64Decode("Zm9vYg"), "foob");  // padding dropped
    EXPECT_EQ(base64Decode("Zm9vYmE"), "fooba");
    // "Z" and "Zm9vY" leave one character over, six bits, too few for a byte. "Zg=" has one sign
    // where two are due: padding may be dropped whole, not in part.
    for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zg=a", "Zg==Zg==", "=Zg=", "Zg=", "Zm9v\x80"})
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
