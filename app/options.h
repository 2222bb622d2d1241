#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::app {

// The command line of the game. Every flag is optional; without any the game
// opens its window with the save in the user's data folder.
struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    std::optional<std::string> date;  // yyyy/M/d
    // Fixes the engine's UTC time (utcNow) at this many seconds since 1970,
    // so a second run on the same store can be a known time after the first.
    std::optional<int64_t> utcNow;
    std::optional<std::string> store;
    std::optional<std::string> script;  // a file, or "-" for standard input
    std::optional<std::string> resources;
    std::optional<std::string> platformId;
    std::optional<std::string> channel;  // the channel identifier (GGUtils::AppId)
    std::optional<int> verifyFail;
    // The advertising stand-in: how loads fill, the video's length and skip
    // delay in seconds, and a failing initialisation.
    std::optional<std::string> adFill;  // always, never or a rate in [0, 1]
    std::optional<int> adVideoSeconds;
    std::optional<int> adSkipSeconds;
    bool adInitFail = false;
    // Turns the fight_playback setting off before the start: fights on the
    // board show their end at once.
    bool instantFights = false;
    std::optional<std::string> gallery;
    // Opens the ad test canvas over the game scene.
    bool adTestCanvas = false;
    bool login = false;  // --login: the login screen first
    // Opens the beginner's guide over the main screen.
    bool guide = false;
    int windowWidth = 0;  // 0: the default for the mode
    int windowHeight = 0;
    bool help = false;
    bool version = false;  // --version: print the version and quit
    // Once the start-up has settled on a screen, writes the frame as PNG to
    // this file and quits (in a window too).
    std::optional<std::string> screenshot;
    // Benchmark baseline: SDL and font set-up and one empty frame, nothing of the game.
    bool emptyFrame = false;
    // Benchmarks: once the first frame is drawn (headless, without a script),
    // the monotonic clock's time in nanoseconds is written to this open file
    // descriptor, so a start is measured to its first frame, not to its exit.
    std::optional<int> benchFrameFd;
    // Benchmarks: a headless script draws every frame that changed, as in a
    // window (a script in a window always does).
    bool drawFrames = false;
    // The fonts' lookups and the tables begun on worker threads at start (no
    // flag: tests turn it off to hold a start without them to the same result).
    bool readAhead = true;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError naming the flag and what it needs.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();

// "tolvane 0.1": the name and the project's version, as --version prints it.
std::string versionText();

// True for a short date as the game writes it, of a day that exists:
// "2026/12/22", "2026/1/5", "2024/2/29"; not "2026/2/30".
bool isShortDate(const std::string& text);

}  // namespace tv::app
