// Platform method calls: the arguments arrive converted, and every converted
// argument is released whether the call returns, throws or never starts.
#include "platform/engine/platform_bridge.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using tv::engine::PlatformValue;

class PlatformBridgeTest : public ::testing::Test {
protected:
    void TearDown() override { tv::engine::clearPlatformMethods(); }
};

TEST_F(PlatformBridgeTest, ArgumentsArriveConvertedAndAreReleasedOnEveryWayOut) {
    std::vector<PlatformValue> seen;
    int livesDuringCall = -1;
    tv::engine::registerPlatformMethod("com.tolvane.Ads", "showToast", "(Ljava/lang/String;I)V",
                                       [&](const std::vector<PlatformValue>& args) {
                                           seen = args;
                                           livesDuringCall = tv::engine::liveConvertedArgs();
                                       });
    tv::engine::registerPlatformMethod("com.tolvane.Ads", "fail", "()V", [](const std::vector<PlatformValue>&) {
        throw std::runtime_error("platform refused");
    });

    tv::engine::callPlatformMethod("com.tolvane.Ads", "showToast", "(Ljava/lang/String;I)V",
                                   {std::string("篝火"), int32_t{3}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<std::string>(seen[0]), "篝火");
    EXPECT_EQ(std::get<int32_t>(seen[1]), 3);
    EXPECT_EQ(livesDuringCall, 2);
    EXPECT_EQ(tv::engine::liveConvertedArgs(), 0);

    // The method fails: its failure is passed on, the arguments still released.
    EXPECT_THROW(tv::engine::callPlatformMethod("com.tolvane.Ads", "fail", "()V", {int64_t{1}, true}),
                 std::runtime_error);
    EXPECT_EQ(tv::engine::liveConvertedArgs(), 0);
    // An argument the platform cannot take, after one that was converted.
    seen.clear();
    EXPECT_THROW(tv::engine::callPlatformMethod("com.tolvane.Ads", "showToast", "(Ljava/lang/String;I)V",
                                                {std::string("a"), std::vector<int>{}}),
                 std::invalid_argument);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(tv::engine::liveConvertedArgs(), 0);
    // No such method (the signature is part of the name).
    EXPECT_THROW(tv::engine::callPlatformMethod("com.tolvane.Ads", "showToast", "()V", {}), std::out_of_range);
}

}  // namespace
