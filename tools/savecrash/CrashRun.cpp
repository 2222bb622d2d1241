/*
 * Kills a saving process again and again and judges what each kill left in the store. Every round
 * forks a child that plays and saves days on one store file while noting its position in shared
 * memory. The parent waits, sends SIGKILL, reaps the child, and only then turns those notes into a
 * range of days for Replay::Check. The store and the Replay carry over between rounds, so a child
 * goes on from the day the last one left. The first fault ends the loop, and the figures are
 * printed either way.
 */
#include "tools/savecrash/CrashRun.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <ostream>
#include <random>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "tools/savecrash/DayOfPlay.h"
#include "tools/savecrash/StoreCheck.h"

namespace tv::savecrash {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the saving process was doing, written by it into a shared mapping that
// outlives it, so the parent can tell where each kill landed.
struct Progress {
    std::atomic<int32_t> ready{0};     // the game has started; the loop begins
    std::atomic<int32_t> saving{0};    // from before the tick's save began to after it returned
    std::atomic<int64_t> inFlight{0};  // the day whose save began last
    std::atomic<int64_t> saved{0};     // the day whose save returned last (at first, the loaded day)
    // Counts this round only: the parent builds a new Progress before each fork and adds the
    // totals to Figures after the kill.
    std::atomic<int64_t> saves{0};
    std::atomic<int64_t> saveNanos{0};  // time inside the saves
    std::atomic<int64_t> loopNanos{0};  // time from the loop's start to the last save's end
};
// An atomic that needs a lock could keep it in memory that fork copies, and then parent and child
// would not exclude each other.
static_assert(std::atomic<int64_t>::is_always_lock_free, "the counters must work across processes");

int64_t nanosSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// The saving process: the game started on the store file, then one day after
// another, each ended by the game's 20-second tick (the idle grant and the save
// of the whole player), until the kill. It never returns.
[[noreturn]] void saveUntilKilled(const fs::path& file, const DayContent& content,
                                  const std::function<void()>& endDay, Progress& progress) {
    // An exception must not unwind into the parent's code that fork copied, so it ends in _exit. A
    // child that exits before the kill lands makes the round a Harness fault.
    try {
        tv::engine::setPrefs(tv::engine::PrefsStore::openFile(file));
        Player& player = *StartGame();
        // Stored before "ready", because the parent uses "saved" as soon as "ready" is set.
        // Swapped, a kill between the two would report day 0 as the last one saved.
        progress.saved = DayOf(player);
        progress.ready = 1;
        const auto loopStart = Clock::now();
        for (;;) {
            const int64_t day = DayOf(player) + 1;
            PlayDay(player, day, content);
            const auto saveStart = Clock::now();
            // The order matters: the parent reads "saving" to know which of
            // the two days may be in the store.
            progress.inFlight = day;
            // Set after "inFlight": on the first save the old value there is 0, which would put
            // the parent's upper bound below the loaded day.
            progress.saving = 1;
            if (endDay) {
                endDay();
            } else {
                GameNetwork::OnDongFu({});
            }
            // Advanced before "saving" is cleared. With day 8 just stored after day 7, the other
            // order could leave saved 7 and saving 0, and the parent would allow only day 7.
            progress.saved = day;
            progress.saving = 0;
            // The verdict uses none of these three counters, so a kill between them costs at most
            // one save in the figures.
            progress.saves += 1;
            progress.saveNanos += nanosSince(saveStart);
            progress.loopNanos = nanosSince(loopStart);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "savecrash: the saving process failed: %s\n", error.what());
    }
    ::_exit(3);
}

// Totals over the rounds, kept by the parent. Each kill that gets a verdict goes into exactly one
// of the four "killed" counts. A child that ended by itself adds to the rounds but not to the
// kills.
struct Figures {
    int64_t rounds = 0;
    int64_t kills = 0;
    int64_t killedStarting = 0;
    int64_t killedBetweenSaves = 0;
    int64_t killedRolledBack = 0;  // inside a save whose day did not reach the store
    int64_t killedCommitted = 0;   // inside a save whose day did reach it
    int64_t saves = 0;
    int64_t saveNanos = 0;
    int64_t loopNanos = 0;
    // Measured only in rounds that wait for "ready", so the early kills do not enter the mean.
    int64_t startupNanos = 0;
    int64_t startups = 0;
    // Indexed by the value of Fault, so the size must stay above its largest value. The run stops
    // at the first fault, so at most one entry becomes 1.
    int64_t faults[6] = {};
};

void printFigures(std::ostream& out, const CrashOptions& options, const Figures& f, const Replay& replay,
                  const fs::path& file, double seconds) {
    auto percent = [](int64_t part, int64_t whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
    const int64_t midSave = f.killedRolledBack + f.killedCommitted;
    fmt::print(out, "savecrash: seed {}, store {}\n", options.seed, file.string());
    if (options.earlyEvery > 0) {
        fmt::print(out,
                   "kill moments:        0-{} us after the saving loop began; 1 round in {} at 0-{} us after "
                   "the fork\n",
                   options.maxDelayUs, options.earlyEvery, options.earlyDelayUs);
    } else {
        fmt::print(out, "kill moments:        0-{} us after the saving loop began\n", options.maxDelayUs);
    }
    fmt::print(out, "rounds:              {}\n", f.rounds);
    fmt::print(out, "SIGKILLs:            {}\n", f.kills);
    fmt::print(out, "  while starting:    {}\n", f.killedStarting);
    fmt::print(out, "  between saves:     {}\n", f.killedBetweenSaves);
    fmt::print(out, "  inside a save:     {} ({:.1f}%): {} before the commit took, {} after\n", midSave,
               percent(midSave, f.kills), f.killedRolledBack, f.killedCommitted);
    // Nanoseconds over 1e6 are milliseconds: 3,000,000,000 ns in 1,000 saves print as 3.000 ms.
    // The share compares with the whole loop, which includes playing the days.
    fmt::print(out, "saves completed:     {} (mean {:.3f} ms each; {:.1f}% of the saving loop's time)\n",
               f.saves, f.saves > 0 ? f.saveNanos / 1e6 / f.saves : 0.0, percent(f.saveNanos, f.loopNanos));
    fmt::print(out, "start-up:            mean {:.3f} ms from the fork to the first day\n",
               f.startups > 0 ? f.startupNanos / 1e6 / f.startups : 0.0);
    fmt::print(out, "days in the store:   {} (replayed and compared key by key; {} fights won)\n",
               replay.day(), replay.fightsWon());
    fmt::print(out, "torn stores:         {}\n", f.faults[static_cast<int>(Fault::Torn)]);
    fmt::print(out, "load failures:       {}\n", f.faults[static_cast<int>(Fault::Unloadable)]);
    fmt::print(out, "lost saves:          {}\n", f.faults[static_cast<int>(Fault::LostSave)]);
    fmt::print(out, "integrity failures:  {}\n", f.faults[static_cast<int>(Fault::Corrupt)]);
    fmt::print(out, "time:                {:.1f} s\n", seconds);
}

// Sleeps until the child reports it has started, or it died; false if it died
// or never got there.
bool waitUntilReady(pid_t child, const Progress& progress) {
    // Bounds a start that hangs. The caller then kills without the random delay, and if "ready" is
    // still 0 the round counts as killed while starting.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!progress.ready) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child || Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

}  // namespace

int RunSaveCrash(const CrashOptions& options, std::ostream& out, std::ostream& err) {
    const auto started = Clock::now();
    const bool temporary = options.storeDir.empty();
    const fs::path dir = temporary
                             ? fs::temp_directory_path() / fmt::format("tolvane-savecrash-{}", ::getpid())
                             : options.storeDir;
    const fs::path file = dir / "prefs.db";
    fs::create_directories(dir);
    // The -wal and -shm files belong to an SQLite database, and leftovers would not match a fresh
    // one. Done once, before the rounds, since these must share the store.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(fs::path(file.string() + suffix));

    // The rules write a line for every blow of every fight.
    tv::engine::setLogSink([](std::string_view) {});
    // Built before any fork, so the children and the replay play their days from the same content.
    const DayContent content = DayContent::FromTables();
    Replay replay(content);

    // MAP_SHARED keeps the child's writes visible here after its death; a private mapping would
    // leave the parent with its own untouched copy.
    void* shared =
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error("savecrash: cannot map the shared progress");
    std::mt19937_64 random(options.seed);
    auto uniform = [&](int64_t max) { return std::uniform_int_distribution<int64_t>(0, max)(random); };

    Figures f;
    Verdict verdict;
    int64_t faultRound = 0;
    for (int64_t round = 1; round <= options.rounds; ++round) {
        // Must precede the fork: a "ready" left from the last round would end the wait at once.
        auto* progress = new (shared) Progress();
        // With earlyEvery at 10, rounds 10, 20, 30 and so on are early. Testing for 0 first avoids
        // a remainder by zero.
        const bool early = options.earlyEvery > 0 && round % options.earlyEvery == 0;
        const int64_t delayUs = uniform(early ? options.earlyDelayUs : options.maxDelayUs);
        out.flush();
        err.flush();
        const auto forked = Clock::now();
        const pid_t child = ::fork();
        if (child < 0) throw std::runtime_error("savecrash: fork failed");
        if (child == 0) saveUntilKilled(file, content, options.endDay, *progress);

        bool alive = true;
        if (!early) {
            alive = waitUntilReady(child, *progress);
            if (alive) {
                f.startupNanos += nanosSince(forked);
                ++f.startups;
            }
        }
        if (alive) std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(child, SIGKILL);
        // Waits for the child to be gone, so nothing is still writing when the store is read and
        // the counters no longer change.
        int status = 0;
        ::waitpid(child, &status, 0);
        ++f.rounds;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            verdict = {Fault::Harness, fmt::format("the saving process ended by itself (status {})", status),
                       replay.day()};
            faultRound = round;
            break;
        }
        ++f.kills;
        f.saves += progress->saves;
        f.saveNanos += progress->saveNanos;
        f.loopNanos += progress->loopNanos;

        const bool ready = progress->ready != 0;
        const bool saving = progress->saving != 0;
        // The range of days the store may hold. Saved 41 with 42 in flight gives 41 to 42; saved
        // 42 between saves gives 42 to 42. Before "ready" the loop has begun no new day, so the
        // replay's own day is the upper bound.
        const int64_t savedAtLeast = ready ? progress->saved.load() : 0;
        const int64_t startedAtMost =
            ready ? (saving ? progress->inFlight.load() : progress->saved.load()) : replay.day();
        verdict = replay.Check(ReadStore(file), savedAtLeast, startedAtMost);
        // Only the day found in the store tells whether an interrupted save took: the day in
        // flight means it did.
        if (!ready) {
            ++f.killedStarting;
        } else if (!saving) {
            ++f.killedBetweenSaves;
        } else if (verdict.day == progress->inFlight) {
            ++f.killedCommitted;
        } else {
            ++f.killedRolledBack;
        }
        if (verdict.fault != Fault::None) {
            faultRound = round;
            break;
        }
    }
    ::munmap(shared, sizeof(Progress));
    tv::engine::setLogSink({});

    if (verdict.fault != Fault::None) {
        ++f.faults[static_cast<int>(verdict.fault)];
        fmt::print(err, "savecrash: round {}: {}: {}\n", faultRound, FaultName(verdict.fault), verdict.what);
    }
    printFigures(out, options, f, replay, file,
                 std::chrono::duration<double>(Clock::now() - started).count());
    if (verdict.fault != Fault::None) {
        fmt::print(err, "savecrash: the store is kept at {}\n", file.string());
        return 1;
    }
    // Reached only without a fault; a folder the caller named stays in place.
    if (temporary) fs::remove_all(dir);
    return 0;
}

}  // namespace tv::savecrash
