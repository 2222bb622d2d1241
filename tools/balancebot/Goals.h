#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/balancebot/BalanceBot.h"

namespace tv::balancebot {

// A way of playing. "bare" neither signs in nor leaves the game open for the
// idle resources; "rebuild" moves away and back to bring a level's cells back
// when it is stuck; "videos" watches one when firewood is all it lacks;
// "binge" plays a few hours at once, quickly, watching each fight, with real
// calendar days; "daily" plays half an hour a day and is away in between, paid
// by the time-away rule ("daily-nosign" without sign-in, "daily-noaway" without
// the time away). The required ones must clear every city.
struct Profile {
    const char* name;
    bool signIn, idle, videos, rebuild, away;
    double secondsPerTap, fightSeconds, dayMinutes;
    bool required;
};

const std::vector<Profile>& Profiles();
const Profile* FindProfile(const std::string& name);
BotSettings SettingsOf(const Profile& profile, const BotSettings& base);
std::string Describe(const BotSettings& settings);

// A profile's runs over the seeds: means, except the longest stretch (the
// worst seed's) and the days (their range too).
struct Summary {
    int32_t runs = 0;
    bool allCleared = true;
    double minutes = 0, taps = 0, firstWear = -1;
    double stretchWorst = 0;
    std::string stretchEnd;
    std::map<int32_t, double> cityMinutes, firewoodLeft;
    std::map<int32_t, SmeltWaits> waits;  // summed over the seeds
    double videos = 0, signIns = 0, lost = 0, eventLost = 0, awayGrants = 0;
    double lastDay = 0;  // the calendar day the last city played was cleared on
    int64_t lastDayMin = 0, lastDayMax = 0;
    int32_t chaseItems = 0;
    double chaseMinutes = 0;
    bool chaseDone = true;
};
using Summaries = std::map<std::string, Summary>;

Summary Summarize(const std::vector<BotRun>& runs);
std::vector<std::string> SummaryLines(const Summaries& summaries);

struct Goal {
    enum State { Pass, Fail, NotApplicable };
    std::string name;
    State state = NotApplicable;
    std::string figure;  // the measured figure, and why when not applicable
};

// The pacing goals over the profiles run; a goal whose profiles were not run
// is not applicable.
std::vector<Goal> CheckGoals(const Summaries& summaries);
std::string GoalLine(const Goal& goal);

}  // namespace tv::balancebot
