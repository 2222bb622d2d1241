// The balance bot on the shipped tables and on copies of them: the same seed
// plays the same game, the economy's features show in the figures, a city that
// cannot be cleared fails the run, the ways of playing keep their clocks, the
// gear is chosen rather than all smelted, and the goals report their figures.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "game/camp/WearItem.h"
#include "game/core/TimeAway.h"
#include "game/data/DataChecker.h"
#include "game/player/Player.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"
#include "tools/FixtureTables.h"
#include "tools/balancebot/BalanceBot.h"
#include "tools/balancebot/Goals.h"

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

// The required way of playing: firewood paces the hotpot, so the player who
// walks back to beaten levels is the one expected to finish.
BotSettings rebuilding(uint64_t seed) {
    BotSettings s = tv::balancebot::SettingsOf(*tv::balancebot::FindProfile("rebuild"), BotSettings{});
    s.seed = seed;
    return s;
}

// The shipped row of a table by id, as its file holds it.
nlohmann::json shippedRow(const std::string& file, int id) {
    std::ifstream in(kResources / file);
    const nlohmann::json table = nlohmann::json::parse(in);
    for (const auto& row : table.at("RECORDS"))
        if (row.value("id", -1) == id) return row;
    ADD_FAILURE() << file << " has no row " << id;
    return {};
}

}  // namespace

// The rebuilding player at 5 s a tap: its walks back to beaten levels are play
// time too, so its clock runs longer than the binge pace the goals time.
TEST(BalanceBot, ASeedRepeatsItsGameAndTheShippedCitiesMeetTheirGoals) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    const BotRun run = tv::balancebot::PlayBot(rebuilding(1));
    const BotRun again = tv::balancebot::PlayBot(rebuilding(1));
    EXPECT_EQ(lines(run), lines(again));
    ASSERT_TRUE(run.ok) << lines(run);
    ASSERT_EQ(run.cities.size(), 3u);
    const auto& first = run.cities.front();
    EXPECT_GE(first.seconds, 20 * 60) << lines(run);
    EXPECT_LE(first.seconds, 60 * 60) << lines(run);
    EXPECT_GE(first.firstWearSeconds, 0);
    EXPECT_LE(first.firstWearSeconds, 5 * 60) << lines(run);
    EXPECT_GE(run.seconds(), 4 * 3600) << lines(run);
    EXPECT_LE(run.seconds(), 8 * 3600) << lines(run);
    EXPECT_LE(run.waitSeconds(), 10 * 60) << lines(run);
    int32_t rebuilds = 0;
    for (const auto& city : run.cities) {
        EXPECT_GT(city.won, 0);
        EXPECT_GT(city.smelts, 0) << "city " << city.cityId;
        EXPECT_FALSE(city.hardest.empty());
        EXPECT_EQ(city.videos, 0) << "city " << city.cityId;
        rebuilds += city.rebuilds;
    }
    EXPECT_GT(rebuilds, 0);  // the firewood was farmed, not found on the way
    // The goal the required profile answers for, on this run.
    tv::balancebot::Summaries summaries{{"rebuild", tv::balancebot::Summarize({run})}};
    bool checked = false;
    for (const auto& goal : tv::balancebot::CheckGoals(summaries)) {
        if (goal.name != "rebuild clears every city without videos") continue;
        EXPECT_EQ(goal.state, tv::balancebot::Goal::Pass) << tv::balancebot::GoalLine(goal);
        checked = true;
    }
    EXPECT_TRUE(checked);
}

// The careful player never walks back, and the firewood of one pass through
// the levels does not pay for the hotpot's gear: it is stuck in city 2.
TEST(BalanceBot, TheCarefulPlayerWhoNeverRebuildsDoesNotFinish) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    const BotRun run = tv::balancebot::PlayBot(careful(1));
    EXPECT_FALSE(run.ok) << lines(run);
    ASSERT_FALSE(run.cities.empty());
    EXPECT_TRUE(run.cities.front().cleared) << lines(run);
    EXPECT_FALSE(run.cities.back().cleared);
    for (const auto& city : run.cities)
        EXPECT_EQ(city.rebuilds, 0);
}

// Whether the income shortens the game is a pacing goal (the daily player's
// sign-in and time away); here, the player without it still clears every city
// by rebuilding, and the one with it signs in on every day it plays.
TEST(BalanceBot, WithoutSignInAndIdleIncomeTheRebuildingPlayerStillClearsByRebuilding) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    BotSettings full = careful(2);
    full.rebuild = true;
    BotSettings bare = full;
    bare.signIn = bare.idle = false;
    const BotRun withIncome = tv::balancebot::PlayBot(full);
    const BotRun without = tv::balancebot::PlayBot(bare);
    ASSERT_TRUE(withIncome.ok) << lines(withIncome);
    ASSERT_TRUE(without.ok) << lines(without);
    int32_t rebuilds = 0, signIns = 0, signedWith = 0;
    for (const auto& city : without.cities) {
        rebuilds += city.rebuilds;
        signIns += city.signIns;
    }
    for (const auto& city : withIncome.cities)
        signedWith += city.signIns;
    EXPECT_GT(rebuilds, 0);
    EXPECT_EQ(signIns, 0);
    EXPECT_EQ(signedWith, withIncome.days);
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

