// tolvane-check-data: checks the shipped tables (loaded through the game's own
// loader) and prints one "table, row, field: reason" line per problem; exits 1
// on any error. --balance also prints the balance report and fails on a wall.
#include <cstdio>
#include <string>

#include "game/data/DataChecker.h"
#include "platform/engine/resources.h"
#include "tools/checkdata/Balance.h"
#include "tools/checkdata/CheckInputs.h"

int main(int argc, char** argv) {
    bool balance = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--resources" && i + 1 < argc) {
            tv::engine::setResourceRoot(argv[++i]);
        } else if (a == "--balance") {
            balance = true;
        } else {
            std::fprintf(stderr, "usage: tolvane-check-data [--resources DIR] [--balance]\n");
            return 2;
        }
    }
    auto inputs = tv::checkdata::readCheckInputs(tv::engine::resourceRoot());
    for (const std::string& note : inputs.notes)
        std::printf("note: %s\n", note.c_str());
    auto problems = inputs.problems;
    auto found = DataChecker::LoadAndCheck(inputs.options);
    problems.insert(problems.end(), found.begin(), found.end());
    int errors = 0;
    for (const DataProblem& p : problems) {
        std::printf("%s\n", p.ToString().c_str());
        errors += p.warning ? 0 : 1;
    }
    std::printf("%d errors, %zu warnings\n", errors, problems.size() - errors);
    if (balance && errors == 0) {
        auto report = tv::checkdata::RunBalance();
        for (const std::string& line : report.lines)
            std::printf("%s\n", line.c_str());
        if (report.walls > 0) return 1;
    }
    return errors ? 1 : 0;
}
