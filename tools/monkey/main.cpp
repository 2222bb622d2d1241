// tolvane-monkey: random input on the real game, headless, with the game's
// invariants checked after every event; or, with --soak, the board open for a
// day of game time with its memory and caches measured.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "tools/monkey/Monkey.h"

namespace {

constexpr const char* kUsage =
    "usage: tolvane-monkey [--seed N] [--events N] [--replay-to I] [--restart-every N] [--date yyyy/M/d] [--verbose]\n"
    "       tolvane-monkey --soak [--ticks N] [--warmup-ticks N]\n"
    "  --seed N           seeds the events and the game (default 1)\n"
    "  --events N         events to run (default 20000)\n"
    "  --replay-to I      stops after event I and describes the last events\n"
    "  --restart-every N  a quit and restart in about every N events (default 2000)\n"
    "  --verbose          prints the game's log lines\n"
    "  --date D           today's date for the daily limits (default 2026/12/23)\n"
    "  --soak             the board open with its popups for --ticks ticks of 20 s (default 4320);\n"
    "                     exits 1 when memory, the texture cache or the node count grew after warm-up\n";

}  // namespace

// Exits with 0 after a run without a fault or after the help, 1 when a run fails or throws, and 2
// when the command line is wrong, so a script can tell a bad call from a failed run.
int main(int argc, char** argv) {
    tv::monkey::MonkeyOptions monkey;
    tv::monkey::SoakOptions soak;
    bool soaking = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string flag = argv[i];
            if (flag == "--help") {
                std::fputs(kUsage, stdout);
                return 0;
            }
            // Flags without a value are handled first and skip the rest of the loop; whatever gets
            // past them must be followed by a value.
            if (flag == "--verbose") {
                monkey.verbose = true;
                continue;
            }
            if (flag == "--soak") {
                soaking = true;
                continue;
            }
            if (i + 1 >= argc) throw std::invalid_argument(flag + " needs a value");
            // Takes the next argument whatever it looks like: in "--seed --help" the second word
            // is the seed's text, not a request for help.
            const std::string value = argv[++i];
            // Runs only in the branches that call it, so the date stays text.
            auto number = [&] { return tv::engine::parseInt64(value, flag); };
            if (flag == "--seed") {
                // A negative seed wraps around: -1 becomes 18446744073709551615.
                monkey.seed = static_cast<uint64_t>(number());
            } else if (flag == "--events") {
                monkey.events = number();
            } else if (flag == "--replay-to") {
                monkey.replayTo = number();
            } else if (flag == "--restart-every") {
                monkey.restartEvery = static_cast<int>(number());
            } else if (flag == "--date") {
                // Both option sets get the date, because --soak may still follow later on the
                // line.
                monkey.date = soak.date = value;
            } else if (flag == "--ticks") {
                soak.ticks = static_cast<int>(number());
            } else if (flag == "--warmup-ticks") {
                soak.warmupTicks = static_cast<int>(number());
            } else {
                throw std::invalid_argument("unknown flag " + flag);
            }
        }
        // Both sets are checked whichever mode was chosen, so a bad --ticks also stops a monkey
        // run. Replaying to 0 is allowed, as events are counted from 0.
        if (monkey.events < 1 || monkey.restartEvery < 1 || soak.ticks < 1 || soak.warmupTicks < 0 ||
            (monkey.replayTo && *monkey.replayTo < 0))
            throw std::invalid_argument("counts must be positive");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvane-monkey: %s\n%s", error.what(), kUsage);
        return 2;
    }
    // Ctrl-C and SIGTERM end the run; SDL would turn them into the game's quit,
    // which the monkey answers with a restart.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    // Must come after the variable is set, because SDL reads it when it starts up.
    try {
        if (soaking) return tv::monkey::RunSoak(soak, std::cout, std::cerr);
        return tv::monkey::RunMonkey(monkey, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // The arguments were accepted by now, so the usage text is left out.
        std::fprintf(stderr, "tolvane-monkey: %s\n", error.what());
        return 1;
    }
}
