/*
 * Turns simulated play-throughs into pass or fail verdicts on the game's pacing. A named profile
 * is laid over base settings by SettingsOf, and the BotRuns played with those settings, one per
 * seed, are folded by Summarize into a single Summary. Summaries keyed by profile name then feed
 * both SummaryLines, which prints the figures, and CheckGoals, which compares them with fixed
 * limits and hands back Goals for GoalLine to print. The keys must be the profile names, because
 * CheckGoals looks them up by literal text. The functions keep no state between calls; the profile
 * table is constant.
 */
#include "tools/balancebot/Goals.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

namespace tv::balancebot {

namespace {

// name, sign-in, idle, videos, rebuild, away, s a tap, s a fight, min a day, required
const std::vector<Profile> kProfiles = {
    {"careful", true, true, false, false, false, 5, 0, 30, false},
    {"videos", true, true, true, true, false, 5, 0, 30, true},
    {"bare", false, false, false, false, false, 5, 0, 30, false},
    {"rebuild", true, true, false, true, false, 5, 0, 30, true},
    {"rebuild-bare", false, false, false, true, false, 5, 0, 30, false},
    {"bare-videos", false, false, true, true, false, 5, 0, 30, false},
    {"binge", true, true, false, true, false, 2, 1, 24 * 60, true},
    {"daily", true, true, false, true, true, 5, 0, 30, true},
    {"daily-nosign", false, true, false, true, true, 5, 0, 30, false},
    {"daily-noaway", true, true, false, true, false, 5, 0, 30, false},
};

std::string minutes(double seconds) {
    return fmt::format("{:.1f}", seconds / 60);
}

}  // namespace

const std::vector<Profile>& Profiles() {
    return kProfiles;
}

// The pointer leads into the constant profile table, so it stays valid and must not be freed. An
// unknown name gives null, which the caller has to check; the match is exact, case included.
const Profile* FindProfile(const std::string& name) {
    for (const Profile& p : kProfiles)
        if (name == p.name) return &p;
    return nullptr;
}

// Only the fields a profile defines are overwritten. The seed, the number of cities, the chase
// switch, the video and idle timings and the time limits come through from `base`, so one profile
// can be played over many seeds by changing `base` alone.
BotSettings SettingsOf(const Profile& p, const BotSettings& base) {
    BotSettings s = base;
    s.signIn = p.signIn;
    s.idle = p.idle;
    s.videos = p.videos;
    s.rebuild = p.rebuild;
    s.away = p.away;
    s.secondsPerTap = p.secondsPerTap;
    s.fightSeconds = p.fightSeconds;
    s.dayMinutes = p.dayMinutes;
    return s;
}

// For the "binge" values this gives "2 s a tap + 1 s a fight, a day every 1440 min of play, signs
// in, idle while playing, rebuilds when stuck". Figures are rounded to whole numbers, so a tap of
// 0.4 s reads as 0.
std::string Describe(const BotSettings& s) {
    return fmt::format("{:.0f} s a tap{}, a day every {:.0f} min of play{}{}{}{}{}", s.secondsPerTap,
                       s.fightSeconds > 0 ? fmt::format(" + {:.0f} s a fight", s.fightSeconds) : "", s.dayMinutes,
                       s.away ? ", then away until the next day (paid by the time-away rule)" : "",
                       s.signIn ? ", signs in" : ", no sign-in", s.idle ? ", idle while playing" : ", no idle",
                       s.videos ? ", videos" : "", s.rebuild ? ", rebuilds when stuck" : "");
}

Summary Summarize(const std::vector<BotRun>& runs) {
    Summary s;
    s.runs = int32_t(runs.size());
    // Leaves before the divisions by the run count and before lastDayMin gets its huge starting
    // value, which would otherwise be reported as a day.
    if (runs.empty()) return s;
    // Each run adds its value already divided by n, so the sums end up as means with no final
    // step: runs of 300 and 360 minutes add 150 and 180, giving 330.
    const double n = double(runs.size());
    double firstWear = 0;
    int32_t worn = 0;
    s.lastDayMin = INT64_MAX;
    s.lastDayMax = 0;
    for (const BotRun& r : runs) {
        s.allCleared = s.allCleared && r.ok;
        s.minutes += r.seconds() / 60 / n;
        s.taps += double(r.taps()) / n;
        // A negative time means nothing was worn in that run. Such runs are left out and the mean
        // has its own divisor: 120, -1 and 180 seconds give 150.
        if (r.firstWearSeconds >= 0) firstWear += r.firstWearSeconds, ++worn;
        // The stretch is a maximum, not a mean, and keeps the seed it came from so that the run
        // can be replayed. On a tie the later run is named.
        if (r.longestStretch >= s.stretchWorst) {
            s.stretchWorst = r.longestStretch;
            s.stretchEnd = fmt::format("seed {}, to {}", r.settings.seed, r.stretchEnd);
        }
        for (const BotCity& c : r.cities) {
            // Divided by the number of runs, not by the runs that list this city: 40 minutes in
            // one of two runs shows as 20.
            s.cityMinutes[c.cityId] += c.seconds / 60 / n;
            s.firewoodLeft[c.cityId] += c.firewoodLeft / n;
            // The waits are totals over the seeds, unlike the means around them.
            SmeltWaits& w = s.waits[c.cityId];
            w.firewood += c.waits.firewood;
            w.materials += c.waits.materials;
            w.none += c.waits.none;
            s.videos += c.videos / n;
            s.signIns += c.signIns / n;
            s.lost += c.lost / n;
            s.eventLost += c.eventLost / n;
        }
        s.awayGrants += double(r.awayGrants) / n;
        // The cities are in play order, so the last entry gives the final day. A run without
        // cities counts as day 0 and pulls the minimum down to 0.
        const int64_t day = r.cities.empty() ? 0 : r.cities.back().clearDay;
        s.lastDay += double(day) / n;
        s.lastDayMin = std::min(s.lastDayMin, day);
        s.lastDayMax = std::max(s.lastDayMax, day);
        // Assigned, not added up: the last run's count stands for the profile.
        s.chaseItems = r.chaseItems;
        s.chaseMinutes += r.chase.seconds / 60 / n;
        // A run with nothing to chase counts as done, so it cannot spoil the flag for the others.
        s.chaseDone = s.chaseDone && (r.chaseItems == 0 || r.chaseDone);
    }
    // -1 again stands for "nothing worn in any run"; readers test the sign before using the value.
    s.firstWear = worn ? firstWear / worn : -1;
    return s;
}

// Gives a heading, then two lines per profile. The second line pads an empty name to the same 13
// columns so that it sits under the first.
std::vector<std::string> SummaryLines(const Summaries& summaries) {
    std::vector<std::string> lines{"averages over the seeds (minutes of play; the longest stretch is the worst seed's):"};
    for (const auto& [name, s] : summaries) {
        std::string cities, firewood, waits;
        for (const auto& [id, m] : s.cityMinutes)
            cities += fmt::format(" city {} {:>6.1f}", id, m);
        for (const auto& [id, f] : s.firewoodLeft)
            firewood += fmt::format(" {}:{:.0f}", id, f);
        for (const auto& [id, w] : s.waits)
            waits += fmt::format(" {}:{}/{}/{}", id, w.firewood, w.materials, w.none);
        // Units are mixed here: `minutes` is already in minutes, while firstWear and stretchWorst
        // are in seconds and are converted on the way out.
        lines.push_back(fmt::format(
            "  {:<13}{}  total {:>6.1f}{}  taps {:.0f}  first upgrade {}  longest without progress {:.1f} ({})",
            name, cities, s.minutes, s.allCleared ? "" : " (not every city cleared)", s.taps,
            s.firstWear < 0 ? std::string("-") : minutes(s.firstWear), s.stretchWorst / 60, s.stretchEnd));
        lines.push_back(fmt::format(
            "  {:<13} firewood left at the clears{}; wears waited on firewood/materials/nothing, by city{}; "
            "videos {:.1f}, sign-ins {:.1f}, lost fights {:.1f} (of events {:.1f}), time-away grants {:.0f}, "
            "last city cleared on day {:.1f} ({}..{}), chase {}",
            "", firewood, waits, s.videos, s.signIns, s.lost, s.eventLost, s.awayGrants, s.lastDay, s.lastDayMin,
            s.lastDayMax,
            s.chaseItems == 0 ? std::string("none (no rare-drop gear)")
                              : fmt::format("{:.1f} min for {} pieces{}", s.chaseMinutes, s.chaseItems,
                                            s.chaseDone ? "" : " (not finished within the limit)")));
    }
    return lines;
}

std::vector<Goal> CheckGoals(const Summaries& summaries) {
    std::vector<Goal> goals;
    auto get = [&](const char* name) -> const Summary* {
        auto it = summaries.find(name);
        return it == summaries.end() ? nullptr : &it->second;
    };
    // One goal over the named profiles; `test` fills the figure and returns the verdict.
    auto goal = [&](std::string name, std::vector<const char*> needs,
                    const std::function<bool(std::vector<const Summary*>, std::string&)>& test) {
        Goal g;
        g.name = std::move(name);
        // Filled in the order of `needs`, so a test can rely on s[0] being the first named profile
        // and s[1] the second.
        std::vector<const Summary*> of;
        for (const char* p : needs)
            if (const Summary* s = get(p)) of.push_back(s);
        // The test runs only when every named profile has a summary, which is why the tests index
        // `s` without checking. Otherwise the state is left at its default and the figure lists
        // the absent profiles.
        if (of.size() < needs.size()) {
            std::string missing;
            for (const char* p : needs)
                if (!get(p)) missing += std::string(missing.empty() ? "" : ", ") + p;
            g.figure = "not run: " + missing;
        } else {
            g.state = test(of, g.figure) ? Goal::Pass : Goal::Fail;
        }
        goals.push_back(std::move(g));
    };
    auto lastCity = [](const Summary& s) { return s.cityMinutes.empty() ? 0 : s.cityMinutes.rbegin()->first; };

    goal("binge: total play at least 240 min", {"binge"}, [](auto s, std::string& f) {
        f = fmt::format("{:.1f} min", s[0]->minutes);
        return s[0]->allCleared && s[0]->minutes >= 240;
    });
    goal("binge: city 1 takes 25 to 45 min", {"binge"}, [](auto s, std::string& f) {
        const auto it = s[0]->cityMinutes.begin();
        // The comma sets the figure first and then returns false.
        if (it == s[0]->cityMinutes.end()) return f = "no city played", false;
        f = fmt::format("{:.1f} min", it->second);
        return it->second >= 25 && it->second <= 45;
    });
    goal("binge: first upgrade within 5 min", {"binge"}, [](auto s, std::string& f) {
        f = s[0]->firstWear < 0 ? std::string("nothing worn") : fmt::format("{:.1f} min", s[0]->firstWear / 60);
        // The sign check matters: -1 would otherwise pass as under 300 seconds.
        return s[0]->firstWear >= 0 && s[0]->firstWear <= 5 * 60;
    });
    goal("binge: no stretch over 20 min without progress", {"binge"}, [](auto s, std::string& f) {
        f = fmt::format("{:.1f} min ({})", s[0]->stretchWorst / 60, s[0]->stretchEnd);
        return s[0]->stretchWorst <= 20 * 60;
    });
    goal("daily: the last city cleared on day 10 to 15", {"daily"}, [&](auto s, std::string& f) {
        f = fmt::format("day {:.1f} (seeds {}..{}; city {})", s[0]->lastDay, s[0]->lastDayMin, s[0]->lastDayMax,
                        lastCity(*s[0]));
        // Tests the extremes, not the mean, so each seed must land in the range: seeds on days 9
        // to 14 fail even if they average 12.
        return s[0]->allCleared && s[0]->lastDayMin >= 10 && s[0]->lastDayMax <= 15;
    });
    goal("daily: no stretch over 20 min of play without progress", {"daily"}, [](auto s, std::string& f) {
        f = fmt::format("{:.1f} min ({})", s[0]->stretchWorst / 60, s[0]->stretchEnd);
        return s[0]->stretchWorst <= 20 * 60;
    });
    // Builds the test for one pair of profiles. With 240 minutes against 300 the saving is 1 -
    // 240/300, or 20%, which passes. Both profiles must have cleared their cities, since the play
    // time of an unfinished run is no fair measure.
    auto shortens = [](const char* what) {
        return [what](std::vector<const Summary*> s, std::string& f) {
            // s[0] the daily player, s[1] the one without `what`: the share of its play time saved.
            const double saved = s[1]->minutes > 0 ? 1 - s[0]->minutes / s[1]->minutes : 0;
            f = fmt::format("{:.0f}% ({:.1f} min against {:.1f} min without {})", saved * 100, s[0]->minutes,
                            s[1]->minutes, what);
            return s[0]->allCleared && s[1]->allCleared && saved >= 0.10;
        };
    };
    goal("daily: signing in shortens the game by at least 10%", {"daily", "daily-nosign"}, shortens("sign-in"));
    goal("daily: time away shortens the game by at least 10%", {"daily", "daily-noaway"}, shortens("time away"));
    // Firewood paces the hotpot, so a player who never walks back to fight a
    // level again is not expected to finish; the one who does must, without videos.
    goal("rebuild clears every city without videos", {"rebuild"}, [](auto s, std::string& f) {
        f = fmt::format("{}, {:.1f} videos", s[0]->allCleared ? "cleared" : "not every city cleared", s[0]->videos);
        return s[0]->allCleared && s[0]->videos == 0;
    });
    goal("videos are not slower than rebuild", {"rebuild", "videos"}, [](auto s, std::string& f) {
        f = fmt::format("{:.1f} min against {:.1f} min ({:.1f} videos)", s[1]->minutes, s[0]->minutes,
                        s[1]->videos);
        return s[1]->allCleared && s[1]->minutes <= s[0]->minutes;
    });
    for (const char* profile : {"binge", "daily"})
        goal(fmt::format("{}: in cities 2 and 3 more wears waited on firewood than on materials", profile), {profile},
             [](auto s, std::string& f) {
                 int32_t firewood = 0, materials = 0;
                 for (const auto& [id, w] : s[0]->waits)
                     if (id == 2 || id == 3) firewood += w.firewood, materials += w.materials;
                 f = fmt::format("firewood {}, materials {} (summed over the seeds)", firewood, materials);
                 // Strictly more, so a profile with no waits at all in these cities fails with 0
                 // against 0.
                 return firewood > materials;
             });
    // Built by hand because it has an outcome `goal` cannot give: the profile was played but there
    // is nothing to chase, which is neither a pass nor a fail.
    Goal chase;
    chase.name = "binge: the chase for the rare-drop gear takes 60 to 180 min";
    if (const Summary* s = get("binge")) {
        if (s->chaseItems == 0) {
            chase.figure = "no chase: the tables have no gear made from a rare drop";
        } else {
            chase.figure = fmt::format("{:.1f} min for {} pieces{}", s->chaseMinutes, s->chaseItems,
                                       s->chaseDone ? "" : " (not finished within the limit)");
            chase.state = s->chaseDone && s->chaseMinutes >= 60 && s->chaseMinutes <= 180 ? Goal::Pass : Goal::Fail;
        }
    } else {
        chase.figure = "not run: binge";
    }
    goals.push_back(chase);
    return goals;
}

// Any state other than Pass or Fail prints as "n/a", padded to four columns so that the names line
// up.
std::string GoalLine(const Goal& g) {
    return fmt::format("  {:<4} {}: {}", g.state == Goal::Pass ? "PASS" : g.state == Goal::Fail ? "FAIL" : "n/a",
                       g.name, g.figure);
}

}  // namespace tv::balancebot
