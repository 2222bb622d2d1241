// The data checker against a small sound content set and one broken copy of it
// per rule (tests/fixtures/tools/broken_cases.json): the sound set passes with
// nothing to say, each broken copy fails with the row-level line the case names.
// The lord audit fights builds against the small set's lord.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/data/DataChecker.h"
#include "tools/FixtureTables.h"
#include "tools/checkdata/CheckInputs.h"
#include "tools/checkdata/Progression.h"

namespace {

const std::filesystem::path kValid = std::filesystem::path(TV_FIXTURES) / "tools/valid";

std::vector<DataProblem> check(const FixtureTables& tables) {
    auto inputs = tv::checkdata::readCheckInputs(tables.root());
    inputs.options.mapMarkerCounts = {{1, 4}};  // the small set has a four-level city
    auto problems = inputs.problems;
    auto found = DataChecker::LoadAndCheck(inputs.options);
    problems.insert(problems.end(), found.begin(), found.end());
    auto timing = tv::checkdata::CheckRecipeTiming();
    problems.insert(problems.end(), timing.begin(), timing.end());
    return problems;
}

std::vector<std::string> lines(const std::vector<DataProblem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems)
        out.push_back(p.ToString());
    return out;
}

struct BrokenCase {
    std::string rule;
    nlohmann::json edits;  // [{"file": ..., edit...}, ...]
    std::string expect;
    bool warning = false;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.rule;
}

std::vector<BrokenCase> loadCases() {
    std::ifstream in(std::filesystem::path(TV_FIXTURES) / "tools/broken_cases.json");
    std::vector<BrokenCase> cases;
    for (const auto& c : nlohmann::json::parse(in))
        cases.push_back({c.at("rule"), c.at("edits"), c.at("expect"), c.value("warning", false)});
    return cases;
}

class BrokenTables : public testing::TestWithParam<BrokenCase> {};

}  // namespace

TEST(DataChecker, SoundFixtureSetHasNothingToReport) {
    FixtureTables tables(kValid);
    auto problems = check(tables);
    EXPECT_THAT(lines(problems), testing::IsEmpty());
}

TEST_P(BrokenTables, ReportsTheRowAndField) {
    const BrokenCase& c = GetParam();
    FixtureTables tables(kValid);
    for (const auto& edit : c.edits)
        tables.apply(edit.at("file"), edit);
    auto problems = check(tables);

    const DataProblem* hit = nullptr;
    for (const auto& p : problems)
        if (p.ToString().find(c.expect) != std::string::npos) hit = hit ? hit : &p;
    ASSERT_NE(hit, nullptr) << "rule " << c.rule << ": no line contains \"" << c.expect << "\"; got:\n"
                            << testing::PrintToString(lines(problems));
    EXPECT_EQ(hit->warning, c.warning) << hit->ToString();
    // An error fails the check as a whole; a warning alone does not.
    EXPECT_EQ(DataChecker::HasErrors(problems), !c.warning) << testing::PrintToString(lines(problems));
}

INSTANTIATE_TEST_SUITE_P(OnePerRule, BrokenTables, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.rule; });

namespace {

// The audit over the fixture tables, once they pass the checker.
std::vector<std::string> auditLines(const FixtureTables& tables) {
    EXPECT_FALSE(DataChecker::HasErrors(check(tables)));
    auto audit = tv::checkdata::AuditLords();
    std::vector<std::string> out = audit.lines;
    for (const auto& p : audit.problems)
        out.push_back(p.ToString());
    return out;
}

}  // namespace

// The small set's lord (atk 13, pool 80) falls to every one of the eight
// builds, even the bare hero (attack 10: its eighth strike leaves the lord's
// pool at exactly 0 while the hero stands).
TEST(LordAudit, CountsTheBuildsThatBeatTheLord) {
    FixtureTables tables(kValid);
    EXPECT_THAT(auditLines(tables),
                testing::ElementsAre(testing::HasSubstr("city 1 lord 熊罴王 (atk 13 pool 80): 8 of 8 builds win; "
                                                        "0 of 1 top builds lose")));
}

// A lord of pool 200 and attack 13: only the sword (16.5, thirteen strikes)
// with the ring and the shield (pool 160) outlasts twelve of its strikes; with
// the ring alone (155) the hero falls one exchange short. One answer is an error.
TEST(LordAudit, ALordWithOneAnswerIsAnError) {
    FixtureTables tables(kValid);
    tables.apply("data/tolvane_role.json", {{"where", {{"id", 202}}}, {"set", {{"hp", 180}}}});
    EXPECT_THAT(auditLines(tables),
                testing::ElementsAre(
                    testing::HasSubstr("1 of 8 builds win; 0 of 1 top builds lose; winning: [刀 盾 环]"),
                    testing::HasSubstr("tolvane_city_lv, row 1004 (city 1, level 4), boss_group: 1 of 8 builds "
                                       "(one item the hotpot can make by the end of city 1 per slot, or none) "
                                       "beat 熊罴王 (atk 13 pool 200); a lord needs at least two answers")));
}
