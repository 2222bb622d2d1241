// Random, dates, time, clock, log, resources and the user folder: the small
// services whose settings make tests and scripts reproducible.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/user_dirs.h"
#include "support/log_capture.h"

namespace tv::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A range with no values, whether its bounds are equal or in the wrong order, gives its lower
// argument and does not fail: randomRange(0, -10) is 0.
TEST(Random, EmptyRangeGivesMin) {
    for (auto [min, max] : std::vector<std::pair<int32_t, int32_t>>{{5, 5}, {5, 4}, {0, -10}}) {
        EXPECT_EQ(randomRange(min, max), min);
    }
}

// The bounds 1 and 5 allow the four values 1 to 4. The fixed seed makes the run repeatable, and
// with 2000 draws the chance of missing one of four values is negligible, so the comparison with
// the whole set does not fail by luck.
TEST(Random, StaysInHalfOpenRangeAndReachesEveryValue) {
    seedRandom(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t r = randomRange(1, 5);
        ASSERT_GE(r, 1);
        ASSERT_LT(r, 5);
        seen.insert(r);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4}));
    // The widest range must not overflow.
    const int32_t wide = randomRange(INT32_MIN, INT32_MAX);
    // The upper bound stays exclusive here too. The width of this range, 2^32 - 1, does not fit in
    // an int32_t, so it has to be computed in a wider or unsigned type.
    EXPECT_LT(wide, INT32_MAX);
}

// The generator is shared by the process, so the same seed must be set again right before the
// second draw. Any other call to randomRange in between would shift the sequence.
TEST(Random, ASeedRepeatsTheSequence) {
    auto draw = [] {
        std::vector<int32_t> v;
        for (int i = 0; i < 20; ++i)
            v.push_back(randomRange(0, 1000000));
        return v;
    };
    seedRandom(42);
    const auto first = draw();
    seedRandom(42);
    EXPECT_EQ(draw(), first);
    seedRandom(std::nullopt);
    EXPECT_NE(draw(), first);  // 20 draws from a million: a clash means no reseed
}

// The expression wants a first digit of 1 to 9 in month and day, so 2026/1/5 matches and
// 2026/01/05 does not. It checks the form and not the calendar: 2026/99/99 would match as well.
TEST(Dates, TodayIsYearMonthDayWithoutLeadingZeros) {
    fixDate(std::nullopt);
    const std::string today = todayShortDate();
    EXPECT_TRUE(std::regex_match(today, std::regex(R"([12][0-9]{3}/[1-9][0-9]?/[1-9][0-9]?)"))) << today;
    // A fixed date comes back exactly as given, until nullopt returns to the real one.
    fixDate("2026/1/5");
    EXPECT_EQ(todayShortDate(), "2026/1/5");
    fixDate(std::nullopt);
    EXPECT_EQ(todayShortDate(), today);  // unless the test runs across midnight
}

TEST(Dates, UtcNowCanBeFixed) {
    const auto fixed = std::chrono::system_clock::time_point{std::chrono::seconds(1766400000)};
    fixUtcNow(fixed);
    EXPECT_EQ(utcNow(), fixed);
    fixUtcNow(std::nullopt);
    // Back on the system clock. This holds as long as the machine's date is later than the fixed
    // instant, which falls in December 2025.
    EXPECT_GT(utcNow(), fixed);
}

TEST(Clock, RealClockIsMonotonicAndVirtualClockMovesWhenTold) {
    // A null clock selects the real one. The clock is process-wide, so the test starts from this
    // state and returns to it at the end.
    setClock(nullptr);
    const int64_t a = clock().nowMicros();
    EXPECT_GE(clock().nowMicros(), a);

    auto virtualClock = std::make_unique<VirtualClock>();
    // setClock takes ownership, so a plain pointer is kept to move the time. Do not use it after
    // the next setClock, which replaces the clock it points to.
    VirtualClock* handle = virtualClock.get();
    setClock(std::move(virtualClock));
    EXPECT_EQ(clock().nowMicros(), 0);
    handle->advance(16667);
    EXPECT_EQ(clock().nowMicros(), 16667);
    setClock(nullptr);
    // The virtual clock would still answer exactly 16667, so a larger reading shows that the real
    // clock is back.
    EXPECT_GT(clock().nowMicros(), 16667);
}

TEST(Log, LinesGoToTheSinkOrToTheFile) {
    {
        // The capture lives in its own block, so it has ended before the second half sends lines
        // to a file.
        LogCapture log;
        logf("GetTimeStampSecond Error = {}", "boom");
        EXPECT_THAT(log.lines(), ::testing::ElementsAre("GetTimeStampSecond Error = boom"));
    }

    const fs::path file = fs::temp_directory_path() / "tv_log_test" / "tolvane.log";
    // The whole folder goes, not just the file, so setLogFile or the first line written has to
    // create it again.
    fs::remove_all(file.parent_path());
    setLogToStderr(false);
    setLogFile(file);
    logLine("第一行");
    logLine("second");
    // An empty path ends logging to the file. This comes before the read, so that both lines are
    // in the file by then.
    setLogFile({});
    setLogToStderr(true);
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    // Each line is written as given, with one newline added and no time or level before it.
    EXPECT_EQ(content, "第一行\nsecond\n");
    fs::remove_all(file.parent_path());
}

