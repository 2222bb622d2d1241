// The balance report, run on the shipped content with the game's own fight
// rule: every city can be walked without a wall (farming beaten levels where
// the firewood is short, as the shipped prices mean a player to), and the
// report finds the wall when a boss is made too strong for any build.
#include <gtest/gtest.h>

#include "game/data/DataChecker.h"
#include "game/state/GameNetwork.h"
#include "support/player_builder.h"
#include "tools/FixtureTables.h"
#include "tools/checkdata/Balance.h"

namespace {

const std::filesystem::path kResources = std::filesystem::path(TV_SOURCE_DIR) / "resources";

std::string joined(const tv::checkdata::BalanceReport& r) {
    std::string out;
    for (const auto& l : r.lines)
        out += l + "\n";
    return out;
}

}  // namespace

TEST(BalanceReport, ShippedCitiesRiseWithoutAWall) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    // The report plays a player of its own: the game's current one is left as it is.
    auto current = PlayerBuilder("current").shared();
    GameNetwork::Player = current;
    auto report = tv::checkdata::RunBalance();
    EXPECT_EQ(GameNetwork::Player, current);
    EXPECT_TRUE(current->cityEffectMemory.GetAll().empty());
    GameNetwork::Player.reset();
    ASSERT_EQ(report.cities.size(), 3u) << joined(report);
    EXPECT_EQ(report.walls, 0) << joined(report);
    double farmed = 0;
    for (const auto& city : report.cities) {
        farmed += city.farmMinutes;
        // Passable, but not a walk-over: somewhere in each city a fight is close.
        EXPECT_LT(city.tightestLeft, 0.35) << "city " << city.cityId << " is a walk-over\n" << joined(report);
        EXPECT_GT(city.minutes, 10) << "city " << city.cityId;
        EXPECT_LT(city.farmMinutes, city.minutes) << "city " << city.cityId;
    }
    // Firewood paces the hotpot: one pass through the levels does not pay for it.
    EXPECT_GT(farmed, 0) << joined(report);
    EXPECT_NE(joined(report).find("farmed lv"), std::string::npos);
}

TEST(BalanceReport, ReportsAWallWhenABossIsTooStrong) {
    FixtureTables tables(kResources);
    tables.apply("data/tolvane_role.json", {{"where", {{"id", 205}}}, {"set", {{"atk", 400}, {"hp", 4000}}}});
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    auto report = tv::checkdata::RunBalance();
    EXPECT_GE(report.walls, 1);
    EXPECT_NE(joined(report).find("啸月狼王-毁灭"), std::string::npos);
    EXPECT_NE(joined(report).find("WALL"), std::string::npos);
}
