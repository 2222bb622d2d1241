#pragma once
#include <ostream>

namespace tv::checkdata {

// The whole check of the shipped content as one call, for tolvane-check-data
// and for any other front end (the game's own --check-data): reads the level
// maps and the package under the engine's resource root, loads and checks the
// tables, prints notes and one "table, row, field: reason" line per problem and
// a count, and with `balance` the balance report after a clean check; with
// `audit` also the lord audit (Progression.h), whose findings are errors like
// the others. Returns the exit status: 0 clean, 1 on any error (or a wall in
// the balance report).
int RunCheckData(std::ostream& out, bool balance, bool audit = false);

}  // namespace tv::checkdata