// The new ways of playing count time as they say: the binge player 2 s a tap
// and 1 s a fight on top, the daily one half an hour a day with the time away
// paid by the game's own rule (its cap and rate read from the settings).
TEST(BalanceBot, TheBingePlayersClockIsTwoSecondsATapAndOneAFight) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    BotSettings s = tv::balancebot::SettingsOf(*tv::balancebot::FindProfile("binge"), BotSettings{});
    s.cities = 1;
    const BotRun run = tv::balancebot::PlayBot(s);
    ASSERT_TRUE(run.ok) << lines(run);
    const auto& c = run.cities.front();
    EXPECT_DOUBLE_EQ(c.seconds, 2.0 * double(c.taps) + 1.0 * (c.won + c.lost) + c.waitSeconds);
    EXPECT_EQ(c.signIns, 1);  // a few hours of play are one calendar day
    EXPECT_EQ(c.clearDay, 1);
    EXPECT_EQ(run.awayGrants, 0);
}

TEST(BalanceBot, TheDailyPlayerIsPaidForTheTimeAwayByTheGamesRule) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    BotSettings s = tv::balancebot::SettingsOf(*tv::balancebot::FindProfile("daily"), BotSettings{});
    s.cities = 2;
    struct Case {
        const char* what;
        const char* capHours;
        int64_t grantsADay;  // 23.5 h away, at one grant per 20 s
    };
    for (const Case& c : {Case{"the default cap of 8 h", nullptr, 8 * 180}, Case{"a cap of 2 h", "2", 2 * 180}}) {
        SCOPED_TRACE(c.what);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        if (c.capHours) tv::engine::settings::setText(tv::engine::settings::kAwayCapHours, c.capHours);
        const BotRun run = tv::balancebot::PlayBot(s);
        ASSERT_TRUE(run.ok) << lines(run);
        // Half an hour of play a day: the day of each clear follows from the play time.
        EXPECT_EQ(run.cities.back().clearDay, int64_t(run.seconds() / 1800) + 1);
        EXPECT_EQ(run.days, run.cities.back().clearDay);
        EXPECT_EQ(run.awayGrants, (run.days - 1) * c.grantsADay);
        int32_t signIns = 0;
        for (const auto& city : run.cities)
            signIns += city.signIns;
        EXPECT_EQ(signIns, run.days);
        EXPECT_FALSE(tv::engine::prefs().hasKey(TimeAway::StoreKey));  // the bot's marks are gone
    }
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
}

// Every event fight the bot takes is foreseen won against the worst monster
// its option can draw, and the shipped tables' seventh tier (made from the
// rare 薪王余烬) is found as the chase and finished after the last city.
TEST(BalanceBot, EventFightsAreChosenOnlyWhenWonAndTheShippedChaseIsFoundAndFinishes) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    const BotRun run = tv::balancebot::PlayBot(rebuilding(3));
    ASSERT_TRUE(run.ok) << lines(run);
    int32_t eventFights = 0, finds = 0, leaves = 0;
    for (const auto& c : run.cities) {
        EXPECT_EQ(c.eventLost, 0) << "city " << c.cityId;
        eventFights += c.eventFights, finds += c.finds, leaves += c.leaves;
    }
    EXPECT_GT(eventFights, 0);
    EXPECT_GT(finds, 0);
    EXPECT_GT(leaves, 0);
    EXPECT_EQ(tv::balancebot::ChaseItems(), (std::vector<int32_t>{1007, 2007, 3007}));
    EXPECT_EQ(run.chaseItems, 3);
    EXPECT_TRUE(run.chaseDone) << lines(run);
    EXPECT_EQ(lines(run).find("chase none"), std::string::npos);
    EXPECT_EQ(lines(run).find("not finished"), std::string::npos) << lines(run);
}

