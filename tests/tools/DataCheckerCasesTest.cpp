// The data checker against a small sound content set and one broken copy of it
// per rule (tests/fixtures/tools/broken_cases.json): the sound set passes with
// nothing to say, each broken copy fails with the row-level line the case names.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/data/DataChecker.h"
#include "tools/FixtureTables.h"
#include "tools/checkdata/CheckInputs.h"

namespace {

const std::filesystem::path kValid = std::filesystem::path(TV_FIXTURES) / "tools/valid";

std::vector<DataProblem> check(const FixtureTables& tables) {
    auto inputs = tv::checkdata::readCheckInputs(tables.root());
    inputs.options.mapMarkerCounts = {{1, 4}};  // the small set has a four-level city
    auto problems = inputs.problems;
    auto found = DataChecker::LoadAndCheck(inputs.options);
    problems.insert(problems.end(), found.begin(), found.end());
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
