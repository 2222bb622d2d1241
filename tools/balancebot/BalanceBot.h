#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Player;

namespace tv::balancebot {

// How the simulated player plays. Time is simulated: every tap costs
// `secondsPerTap`, a video its length, and waiting is counted as it passes.
// The game runs the whole time, so the idle resources arrive every
// `idleSeconds`; a new calendar day starts every `dayMinutes` of play (the
// player plays that long a day) and brings the next sign-in.
struct BotSettings {
    uint64_t seed = 1;
    bool signIn = true;    // signs in on each new day
    bool idle = true;      // collects the idle resources (the game stays open)
    bool videos = false;   // watches a rewarded video when firewood is what it lacks
    bool rebuild = false;  // moves away and back to bring a level's cells back
    int32_t cities = 3;    // how many cities to play, from the first
    double secondsPerTap = 5;
    double videoSeconds = 30;
    double idleSeconds = 20;
    double dayMinutes = 30;
    double cityLimitMinutes = 480;  // a city not cleared within this fails the run
};

struct BotCity {
    int32_t cityId = 0;
    std::string name;
    bool cleared = false;
    double seconds = 0;      // play time in the city: taps, videos and waiting
    double waitSeconds = 0;  // of which waiting with nothing to do
    int64_t taps = 0;
    double firewoodLeft = 0;  // when the city was cleared
    std::string gear;         // worn then, weapon shield ring
    int32_t won = 0, lost = 0, smelts = 0, videos = 0, signIns = 0, rebuilds = 0;
    double firstWearSeconds = -1;  // from the start of the run; -1 when nothing was worn here
    double hardestLeft = 2;        // smallest share of the hero's pool left after a won fight
    std::string hardest;           // that fight
};

struct BotRun {
    BotSettings settings;
    std::vector<BotCity> cities;
    bool ok = true;  // every city played was cleared within the limit
    std::shared_ptr<Player> player;  // as the run left it
    double seconds() const;
    double waitSeconds() const;
};

// Plays a new player (the game's own creation) through the loaded tables'
// cities in id order with the game's rules and the engine's random generator,
// seeded with settings.seed. Sets the current player to the bot's own.
BotRun PlayBot(const BotSettings& settings);

// The run's table: one line per city, then the run's totals.
std::vector<std::string> RunLines(const BotRun& run, const std::string& profile);

}  // namespace tv::balancebot
