// tolvane-balance-bot: plays new players through the shipped cities for a few
// seeds and a few ways of playing, prints per city the play time, fights,
// smelts and the hardest fight, then per way of playing the averages; checks
// the pacing goals (--goals, on when every way of playing is run) and exits 1
// when a goal fails or a city of a required way of playing is not cleared
// within the limit.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/DataChecker.h"
#include "game/player/DBUtils.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "tools/balancebot/BalanceBot.h"
#include "tools/balancebot/Goals.h"

namespace {

using tv::balancebot::BotRun;
using tv::balancebot::BotSettings;

// Empty parts are dropped, so a doubled or trailing separator adds no entry and an empty argument
// gives an empty list.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& part : CommonUtil::Split2(text))
        if (!part.empty()) out.push_back(part);
    return out;
}

// Returns the exit code as well as printing, so main can `return usage()`; its 2 keeps a bad
// command line apart from the 1 of a failed run or goal.
int usage() {
    std::string names;
    for (const tv::balancebot::Profile& p : tv::balancebot::Profiles())
        names += std::string(" ") + p.name;
    std::fprintf(stderr,
                 "usage: tolvane-balance-bot [--resources DIR] [--seeds 1,2,3] [--profiles careful,...]\n"
                 "       [--cities N] [--limit MINUTES] [--tap-seconds S] [--day-minutes M] [--save STORE]\n"
                 "       [--goals | --no-goals] [--open-goal TEXT ...]\n"
                 "--save writes the player of the first seed's rebuild run to STORE (for --store)\n"
                 "--goals checks the pacing goals (on by default when every profile is run) and exits 1 when one fails\n"
                 "--open-goal TEXT reports a failing goal whose name holds TEXT as OPEN without failing the run\n"
                 "profiles:%s\n",
                 names.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint64_t> seeds = {1, 2, 3};
    std::vector<std::string> profiles;
    for (const tv::balancebot::Profile& p : tv::balancebot::Profiles())
        profiles.push_back(p.name);
    // Stays unset unless a flag is given, so the default can be decided from allProfiles after the
    // whole command line is read.
    std::optional<bool> goals;
    std::vector<std::string> openGoals;  // goals known to be unmet: reported, not failing the run
    bool allProfiles = true;
    // Kept out of base because they must win over the profile's own values; settingsOf applies
    // them last.
    std::optional<double> tapSeconds, dayMinutes;
    BotSettings base;
    std::string saveTo;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // These two take no value, so they are handled before the check below that demands
            // one.
            if (a == "--goals" || a == "--no-goals") {
                goals = a == "--goals";
                continue;
            }
            if (i + 1 >= argc) return usage();
            const std::string v = argv[++i];
            if (a == "--open-goal") {
                openGoals.push_back(v);
            } else if (a == "--resources") {
                tv::engine::setResourceRoot(v);
            } else if (a == "--seeds") {
                // The list replaces the default seeds instead of adding to them: "--seeds 7" plays
                // seed 7 alone.
                seeds.clear();
                for (const std::string& s : split(v))
                    seeds.push_back(uint64_t(tv::engine::parseInt64(s, "--seeds")));
            } else if (a == "--profiles") {
                profiles = split(v);
                // Any --profiles list clears this, even one that names every profile; the goals
                // are then checked only with --goals.
                allProfiles = false;
            } else if (a == "--cities") {
                base.cities = tv::engine::parseInt32(v, "--cities");
            } else if (a == "--tap-seconds") {
                tapSeconds = tv::engine::parseDouble(v, "--tap-seconds");
            } else if (a == "--day-minutes") {
                dayMinutes = tv::engine::parseDouble(v, "--day-minutes");
            } else if (a == "--save") {
                saveTo = v;
            } else if (a == "--limit") {
                base.cityLimitMinutes = tv::engine::parseDouble(v, "--limit");
            } else {
                return usage();
            }
        }
    } catch (const std::exception& e) {
        // A number that fails to parse ends up here, so its message is printed above the usage
        // text and the exit code is 2.
        std::fprintf(stderr, "tolvane-balance-bot: %s\n", e.what());
        return usage();
    }
    tv::engine::setLogToStderr(false);
    // Loading has to come after the arguments, since --resources sets the root the tables are read
    // from, and before the first PlayBot, which plays on those tables.
    if (DataChecker::HasErrors(DataChecker::LoadAndCheck())) {
        std::fprintf(stderr, "tolvane-balance-bot: the tables do not load cleanly (run tolvane-check-data)\n");
        return 1;
    }
    // Builds the settings of one run in layers: base, then the profile, then the command line.
    // With --tap-seconds 0.5 every profile taps at 0.5 s, whatever its own secondsPerTap.
    auto settingsOf = [&](const tv::balancebot::Profile& p, uint64_t seed) {
        BotSettings s = tv::balancebot::SettingsOf(p, base);
        s.seed = seed;
        if (tapSeconds) s.secondsPerTap = *tapSeconds;
        if (dayMinutes) s.dayMinutes = *dayMinutes;
        return s;
    };
    // Saving is a mode of its own: one rebuild run is played and main returns, so --profiles and
    // the goal options have no effect here.
    if (!saveTo.empty()) {
        const BotRun run = tv::balancebot::PlayBot(settingsOf(*tv::balancebot::FindProfile("rebuild"),
                                                              seeds.empty() ? 1 : seeds.front()));
        for (const std::string& line : tv::balancebot::RunLines(run, "rebuild"))
            std::cout << line << "\n";
        // The store is switched to the file only once the run is over, so just the finished player
        // is written there, and back to memory straight after. The player is saved even when the
        // run is not ok; the exit code tells the two apart.
        tv::engine::setPrefs(tv::engine::PrefsStore::openFile(saveTo));
        DBUtils::cd(*run.player);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        std::cout << "saved the player to " << saveTo << "\n";
        return run.ok ? 0 : 1;
    }
    std::cout << fmt::format(
        "balance bot: idle resources every {:.0f} s of play, videos {:.0f} s, a city fails after {:.0f} min; "
        "per profile:\n",
        base.idleSeconds, base.videoSeconds, base.cityLimitMinutes);
    bool ok = true;
    tv::balancebot::Summaries summaries;
    for (const std::string& name : profiles) {
        const tv::balancebot::Profile* profile = tv::balancebot::FindProfile(name);
        // Names are looked up as their turn comes, so the profiles listed before an unknown one
        // have already been played and printed when this returns 2.
        if (!profile) return usage();
        // Only described, not played, so the seed is a filler.
        const BotSettings shown = settingsOf(*profile, 0);
        std::cout << fmt::format("  {:<13} {}\n", name, tv::balancebot::Describe(shown));
        std::vector<BotRun> runs;
        for (uint64_t seed : seeds) {
            runs.push_back(tv::balancebot::PlayBot(settingsOf(*profile, seed)));
            for (const std::string& line : tv::balancebot::RunLines(runs.back(), name))
                std::cout << line << "\n";
            // A run of a profile that is not required still prints and counts in its summary, but
            // cannot change the exit code here. Nothing sets ok back to true.
            if (!runs.back().ok && profile->required) ok = false;
        }
        // Keyed by name: a profile listed twice is played twice and keeps the later summary.
        summaries[name] = tv::balancebot::Summarize(runs);
    }
    for (const std::string& line : tv::balancebot::SummaryLines(summaries))
        std::cout << line << "\n";
    // An explicit flag wins over the default. "--profiles daily --goals" checks them with one
    // summary, and goals that need other profiles come out as not applicable.
    if (goals.value_or(allProfiles)) {
        const std::vector<tv::balancebot::Goal> results = tv::balancebot::CheckGoals(summaries);
        std::cout << "goals:\n";
        for (const tv::balancebot::Goal& g : results) {
            // A case-sensitive substring match, so one text can cover several goals.
            const bool open = std::any_of(openGoals.begin(), openGoals.end(),
                                          [&](const std::string& o) { return g.name.find(o) != std::string::npos; });
            std::string line = tv::balancebot::GoalLine(g);
            if (open && g.state == tv::balancebot::Goal::Fail) {
                // Relies on GoalLine writing FAIL for a failed goal: without it find gives npos
                // and replace throws. Both words have four letters, so the line keeps its width.
                line.replace(line.find("FAIL"), 4, "OPEN");  // known unmet: shown, not failing the run
            } else if (g.state == tv::balancebot::Goal::Fail) {
                ok = false;
            } else if (open && g.state == tv::balancebot::Goal::Pass) {
                // Only a reminder; the exit code stays as it is. A goal that is not applicable
                // takes none of these branches and prints unchanged.
                line += "  (met now: drop its --open-goal)";
            }
            std::cout << line << "\n";
        }
    }
    return ok ? 0 : 1;
}
