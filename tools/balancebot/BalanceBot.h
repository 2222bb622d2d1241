#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Player;

namespace tv::balancebot {

// How the simulated player plays. Time is simulated: every tap costs
// `secondsPerTap`, every fight `fightSeconds` on top (watching it), a video
// its length, and waiting is counted as it passes. While the player plays the
// game is open, so the idle resources arrive every `idleSeconds` of play; a new
// calendar day starts every `dayMinutes` of play and brings the next sign-in.
// With `away` the player leaves the game after each day's play and comes back
// the next calendar day: the game's own time-away rule pays for the time away
// (its cap and rate from the settings), and no idle arrives otherwise.
struct BotSettings {
    uint64_t seed = 1;
    bool signIn = true;    // signs in on each new day
    bool idle = true;      // collects the idle resources while playing (the game stays open)
    bool videos = false;   // watches a rewarded video when firewood is what it lacks
    bool rebuild = false;  // moves away and back to bring a level's cells back
    bool away = false;     // away between the days, paid by the time-away rule
    bool chase = true;     // after the last city, farms it for the gear only a rare drop makes
    int32_t cities = 3;    // how many cities to play, from the first
    double secondsPerTap = 5;
    double fightSeconds = 0;
    double videoSeconds = 30;
    double idleSeconds = 20;
    double dayMinutes = 30;
    double awayDayHours = 24;       // a calendar day, for the time away between two days' play
    double cityLimitMinutes = 480;  // a city not cleared within this fails the run
    double chaseLimitMinutes = 600;
};

// What the smelts of a piece of worn gear waited on: the last thing the
// hotpot still lacked for it when the bot looked before it could be made.
struct SmeltWaits {
    int32_t firewood = 0, materials = 0, none = 0;  // none: it could be made when first wanted
};

struct BotCity {
    int32_t cityId = 0;
    std::string name;
    bool cleared = false;
    double seconds = 0;      // play time in the city: taps, fights, videos and waiting
    double waitSeconds = 0;  // of which waiting with nothing to do
    int64_t taps = 0;
    double firewoodLeft = 0;  // when the city was cleared
    std::string gear;         // worn then, weapon shield ring
    int32_t won = 0, lost = 0, smelts = 0, wears = 0, videos = 0, signIns = 0, rebuilds = 0;
    int32_t finds = 0, leaves = 0, eventFights = 0, eventLost = 0;  // the event options taken
    SmeltWaits waits;
    int64_t clearDay = 0;          // the calendar day of the clear, from 1
    double firstWearSeconds = -1;  // from the start of the run; -1 when nothing was worn here
    double hardestLeft = 2;        // smallest share of the hero's pool left after a won fight
    std::string hardest;           // that fight
};

struct BotRun {
    BotSettings settings;
    std::vector<BotCity> cities;
    bool ok = true;  // every city played was cleared within the limit
    double firstWearSeconds = -1;
    double longestStretch = 0;  // play seconds without a new piece worn or a new level opened
    std::string stretchEnd;     // where that stretch ended
    int64_t awayGrants = 0;     // idle grants the time away paid
    int64_t days = 0;           // calendar days played up to the last city's clear
    // After the last city: the gear only a rare drop makes (none: no chase).
    int32_t chaseItems = 0;
    bool chaseDone = false;
    BotCity chase;
    std::shared_ptr<Player> player;  // as the run left it
    double seconds() const;          // the cities' play time (the chase apart)
    double waitSeconds() const;
    int64_t taps() const;
};

// A fight as the board's figures show it (attack, and pool: defence plus hit
// points), settled by the game's fight rule: won when the monster's pool
// empties while the hero stands, even if its last blow empties the hero's;
// the share of the hero's pool left; and a margin that orders fights, 1 + that
// share when won, the share of the monster's pool struck off when lost.
struct Forecast {
    bool won = false;
    double left = 0;
    double margin = 0;
};
Forecast ForecastFight(double heroAtk, double heroPool, double monsterAtk, double monsterPool);

// Plays a new player (the game's own creation) through the loaded tables'
// cities in id order with the game's rules and the engine's random generator,
// seeded with settings.seed. Sets the current player to the bot's own. A run
// with `away` fixes the engine's UTC clock while it plays and releases it after.
BotRun PlayBot(const BotSettings& settings);

// The gear only a rare drop makes, by wearable item id: a wearable whose recipe
// needs, itself or through the intermediates, the rarest material that only
// the last city's level drops give, when that is less than one draw in ten on
// every level that drops it (finds, idle and recipes give it never).
std::vector<int32_t> ChaseItems();

// The run's table: one line per city, then the run's totals.
std::vector<std::string> RunLines(const BotRun& run, const std::string& profile);

}  // namespace tv::balancebot