// A weapon line that is the first tier's in all but a weaker edge (the same
// materials and price) is never smelted: the bot makes what fares best against
// what is ahead, not all it can.
TEST(BalanceBot, AWeakerRecipeLineIsNeverSmelted) {
    const nlohmann::json first = shippedRow("data/tolvane_ronglianhuoguo.json", 1);
    FixtureTables tables(kResources);
    tables.apply("data/tolvane_effect.json",
                 {{"append", {{"id", 90}, {"name", "钝口"}, {"atk", "1,2"}, {"def", "0"}, {"hp", "0"}, {"info", "钝。"}}}});
    tables.apply("data/tolvane_item.json", {{"append", {{"id", 1090}, {"name", "钝石短刀"}, {"type", 1}, {"info", "钝。"},
                                                          {"icon", "w_flint"}, {"effect_group", "90"}}}});
    tables.apply("data/tolvane_ronglianhuoguo.json",
                 {{"append", {{"id", 90}, {"name", "钝石短刀"}, {"type", 1}, {"itemId", 1090}, {"info", "钝。"},
                              {"inMelt", first.at("inMelt")}, {"outMelt", 1}, {"price", first.at("price")}}}});
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    BotSettings s = careful(1);
    s.cities = 1;
    const BotRun run = tv::balancebot::PlayBot(s);
    ASSERT_TRUE(run.ok) << lines(run);
    EXPECT_GT(run.cities.front().wears, 0);
    std::shared_ptr<ItemEffect> blunt;
    EXPECT_FALSE(run.player->cityItemEffectMemory.Get(1090, blunt)) << lines(run);
}

// The shipped seventh tier, made from the rare city-3 drop 薪王余烬: after
// the last city the bot farms it until every piece is worn, and reports the
// time; before, the rare-drop gear is no target.
TEST(BalanceBot, AfterTheLastCityTheBotChasesTheRareDropGear) {
    FixtureTables tables(kResources);
    ASSERT_FALSE(DataChecker::HasErrors(DataChecker::LoadAndCheck()));
    const BotRun run = tv::balancebot::PlayBot(rebuilding(1));
    ASSERT_TRUE(run.ok) << lines(run);
    EXPECT_EQ(run.chaseItems, 3);
    EXPECT_TRUE(run.chaseDone) << lines(run);
    EXPECT_GT(run.chase.seconds, 0);
    EXPECT_GT(run.chase.won, 0) << lines(run);
    EXPECT_EQ(run.chase.cityId, 3);
    EXPECT_EQ(WearItem::WornItemId(*run.player, 1), 1007);
    EXPECT_EQ(WearItem::WornItemId(*run.player, 2), 2007);
    EXPECT_EQ(WearItem::WornItemId(*run.player, 3), 3007);
    // Before the chase the rare-drop gear is no target: the cities' times are the game's.
    for (const auto& c : run.cities)
        EXPECT_EQ(c.gear.find("薪王"), std::string::npos) << c.gear;
    EXPECT_NE(lines(run).find("chase"), std::string::npos);
}

// The goals: a figure outside its range fails and says so with the figure; a
// goal whose profiles were not run is not applicable, and no chase is no failure.
TEST(BalanceBot, AGoalOutsideItsRangeFailsWithItsFigure) {
    using tv::balancebot::Goal;
    tv::balancebot::Summaries summaries;
    auto& binge = summaries["binge"];
    binge.minutes = 100;
    binge.cityMinutes = {{1, 30}, {2, 30}, {3, 40}};
    binge.firstWear = 90;
    binge.stretchWorst = 25 * 60;
    binge.waits[2] = {3, 1, 0};
    binge.waits[3] = {2, 1, 0};
    const std::vector<Goal> goals = tv::balancebot::CheckGoals(summaries);
    std::map<std::string, Goal> byName;
    for (const Goal& g : goals)
        byName[g.name] = g;
    auto state = [&](const std::string& name) {
        EXPECT_TRUE(byName.count(name)) << name;
        return byName[name].state;
    };
    EXPECT_EQ(state("binge: total play at least 240 min"), Goal::Fail);
    EXPECT_EQ(tv::balancebot::GoalLine(byName["binge: total play at least 240 min"]),
              "  FAIL binge: total play at least 240 min: 100.0 min");
    EXPECT_EQ(state("binge: city 1 takes 25 to 45 min"), Goal::Pass);
    EXPECT_EQ(state("binge: first upgrade within 5 min"), Goal::Pass);
    EXPECT_EQ(state("binge: no stretch over 20 min without progress"), Goal::Fail);
    EXPECT_EQ(state("binge: in cities 2 and 3 more wears waited on firewood than on materials"), Goal::Pass);
    EXPECT_EQ(state("daily: the last city cleared on day 10 to 15"), Goal::NotApplicable);
    EXPECT_EQ(state("binge: the chase for the rare-drop gear takes 60 to 180 min"), Goal::NotApplicable);
    EXPECT_NE(byName["binge: the chase for the rare-drop gear takes 60 to 180 min"].figure.find("no chase"),
              std::string::npos);
}
