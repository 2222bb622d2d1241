// The tables read ahead on a worker thread (as the app begins them while SDL
// sets up) and collected by TolvaneMain::LoadStaticData: the same tables as a
// load in place, the same error at the same point for a broken one, and a
// load nobody collected waited for before the tables are touched again. The
// TSan suite runs these, so a read of the tables before the worker is
// collected would be a reported race.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/TolvaneTables.h"
#include "game/scene/TolvaneMain.h"
#include "platform/engine/resources.h"

namespace {

// Every table's rows, as ids and names where a table has them, in table order.
std::vector<std::string> tablesSummary() {
    std::vector<std::string> rows;
    for (const auto& [id, item] : TolvaneItemUtils::Dict)
        rows.push_back(fmt::format("item {} {}", id, item->name));
    for (const auto& [id, monster] : TolvaneMonsterUtils::Dict)
        rows.push_back(fmt::format("monster {} {} {}", id, monster->name, monster->hp));
    for (const auto& [id, city] : TolvaneCityUtils::Dict)
        rows.push_back(fmt::format("city {} {}", id, city->name));
    for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict)
        rows.push_back(fmt::format("levels {} {}", cityId, levels.size()));
    for (const auto& [id, hero] : TolvaneHeroUtils::Dict)
        rows.push_back(fmt::format("hero {} {}", id, hero->name));
    for (const auto& [eventId, options] : TolvaneEventUtils::Dict)
        rows.push_back(fmt::format("event {} {}", eventId, options.size()));
    rows.push_back(fmt::format("sizes {} {} {} {} {} {}", TolvaneSignUtils::Dict.size(),
                               TolvanePlayernameUtils::Dict.size(), TolvaneEffectUtils::Dict.size(),
                               TolvaneEventlistUtils::Dict.size(), TolvaneRongLianHuoGuoUtils::Dict.size(),
                               TolvaneResourceUtils::Dict.size()));
    return rows;
}

struct Failure {
    std::string type;
    std::string message;
    std::vector<std::string> tablesLeft;
};

template <typename Load>
Failure failureOf(Load load) {
    try {
        load();
    } catch (const std::exception& e) {
        return {typeid(e).name(), e.what(), tablesSummary()};
    }
    ADD_FAILURE() << "the load did not fail";
    return {};
}

class StaticDataReadAhead : public ::testing::Test {
protected:
    void SetUp() override { ClearStaticTables(); }
    void TearDown() override {
        ClearStaticTables();
        tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
    }
};

TEST_F(StaticDataReadAhead, LoadStaticDataCollectsTheSameTablesAsALoadInPlace) {
    LoadStaticTables();
    const std::vector<std::string> inPlace = tablesSummary();
    ASSERT_GT(inPlace.size(), 20u);

    ClearStaticTables();
    BeginLoadStaticTables();
    TolvaneMain::LoadStaticData();
    EXPECT_EQ(tablesSummary(), inPlace);

    // Collected once: the next call loads in place, as it always did.
    TolvaneMonsterUtils::Dict.clear();
    TolvaneMain::LoadStaticData();
    EXPECT_EQ(tablesSummary(), inPlace);
}

TEST_F(StaticDataReadAhead, ABrokenTableFailsAtLoadStaticDataWithTheErrorOfALoadInPlace) {
    tv::engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/broken");
    const Failure inPlace = failureOf([] { LoadStaticTables(); });
    ASSERT_THAT(inPlace.message, ::testing::HasSubstr("data/tolvane_city"));

    ClearStaticTables();
    BeginLoadStaticTables();
    const Failure ahead = failureOf([] { TolvaneMain::LoadStaticData(); });
    EXPECT_EQ(ahead.type, inPlace.type);
    EXPECT_EQ(ahead.message, inPlace.message);
    // The tables before the broken one stay, as they do in place.
    EXPECT_EQ(ahead.tablesLeft, inPlace.tablesLeft);
    EXPECT_FALSE(TolvaneItemUtils::Dict.empty());
}

TEST_F(StaticDataReadAhead, ALoadNobodyCollectedIsWaitedForBeforeTheTablesAreTouchedAgain) {
    LoadStaticTables();
    const std::vector<std::string> whole = tablesSummary();
    ClearStaticTables();
    // A run that quits before its game scene starts: the load ran to its end
    // or never began, and nothing changes the tables after.
    BeginLoadStaticTables();
    AbandonLoadStaticTables();
    const std::vector<std::string> abandoned = tablesSummary();
    EXPECT_TRUE(TolvaneItemUtils::Dict.empty() || abandoned == whole);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(tablesSummary(), abandoned);

    // Clearing or loading again while one runs waits for it first.
    BeginLoadStaticTables();
    ClearStaticTables();
    EXPECT_TRUE(TolvaneItemUtils::Dict.empty());
    BeginLoadStaticTables();
    LoadStaticTables();
    const std::vector<std::string> loaded = tablesSummary();
    // Nothing is left pending: LoadStaticData loads in place.
    TolvaneMain::LoadStaticData();
    EXPECT_EQ(tablesSummary(), loaded);

    // An error nobody collected is dropped with the load.
    tv::engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/broken");
    BeginLoadStaticTables();
    EXPECT_NO_THROW(AbandonLoadStaticTables());
}

}  // namespace
