/*
 * Checks the typed reads of JSON members: a value comes back only when it fits the requested type
 * without loss, and otherwise a DataError says where and why. A caller passes the row, the field
 * name and a context text, and the context opens the message. The failing cases go through
 * errorOf, which turns the exception into text so that whole messages can be compared. The last
 * tests cover misspelled members and the shortening of long values for display.
 */
#include "platform/engine/json_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tv::engine {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

constexpr const char* kContext = "tolvane_item: record 3 (id 12)";

// Returns a marker text when nothing is thrown, so a read that wrongly succeeds shows up as a
// failed comparison. Exceptions other than DataError pass through and fail the test.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const DataError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(JsonFields, ReadsIntegersInRange) {
    // 12.0 and 1e3 are parsed as floating point but accepted, because their values are whole.
    // 3000000000 is above 2147483647, so it is read as 64-bit.
    const json row = json::parse(R"({"a": 5, "b": -2147483648, "c": 12.0, "d": 1e3, "e": 3000000000})");
    EXPECT_EQ(readInt32(row, "a", kContext), 5);
    EXPECT_EQ(readInt32(row, "b", kContext), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(readInt32(row, "c", kContext), 12);
    EXPECT_EQ(readInt32(row, "d", kContext), 1000);
    EXPECT_EQ(readInt64(row, "e", kContext), 3000000000);
}

// Each bad member gives one exact message naming context, field and problem.
TEST(JsonFields, RefusesWhatWouldNarrowOrTruncate) {
    const json row = json::parse(
        R"({"frac": 1.5, "big": 3000000000, "bigf": 3e9, "text": "7", "none": null, "huge": 18446744073709551615,
            "two63": 9223372036854775808.0})");
    struct Case {
        const char* field;
        const char* message;
    } cases[] = {
        {"frac", R"(tolvane_item: record 3 (id 12): field "frac": expected an integer, got 1.5)"},
        {"big", R"(tolvane_item: record 3 (id 12): field "big": expected a 32-bit integer, got 3000000000)"},
        {"bigf",
         R"(tolvane_item: record 3 (id 12): field "bigf": expected a 32-bit integer, got 3000000000.0)"},
        {"text", R"(tolvane_item: record 3 (id 12): field "text": expected an integer, got "7")"},
        {"none", R"(tolvane_item: record 3 (id 12): field "none": expected an integer, got null)"},
        {"missing", R"(tolvane_item: record 3 (id 12): field "missing" is missing)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { readInt32(row, c.field, kContext); }), c.message);
    }
    EXPECT_THAT(errorOf([&] { readInt64(row, "huge", kContext); }), HasSubstr("64-bit"));
    // 2^63 is one more than the largest int64_t. That maximum itself rounds to 2^63 as a double,
    // so a simple "not greater than the maximum" test would let this value through.
    EXPECT_THAT(errorOf([&] { readInt64(row, "two63", kContext); }), HasSubstr("64-bit"));
}

TEST(JsonFields, StringsAndBoolsAreTypeChecked) {
    const json row = json::parse(R"({"name": "铁剑", "n": 5, "flag": true})");
    EXPECT_EQ(readString(row, "name", kContext), "铁剑");
    EXPECT_TRUE(readBool(row, "flag", kContext));
    EXPECT_EQ(errorOf([&] { readString(row, "n", kContext); }),
              R"(tolvane_item: record 3 (id 12): field "n": expected a string, got 5)");
    EXPECT_THAT(errorOf([&] { readBool(row, "n", kContext); }), HasSubstr("true or false"));
    // A JSON integer is accepted where a double is wanted; the reverse holds only for whole
    // values.
    EXPECT_EQ(readDouble(row, "n", kContext), 5.0);
}

TEST(JsonFields, ObjectAndUnknownMemberChecks) {
    EXPECT_EQ(errorOf([] { readInt32(json::array(), "id", "t: record 0"); }),
              "t: record 0: expected an object, got []");
    const json row = json::parse(R"({"id": 1, "nmae": "x"})");
    EXPECT_EQ(errorOf([&] {
                  rejectUnknownMembers(row, {"id", "name"}, "t");
              }),
              R"(t: unknown field "nmae" (the fields are: id, name))");
    // Only names outside the list are refused. A listed member that is absent, here name, is left
    // for the reads to report.
    EXPECT_NO_THROW(rejectUnknownMembers(json::parse(R"({"id": 1})"), {"id", "name"}, "t"));
}

TEST(JsonFields, LongValuesAreCutOnACharacterBoundary) {
    // The text is 106 bytes before quoting, so it has to be cut; the limit of 64 bytes includes
    // the three dots.
    const std::string text = describeJson(json(std::string(100, 'a') + std::string("柴火")));
    EXPECT_LE(text.size(), 64u);
    EXPECT_THAT(text, ::testing::EndsWith("..."));
    const std::string cjk = describeJson(json(std::string(30, 'x') + "柴火柴火柴火柴火柴火柴火"));
    // Must not end in the middle of a three-byte character.
    const std::string body = cjk.substr(0, cjk.size() - 3);
    // The opening quote and the 30 x's take 31 bytes, and each character after them takes three.
    // What remains after those 31 bytes must therefore divide by three.
    EXPECT_EQ((body.size() - 31) % 3, 0u) << cjk;
}

}  // namespace
}  // namespace tv::engine
