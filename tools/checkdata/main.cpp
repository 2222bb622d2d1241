// tolvane-check-data: checks the shipped tables (loaded through the game's own
// loader) and prints one "table, row, field: reason" line per problem; exits 1
// on any error. --balance also prints the balance report and fails on a wall;
// --audit fights every hotpot build against each city's lord and fails when a
// lord has fewer than two answers.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/engine/resources.h"
#include "tools/checkdata/CheckDataCommand.h"

int main(int argc, char** argv) {
    bool balance = false;
    bool audit = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--resources" && i + 1 < argc) {
            tv::engine::setResourceRoot(argv[++i]);
        } else if (a == "--balance") {
            balance = true;
        } else if (a == "--audit") {
            audit = true;
        } else {
            std::fprintf(stderr, "usage: tolvane-check-data [--resources DIR] [--balance] [--audit]\n");
            return 2;
        }
    }
    return tv::checkdata::RunCheckData(std::cout, balance, audit);
}
