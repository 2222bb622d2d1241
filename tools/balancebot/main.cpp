// tolvane-balance-bot: plays new players through the shipped cities for a few
// seeds and a few ways of playing, prints per city the play time, fights,
// smelts and the hardest fight, then the averages; exits 1 when a city of a
// required way of playing is not cleared within the limit.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/DataChecker.h"
#include "game/player/DBUtils.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/resources.h"
#include "tools/balancebot/BalanceBot.h"

namespace {

using tv::balancebot::BotRun;
using tv::balancebot::BotSettings;

// The ways of playing. "bare" neither signs in nor leaves the game open for
// the idle resources; "rebuild" moves away and back to bring a level's cells
// back when it is stuck; "videos" watches one when firewood is all it lacks.
// The bare ones are reported, never required to clear.
struct Profile {
    // Matched whole against the names from --profiles, and also the key under which main keeps the
    // sums.
    const char* name;
    bool signIn, idle, videos, rebuild;
    // When set, a run that does not clear its cities turns the exit code to 1; otherwise the
    // failure just shows in the printed output.
    bool required;
};

// The rows are filled by position, so the flags must follow the member order: sign-in, idle,
// videos, rebuild, required. The "careful" row equals the defaults of BotSettings, and the --save
// run relies on that.
constexpr Profile kProfiles[] = {
    {"careful", true, true, false, false, true},       {"videos", true, true, true, false, true},
    {"bare", false, false, false, false, false},        {"rebuild", true, true, false, true, true},
    {"rebuild-bare", false, false, false, true, false}, {"bare-videos", false, false, true, true, false},
};

// Empty parts are dropped, so a doubled or trailing separator adds no entry and an empty text
// gives an empty list.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& part : CommonUtil::Split2(text))
        if (!part.empty()) out.push_back(part);
    return out;
}

