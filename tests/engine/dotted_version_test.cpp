/*
 * Checks how dotted version numbers are ordered, by running tables of texts through one
 * comparison. Well-formed pairs are compared both ways round, so the order must reverse with its
 * arguments. Malformed texts must give no order on either side, which callers can tell from equal.
 */
#include "platform/engine/dotted_version.h"

#include <compare>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

TEST(DottedVersion, PartsCompareAsNumbersAndMissingPartsAreZero) {
    struct Case {
        std::string_view a, b;
        std::strong_ordering order;
    };
    const Case cases[] = {
        {"1.10", "1.9", std::strong_ordering::greater},  // not as texts
        {"0.1", "0.1", std::strong_ordering::equal},
        {"0.1", "0.1.0", std::strong_ordering::equal},
        {"1", "1.0.0.0", std::strong_ordering::equal},
        {"0.1.1", "0.1", std::strong_ordering::greater},
        {"0.9.9", "1", std::strong_ordering::less},
        {"2.0", "10.0", std::strong_ordering::less},
        {"1.02", "1.2", std::strong_ordering::equal},
        {"18446744073709551615", "18446744073709551614", std::strong_ordering::greater},
    };
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(compareDottedVersions(a, b), order) << a << " vs " << b;
        // and the same the other way round
        EXPECT_EQ(compareDottedVersions(b, a), 0 <=> order) << b << " vs " << a;
    }
}

TEST(DottedVersion, ATextThatIsNotAVersionNumberCannotBeOrdered) {
    // The last text is 2^64, one past the largest part that compares: it must be refused, since
    // wrapping to 0 would order it below "1".
    for (std::string_view bad : {"", ".", "1.", ".1", "1..2", " 1", "1 ", "+1", "-1", "1.2-beta", "v1", "1,2",
                                 "18446744073709551616"}) {
        EXPECT_EQ(compareDottedVersions(bad, "1"), std::nullopt) << '"' << bad << '"';
        EXPECT_EQ(compareDottedVersions("1", bad), std::nullopt) << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace tv::engine
