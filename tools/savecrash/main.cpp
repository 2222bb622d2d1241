// tolvane-savecrash: kills a saving game with SIGKILL, round after round, and
// checks that the store always holds one whole day; prints the figures and
// exits 1 on the first store that is torn, unloadable, behind or corrupt.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"
#include "platform/engine/resources.h"
#include "tools/savecrash/CrashRun.h"

namespace {

// The defaults quoted here repeat those in CrashOptions and have to be changed together with them.
constexpr const char* kUsage =
    "usage: tolvane-savecrash [--rounds N] [--seed N] [--store DIR] [--max-delay-us N] [--resources DIR]\n"
    "  --rounds N        rounds, one SIGKILL each (default 1000)\n"
    "  --seed N          seeds the kill moments (default 1)\n"
    "  --store DIR       keeps the store at DIR/prefs.db (default: a temporary folder)\n"
    "  --max-delay-us N  kills land up to N microseconds into the saving loop (default 20000)\n"
    "  --resources DIR   the tables to play (default: the shipped ones)\n";

}  // namespace

// Returns 2 for a bad command line, with the usage text, and 1 when loading or the run throws;
// otherwise the result of RunSaveCrash is the exit code.
int main(int argc, char** argv) {
    tv::savecrash::CrashOptions options;
    try {
        // Each pass takes a flag and the value after it. A flag given twice keeps its last value.
        for (int i = 1; i < argc; ++i) {
            const std::string flag = argv[i];
            // Tested before the value check, because it is the one flag that takes no value.
            if (flag == "--help") {
                std::fputs(kUsage, stdout);
                return 0;
            }
            if (i + 1 >= argc) throw std::invalid_argument(flag + " needs a value");
            const std::string value = argv[++i];
            if (flag == "--rounds") {
                options.rounds = tv::engine::parseInt64(value, "--rounds");
            } else if (flag == "--seed") {
                // The seed is parsed as a signed number and then converted, so -1 would become the
                // largest 64-bit value.
                options.seed = static_cast<uint64_t>(tv::engine::parseInt64(value, "--seed"));
            } else if (flag == "--store") {
                options.storeDir = value;
            } else if (flag == "--max-delay-us") {
                options.maxDelayUs = tv::engine::parseInt64(value, "--max-delay-us");
            } else if (flag == "--resources") {
                // Takes effect at once, which works because the tables are loaded only after all
                // flags have been read.
                tv::engine::setResourceRoot(value);
            } else {
                throw std::invalid_argument("unknown flag " + flag);
            }
        }
        if (options.rounds < 1 || options.maxDelayUs < 0)
            throw std::invalid_argument("rounds and delays must be positive");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvane-savecrash: %s\n%s", error.what(), kUsage);
        return 2;
    }
    try {
        // Must come before the run, which plays on the loaded tables.
        LoadStaticTables();
        return tv::savecrash::RunSaveCrash(options, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvane-savecrash: %s\n", error.what());
        return 1;
    }
}