// Returns 2 for main to pass on, which keeps a bad command line apart from the 1 of a failed run.
int usage() {
    std::fprintf(stderr,
                 "usage: tolvane-balance-bot [--resources DIR] [--seeds 1,2,3] [--profiles careful,...]\n"
                 "       [--cities N] [--limit MINUTES] [--tap-seconds S] [--day-minutes M] [--save STORE]\n"
                 "--save writes the player of the first seed's careful run to STORE (for --store)\n"
                 "profiles: careful videos bare rebuild rebuild-bare bare-videos\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint64_t> seeds = {1, 2, 3};
    // These names must exist in kProfiles, and a row added there runs by default only when it is
    // listed here too.
    std::vector<std::string> profiles = {"careful", "videos", "bare", "rebuild", "rebuild-bare", "bare-videos"};
    BotSettings base;
    std::string saveTo;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Each option takes a value, so an option standing last, known or not, ends in the
            // usage text.
            if (i + 1 >= argc) return usage();
            const std::string v = argv[++i];
            if (a == "--resources") {
                tv::engine::setResourceRoot(v);
            } else if (a == "--seeds") {
                // The seeds given replace the defaults instead of joining them.
                seeds.clear();
                for (const std::string& s : split(v))
                    seeds.push_back(uint64_t(tv::engine::parseInt64(s, "--seeds")));
            } else if (a == "--profiles") {
                profiles = split(v);
            } else if (a == "--cities") {
                base.cities = tv::engine::parseInt32(v, "--cities");
            } else if (a == "--tap-seconds") {
                base.secondsPerTap = tv::engine::parseDouble(v, "--tap-seconds");
            } else if (a == "--day-minutes") {
                base.dayMinutes = tv::engine::parseDouble(v, "--day-minutes");
            } else if (a == "--save") {
                saveTo = v;
            } else if (a == "--limit") {
                base.cityLimitMinutes = tv::engine::parseDouble(v, "--limit");
            } else {
                return usage();
            }
        }
    } catch (const std::exception& e) {
        // A value that throws while being read lands here: its message is printed first, then the
        // usage text, and the exit code is 2.
        std::fprintf(stderr, "tolvane-balance-bot: %s\n", e.what());
        return usage();
    }
    tv::engine::setLogToStderr(false);
    // Loading waits until the options are read, because --resources may have moved the resource
    // root. PlayBot plays the loaded tables, so nothing runs before this check.
    if (DataChecker::HasErrors(DataChecker::LoadAndCheck())) {
        std::fprintf(stderr, "tolvane-balance-bot: the tables do not load cleanly (run tolvane-check-data)\n");
        return 1;
    }
    std::cout << fmt::format(
        "balance bot: {:.0f} s a tap, idle resources every {:.0f} s, a day every {:.0f} min of play, videos "
        "{:.0f} s, a city fails after {:.0f} min\n",
        base.secondsPerTap, base.idleSeconds, base.dayMinutes, base.videoSeconds, base.cityLimitMinutes);
    // Saving is a mode of its own: one run with the first seed, or seed 1 when the list is empty,
    // and no averages. --profiles has no effect here, since the flags stay at the BotSettings
    // defaults.
    if (!saveTo.empty()) {
        BotSettings s = base;
        s.seed = seeds.empty() ? 1 : seeds.front();
        const BotRun run = tv::balancebot::PlayBot(s);
        for (const std::string& line : tv::balancebot::RunLines(run, "careful"))
            std::cout << line << "\n";
        // The file store is installed only once the run is over and is replaced right after the
        // write, so nothing the run stored through the preferences goes into it.
        tv::engine::setPrefs(tv::engine::PrefsStore::openFile(saveTo));
        DBUtils::cd(*run.player);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        std::cout << "saved the player to " << saveTo << "\n";
        // The player is written even when the run failed; only the exit code tells the difference.
        return run.ok ? 0 : 1;
    }
    bool ok = true;
    // profile -> city -> summed minutes over the seeds (0 = the run's total)
    std::map<std::string, std::map<int32_t, double>> sums;
    std::map<std::string, bool> cleared;
    for (const std::string& name : profiles) {
        const Profile* profile = nullptr;
        for (const Profile& p : kProfiles)
            if (name == p.name) profile = &p;
        if (!profile) return usage();
        // Starts true and is turned off by a single failing seed, so it means that every seed
        // cleared its cities.
        cleared[name] = true;
        for (uint64_t seed : seeds) {
            BotSettings s = base;
            s.seed = seed;
            s.signIn = profile->signIn;
            s.idle = profile->idle;
            s.videos = profile->videos;
            s.rebuild = profile->rebuild;
            const BotRun run = tv::balancebot::PlayBot(s);
            for (const std::string& line : tv::balancebot::RunLines(run, name))
                std::cout << line << "\n";
            // Each seed adds its share of the average at once: with 3 seeds, a city of 1800 s adds
            // 1800 / 60 / 3 = 10 minutes.
            for (const auto& c : run.cities)
                sums[name][c.cityId] += c.seconds / 60 / double(seeds.size());
            // Key 0 holds the total, so no city may have the id 0.
            sums[name][0] += run.seconds() / 60 / double(seeds.size());
            if (!run.ok) {
                cleared[name] = false;
                if (profile->required) ok = false;
            }
        }
    }
    std::cout << "averages over the seeds (minutes):\n";
    for (const auto& [name, cities] : sums) {
        std::string line = fmt::format("  {:<12}", name);
        for (const auto& [id, minutes] : cities)
            if (id) line += fmt::format(" city {} {:>6.1f}", id, minutes);
        // The at(0) cannot throw, because each run that creates an entry in sums also adds to its
        // key 0.
        line += fmt::format("  total {:>6.1f}{}", cities.at(0), cleared[name] ? "" : "  (not every city cleared)");
        std::cout << line << "\n";
    }
    // Prints how much shorter `fast` is than `slow`, per city and in total: 120 minutes against 90
    // gives (1 - 90 / 120) * 100 = 25%, and a slower `fast` gives a negative figure. Both must
    // have run and cleared on every seed, since the minutes of a failed run do not measure a full
    // clear.
    auto compare = [&](const std::string& slow, const std::string& fast, const char* what) {
        if (!sums.count(slow) || !sums.count(fast) || !cleared[slow] || !cleared[fast]) return;
        std::string line = fmt::format("  {:<44}", what);
        // Only cities present in both are compared, and a zero time in `slow` is skipped because
        // it is the divisor.
        for (const auto& [id, minutes] : sums[fast])
            if (sums[slow].count(id) && sums[slow][id] > 0)
                line += fmt::format(" {} {:>4.0f}%", id ? fmt::format("city {}", id) : std::string("total"),
                                    (1 - minutes / sums[slow][id]) * 100);
        std::cout << line << "\n";
    };
    std::cout << "time saved:\n";
    // With a shorter --profiles list, the pairs that lack a side print nothing.
    compare("careful", "rebuild", "by the rebuild (careful -> rebuild)");
    compare("bare", "careful", "by sign-in and idle (bare -> careful)");
    compare("rebuild-bare", "rebuild", "by sign-in and idle (rebuild-bare -> rebuild)");
    compare("careful", "videos", "by videos (careful -> videos)");
    compare("rebuild-bare", "bare-videos", "by videos (rebuild-bare -> bare-videos)");
    return ok ? 0 : 1;
}