TEST(Resources, LoadsDataByPathAndNamesTheMissingFile) {
    // The root is process-wide. It is put back at the end because other tests here compare it with
    // the build's own folder.
    const fs::path previous = resourceRoot();
    setResourceRoot(fs::path(TV_FIXTURES) / "data" / "engine");
    // The path carries no extension: the file looked for has .json added, as the error for the
    // missing file shows below.
    EXPECT_EQ(loadTextResource("data/hello"), "{\"RECORDS\":[]}\n");
    try {
        loadTextResource("data/tolvane_nothing");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("data/tolvane_nothing"));
        EXPECT_THAT(e.what(), HasSubstr("data/tolvane_nothing.json"));
    }
    setResourceRoot(previous);
}

TEST(Resources, DefaultRootIsTheBuildTreesResources) {
    EXPECT_EQ(resourceRoot(), fs::path(TOLVANE_RESOURCE_DIR));
}

// The search takes the first folder that holds both data/ and ui/: a folder
// with only one of them (a half-removed install) is passed over, and when none
// qualifies the last candidate stands, so the load error names a real place.
TEST(Resources, SearchTakesTheFirstFolderHoldingDataAndUi) {
    // The process id keeps test runs that share the temporary folder from deleting each other's
    // files.
    const fs::path tmp = fs::temp_directory_path() / ("tv-resource-search-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    for (const char* dir : {"beside/data", "beside/ui", "built/data", "built/ui", "half/data"})
        fs::create_directories(tmp / dir);
    // beside and built are complete, half lacks ui/, and none is never created.
    const fs::path beside = tmp / "beside", built = tmp / "built", half = tmp / "half", none = tmp / "none";
    struct Case {
        std::vector<fs::path> candidates;
        fs::path found;
    };
    // With {half, built}, half is skipped and built is found. With {half, none} neither qualifies,
    // so the last one is returned although it does not exist. No candidates at all give an empty
    // path.
    for (const Case& c : std::vector<Case>{{{beside, built}, beside},
                                           {{none, built}, built},
                                           {{half, built}, built},
                                           {{half, none}, none},
                                           {{}, fs::path()}}) {
        std::string order;
        for (const auto& p : c.candidates) order += p.filename().string() + " ";
        EXPECT_EQ(findResourceRoot(c.candidates), c.found) << order;
    }
    fs::remove_all(tmp);
}

// Installed, the binary in <prefix>/games finds <prefix>/share/games/tolvane
// first, then the folder the build was configured with; the build tree's
// binaries (nothing installed beside them) fall through to the source tree.
TEST(Resources, CandidatesLookBesideTheBinaryThenAtTheBuildsFolder) {
    EXPECT_EQ(resourceCandidates("/opt/somewhere/games"),
              (std::vector<fs::path>{"/opt/somewhere/share/games/tolvane", TOLVANE_RESOURCE_DIR}));
    // An unknown binary folder, given as an empty path, adds no candidate of its own.
    EXPECT_EQ(resourceCandidates(""), std::vector<fs::path>{TOLVANE_RESOURCE_DIR});
    EXPECT_EQ(findResourceRoot(resourceCandidates(executableDir())), fs::path(TOLVANE_RESOURCE_DIR));
}

TEST(UserDirs, FollowXdgAndCreateTheFolder) {
    // The value is copied into a string because a later setenv may invalidate what getenv
    // returned. An unset variable becomes nullopt, which keeps it apart from one set to an empty
    // text.
    auto saveEnv = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restoreEnv = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    struct Case {
        const char* variable;
        fs::path fallback;
        std::function<fs::path()> dir;
    } cases[] = {{"XDG_DATA_HOME", fs::path(".local") / "share", userDataDir},
                 {"XDG_CACHE_HOME", ".cache", userCacheDir}};
    const auto savedHome = saveEnv("HOME");
    const fs::path base = fs::temp_directory_path() / "tv_xdg_test";
    // Both cases run the same steps: an absolute path in the variable wins, then a relative one
    // sends the lookup to the fallback under HOME. The base folder is cleared each time, so
    // is_directory proves that the call itself created the folder.
    for (const Case& c : cases) {
        const auto saved = saveEnv(c.variable);
        fs::remove_all(base);
        setenv(c.variable, (base / "xdg").c_str(), 1);
        EXPECT_EQ(c.dir(), base / "xdg" / "tolvane");
        EXPECT_TRUE(fs::is_directory(base / "xdg" / "tolvane"));
        // A relative path in the variable is ignored in favour of the one under HOME.
        setenv(c.variable, "relative/ignored", 1);
        setenv("HOME", (base / "home").c_str(), 1);
        EXPECT_EQ(c.dir(), base / "home" / c.fallback / "tolvane");
        EXPECT_TRUE(fs::is_directory(base / "home" / c.fallback / "tolvane"));
        restoreEnv(c.variable, saved);
    }
    // HOME is restored once, after the loop, since both cases overwrite it.
    restoreEnv("HOME", savedHome);
    fs::remove_all(base);
}

}  // namespace
}  // namespace tv::engine
