/*
 * Gathers the problems of several checks into one list, prints them with a count, and turns that
 * count into the exit status. The tables have to be loaded before the recipe timing, the lord
 * audit and the balance run, which work over them. The balance run is reached only without errors;
 * warnings do not hold it back.
 */
#include "tools/checkdata/CheckDataCommand.h"

#include "game/data/DataChecker.h"
#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "tools/checkdata/Balance.h"
#include "tools/checkdata/CheckInputs.h"
#include "tools/checkdata/Progression.h"

namespace tv::checkdata {

int RunCheckData(std::ostream& out, bool balance, bool audit) {
    auto inputs = readCheckInputs(tv::engine::resourceRoot());
    for (const std::string& note : inputs.notes)
        out << "note: " << note << "\n";
    auto problems = inputs.problems;
    // The game reads a component of its package when it first shows it; the
    // check reads them all, so a broken one fails here and not on a screen.
    try {
        tv::gui::Package::loadFile(tv::engine::resourceRoot() / "ui/Main/package.json");
    } catch (const tv::gui::PackageError& e) {
        problems.push_back({"package", "-", "components", e.what(), false});
    }
    auto found = DataChecker::LoadAndCheck(inputs.options);
    problems.insert(problems.end(), found.begin(), found.end());
    auto timing = CheckRecipeTiming();
    problems.insert(problems.end(), timing.begin(), timing.end());
    // Without `audit` this stays empty, so the loop over its lines prints nothing.
    LordAudit lords;
    if (audit) {
        lords = AuditLords();
        problems.insert(problems.end(), lords.problems.begin(), lords.problems.end());
    }
    for (const std::string& line : lords.lines)
        out << line << "\n";
    size_t errors = 0;
    // Five problems, two of them warnings, end as "3 errors, 2 warnings".
    for (const DataProblem& p : problems) {
        out << p.ToString() << "\n";
        errors += p.warning ? 0 : 1;
    }
    out << errors << " errors, " << problems.size() - errors << " warnings\n";
    if (errors) return 1;
    if (!balance) return 0;
    auto report = RunBalance();
    for (const std::string& line : report.lines)
        out << line << "\n";
    return report.walls > 0 ? 1 : 0;
}

}  // namespace tv::checkdata
