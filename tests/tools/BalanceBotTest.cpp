// The balance bot on the shipped tables and on a copy with a lord no gear can
// beat: the same seed plays the same game, the economy's features show in the
// figures, and a city that cannot be cleared fails the run.
#include <gtest/gtest.h>

#include "game/data/DataChecker.h"
#include "tools/FixtureTables.h"
#include "tools/balancebot/BalanceBot.h"

namespace {

using tv::balancebot::BotRun;
using tv::balancebot::BotSettings;

const std::filesystem::path kResources = std::filesystem::path(TV_SOURCE_DIR) / "resources";

// Joins the run's report into one text, which serves both to compare two runs and as the message
// of a failed check.
std::string lines(const BotRun& run) {
    std::string out;
    for (const std::string& l : tv::balancebot::RunLines(run, "test"))
        out += l + "\n";
    return out;
}

// Default settings with only the seed chosen; tests change further fields on the returned copy.
BotSettings careful(uint64_t seed) {
    BotSettings s;
    s.seed = seed;
    return s;
}

}  // namespace

TEST(BalanceBot, ASeedRepeatsItsGameAndTheShippedCitiesMeetTheirGoals) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    const BotRun run = tv::balancebot::PlayBot(careful(1));
    const BotRun again = tv::balancebot::PlayBot(careful(1));
    // Compares the printed reports, so a difference that no report line shows would go unnoticed.
    EXPECT_EQ(lines(run), lines(again));
    ASSERT_TRUE(run.ok) << lines(run);
    // Asserted before front() is used, which needs a city to be there.
    ASSERT_EQ(run.cities.size(), 3u);
    const auto& first = run.cities.front();
    EXPECT_GE(first.seconds, 20 * 60) << lines(run);
    EXPECT_LE(first.seconds, 40 * 60) << lines(run);
    EXPECT_GE(first.firstWearSeconds, 0);
    EXPECT_LE(first.firstWearSeconds, 5 * 60) << lines(run);
    // Limits are in seconds: 2.75 hours is 9900 and five hours is 18000.
    EXPECT_GE(run.seconds(), 2.75 * 3600) << lines(run);  // "about three hours" at the least
    EXPECT_LE(run.seconds(), 5 * 3600) << lines(run);
    EXPECT_LE(run.waitSeconds(), 10 * 60) << lines(run);
    for (const auto& city : run.cities) {
        EXPECT_GT(city.won, 0);
        EXPECT_GT(city.smelts, 0) << "city " << city.cityId;
        EXPECT_FALSE(city.hardest.empty());
    }
}

TEST(BalanceBot, WithoutSignInAndIdleIncomeTheRebuildingPlayerIsSlower) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    BotSettings full = careful(2);
    full.rebuild = true;
    BotSettings bare = full;
    // Copied after rebuild is set, so both runs share seed and rebuilding and differ only in these
    // two switches.
    bare.signIn = bare.idle = false;
    const BotRun withIncome = tv::balancebot::PlayBot(full);
    const BotRun without = tv::balancebot::PlayBot(bare);
    ASSERT_TRUE(withIncome.ok) << lines(withIncome);
    ASSERT_TRUE(without.ok) << lines(without);
    // At least a tenth faster: if the bare run takes 10000 seconds, the other may take 9000 at
    // most.
    EXPECT_LE(withIncome.seconds(), 0.9 * without.seconds()) << lines(withIncome) << lines(without);
    int32_t rebuilds = 0, signIns = 0;
    for (const auto& city : without.cities) {
        rebuilds += city.rebuilds;
        signIns += city.signIns;
    }
    EXPECT_GT(rebuilds, 0);
    EXPECT_EQ(signIns, 0);
}

TEST(BalanceBot, ALordNoGearCanBeatFailsTheRunAtItsCity) {
    FixtureTables tables(kResources);
    // The row must be changed before the tables are loaded below, or the bot would meet the
    // shipped lord.
    tables.apply("data/tolvane_role.json", {{"where", {{"id", 205}}}, {"set", {{"atk", 4000}, {"hp", 40000}}}});
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    BotSettings s = careful(1);
    // Caps the time spent on a city, so an unwinnable one ends the run instead of holding it up.
    s.cityLimitMinutes = 60;
    const BotRun run = tv::balancebot::PlayBot(s);
    EXPECT_FALSE(run.ok);
    // The run stops at the city it fails, so the later ones have no entry.
    ASSERT_EQ(run.cities.size(), 1u);
    EXPECT_FALSE(run.cities[0].cleared);
    EXPECT_GE(run.cities[0].seconds, 60 * 60);
    EXPECT_NE(lines(run).find("FAIL"), std::string::npos);
}
