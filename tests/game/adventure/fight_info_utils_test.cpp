/*
 * Pins the fixed texts of FightInfoUtils, namely the map names by number, the colour markup and
 * the four hints, and checks that the random hint is drawn evenly from those four.
 */
#include "game/adventure/FightInfoUtils.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/random.h"

namespace {

TEST(FightInfoUtils, MapNamesCoverZeroToNineOnly) {
    const char* names[] = {"篝火营地",     "地火之门",     "幻境入口",   "血月祭祀之地", "昏暗的走廊",
                           "流浪者宿营地", "密闭的储物间", "废弃的房屋", "无人的书店",   "街边杂货铺"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(FightInfoUtils::getMapInfo(i), names[i]) << i;
    }
    // Numbers just outside the range and at both ends of int32_t give an empty text, so a caller
    // may pass any number without a check of its own.
    for (int outside : {-1, 10, 100, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(FightInfoUtils::getMapInfo(outside), "") << outside;
    }
}

TEST(FightInfoUtils, ColourMarkupAndHints) {
    EXPECT_EQ(FightInfoUtils::GetColor("柴火"), "[color=#33cc00]柴火[/color]");
    EXPECT_EQ(FightInfoUtils::Newinfo1(), "[color=#33cc00]储物背包[/color]存放玩家所有的物品");
    EXPECT_EQ(FightInfoUtils::Newinfo2(),
              "看[color=#33cc00]广告[/color]可以快速获得跟多的<<[color=#33cc00]柴火[/color]>>");
    EXPECT_EQ(FightInfoUtils::Newinfo3(),
              "生存大揭秘:使用[color=#33cc00]柴火[/color]可以在[color=#33cc00]熔炼火锅[/color]"
              "中烹饪各种道具");
    EXPECT_EQ(FightInfoUtils::Newinfo4(), "进入[color=#33cc00]开始冒险[/color]体验探秘的游戏乐趣。");
}

TEST(FightInfoUtils, GetNewInfoDrawsEachHintAboutEquallyOften) {
    tv::engine::seedRandom(2026);
    const std::string hints[] = {FightInfoUtils::Newinfo1(), FightInfoUtils::Newinfo2(),
                                 FightInfoUtils::Newinfo3(), FightInfoUtils::Newinfo4()};
    std::map<std::string, int> counts;
    constexpr int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        ++counts[FightInfoUtils::GetNewInfo()];
    }
    // Counting by text works because the four hints differ; a fifth or an empty text would raise
    // the size above 4.
    ASSERT_EQ(counts.size(), 4u);  // never anything else, never empty
    for (const auto& hint : hints) {
        // 8000 draws should give 2000 of each hint, and 400 either way is allowed, so 1600 to 2400
        // passes.
        EXPECT_NEAR(counts[hint], draws / 4, draws / 20) << hint;
    }
    // The generator is shared by the tests in this program, so the fixed seed is taken off again.
    tv::engine::seedRandom(std::nullopt);
}

}  // namespace
