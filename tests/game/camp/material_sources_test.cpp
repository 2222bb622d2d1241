// Where a material comes from, checked against the shipped tables read as
// plain JSON here: every source named really gives the item, no level, event
// option, idle row or recipe that gives it is left out, and 木炭 (which no
// monster drops) still says where it comes from.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/camp/MaterialSources.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/resources.h"

namespace {

nlohmann::json records(const char* table) {
    std::ifstream in(std::string(TV_SOURCE_DIR) + "/resources/data/" + table + ".json");
    return nlohmann::json::parse(in).at("RECORDS");
}

// The ids named by an "id,count|id,count" list, fields after `skip` of them.
std::set<int> idsIn(const std::string& list, size_t skip = 0) {
    std::set<int> ids;
    size_t field = 0;
    for (size_t at = 0; at <= list.size(); ++field) {
        const size_t bar = std::min(list.find('|', at), list.size());
        const std::string entry = list.substr(at, bar - at);
        if (field >= skip && !entry.empty() && entry != "0") ids.insert(std::stoi(entry.substr(0, entry.find(','))));
        at = bar + 1;
    }
    return ids;
}

class MaterialSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
        LoadStaticTables();
    }
    void TearDown() override { ClearStaticTables(); }
};

// What the tables say gives `item`, as (kind, a, b) triples: levels as
// (0, city, num), find options as (1, event, option), idle rows (2, row, 0),
// recipes (3, recipe, 0).
std::set<std::tuple<int, int, int>> fromTables(int item) {
    std::set<std::tuple<int, int, int>> out;
    for (const auto& lv : records("tolvane_city_lv"))
        if (idsIn(lv["output_item"]).count(item) || idsIn(lv["output_item_tt"]).count(item))
            out.emplace(0, lv["cityId"].get<int>(), lv["num"].get<int>());
    for (const auto& o : records("tolvane_event")) {
        const std::string opt = o["eventOpt"];
        if (opt.rfind("2|", 0) == 0 && idsIn(opt, 1).count(item))
            out.emplace(1, o["eventId"].get<int>(), o["id"].get<int>());
    }
    for (const auto& r : records("tolvane_resuorce"))
        if (idsIn(r["itemId"]).count(item)) out.emplace(2, r["id"].get<int>(), 0);
    for (const auto& r : records("tolvane_ronglianhuoguo"))
        if (r["itemId"].get<int>() == item) out.emplace(3, r["id"].get<int>(), 0);
    return out;
}

std::set<std::tuple<int, int, int>> fromRule(int item) {
    std::set<std::tuple<int, int, int>> out;
    for (const MaterialSource& s : MaterialSources::Of(item)) {
        switch (s.kind) {
        case MaterialSource::Kind::Level:
            EXPECT_LE(s.firstNum, s.lastNum);
            for (int num = s.firstNum; num <= s.lastNum; ++num) out.emplace(0, s.cityId, num);
            break;
        case MaterialSource::Kind::Event: out.emplace(1, s.eventId, s.optionId); break;
        case MaterialSource::Kind::Idle: out.emplace(2, s.rowId, 0); break;
        case MaterialSource::Kind::Smelting: out.emplace(3, s.rowId, 0); break;
        }
    }
    return out;
}

TEST_F(MaterialSourcesTest, EveryItemsSourcesAreExactlyWhatTheTablesGive) {
    for (const auto& item : records("tolvane_item")) {
        const int id = item["id"];
        SCOPED_TRACE(item["name"].get<std::string>());
        EXPECT_EQ(fromRule(id), fromTables(id));
        // runs of one city never touch: two runs side by side would be one
        const auto sources = MaterialSources::Of(id);
        for (size_t i = 1; i < sources.size(); ++i) {
            if (sources[i].kind == MaterialSource::Kind::Level && sources[i - 1].kind == MaterialSource::Kind::Level &&
                sources[i].cityId == sources[i - 1].cityId) {
                EXPECT_GT(sources[i].firstNum, sources[i - 1].lastNum + 1);
            }
        }
    }
}

TEST_F(MaterialSourcesTest, CharcoalDropsFromNoMonsterAndSaysWhereItComesFrom) {
    const int charcoal = 4011;
    bool fromLevels = false;
    for (const MaterialSource& s : MaterialSources::Of(charcoal))
        fromLevels = fromLevels || s.kind == MaterialSource::Kind::Level;
    EXPECT_FALSE(fromLevels);
    const std::vector<std::string> lines = MaterialSources::Lines(charcoal);
    ASSERT_FALSE(lines.empty());
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    // the events that give it, by name, and the hotpot's recipe
    EXPECT_NE(all.find("「未熄篝火」选择：翻找余烬"), std::string::npos) << all;
    EXPECT_NE(all.find("【熔炼火锅】熔炼「木炭」"), std::string::npos) << all;
    EXPECT_EQ(all.find("【战斗掉落】"), std::string::npos) << all;
    // more events give it than the popup has room for: four by name, the rest counted
    size_t events = 0;
    for (const MaterialSource& s : MaterialSources::Of(charcoal)) events += s.kind == MaterialSource::Kind::Event;
    ASSERT_GT(events, 5u);
    EXPECT_NE(all.find("……另有" + std::to_string(events - 4) + "种事件也能找到"), std::string::npos) << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1 + 4 + 1 + 1) << all;  // heading, four, the rest, the hotpot
}

TEST_F(MaterialSourcesTest, LinesNameLevelRunsByNameAndSayPlainlyWhenNothingGivesIt) {
    // 兽骨 drops on city 1's levels 1-71 and city 2's 1-30: two runs, by level name
    const std::vector<std::string> bone = MaterialSources::Lines(4003);
    ASSERT_GE(bone.size(), 3u);
    EXPECT_EQ(bone[0], "【战斗掉落】");
    EXPECT_EQ(bone[1].rfind("营地外围·第1层～", 0), 0u) << bone[1];
    // an id nothing gives
    EXPECT_EQ(MaterialSources::Lines(999999), std::vector<std::string>{"目前没有任何途径能获得它"});
}

}  // namespace
