/*
 * Drives one game session into the board and measures whether a long stay there makes the process
 * grow. Script commands open the board; each tick then opens one popup, closes it and lets the
 * virtual clock run on, with a paint in both states. Samples from before the loop, after warm-up
 * and at the end fill one table, and the growth between the last two decides the exit status.
 */
#include <chrono>
#include <fstream>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "app/console_script.h"
#include "platform/engine/log.h"
#include "platform/gui/root.h"
#include "tools/monkey/GameSession.h"
#include "tools/monkey/Monkey.h"

namespace tv::monkey {
namespace {

// Reads the kernel's figure for this process. The text after the label holds blanks, a number and
// a unit; stoll skips the blanks and stops at the unit. Gives -1 when no such line is found.
int64_t residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6));
    }
    return -1;
}

struct Sample {
    int64_t rssKiB = 0;
    size_t textures = 0;
    size_t nodes = 0;
};

// The popups the board opens, each closed again by a tap outside its window.
constexpr const char* kBoardPopups[] = {"CityFightPanel/frame/n57", "CityFightPanel/frame/n56",
                                        "CityFightPanel/frame/n90"};

}  // namespace

int RunSoak(const SoakOptions& o, std::ostream& out, std::ostream& err) {
    engine::setLogToStderr(false);
    engine::VirtualClock& clock = SetUpProcess(1, o.date);
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    {
        GameSession game(clock, out, err);
        try {
            // A new game: skip the story, then enter the first city.
            game.run("click CreatePanel/n9");
            game.run("click MainPanel/n16");
            game.run("click CityPanel/frame/n4/#0/n7");
            game.run("wait 1");
            game.run("expect-visible CityFightPanel/frame true");
        } catch (const std::exception& e) {
            err << "soak: cannot open the board: " << e.what() << '\n';
            engine::setLogToStderr(true);
            return 1;
        }
        // As the window's loop paints: only what changed, then shown.
        auto paint = [&] {
            game.host().draw(true);
            game.host().present();
        };
        auto sample = [&] {
            paint();
            return Sample{residentKiB(), game.host().textures().size(), gui::Root::liveNodeCount()};
        };
        Sample first;
        const Sample start = sample();
        for (int tick = 0; tick < o.ticks; ++tick) {
            // 20 s a tick: each popup open for 2 s, closed, then the board alone.
            const char* popup = kBoardPopups[tick % 3];
            game.run(fmt::format("click {}", popup));
            game.run("wait 2");
            paint();
            game.run("tap 5 5");
            game.run("wait 18");
            paint();
            // Taken with the popup closed and the board painted, the same state as at the end, so
            // an open popup does not count as growth. The default of 60 puts it after the tick
            // with index 59.
            if (tick + 1 == o.warmupTicks) first = sample();
        }
        const Sample end = sample();
        // When the warm-up is as long as the run or longer, the baseline is the sample from before
        // the first tick.
        if (o.warmupTicks >= o.ticks) first = start;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        out << fmt::format("soak: {} ticks ({:.1f} h of game time) in {:.1f} s\n", o.ticks, o.ticks * 20 / 3600.0,
                           seconds);
        out << fmt::format("  {:<14} {:>10} {:>10} {:>10}\n", "", "start", "warmed up", "end");
        out << fmt::format("  {:<14} {:>10} {:>10} {:>10}\n", "VmRSS KiB", start.rssKiB, first.rssKiB, end.rssKiB);
        out << fmt::format("  {:<14} {:>10} {:>10} {:>10}\n", "textures", start.textures, first.textures,
                           end.textures);
        out << fmt::format("  {:<14} {:>10} {:>10} {:>10}\n", "nodes", start.nodes, first.nodes, end.nodes);
        // Fails only on growth beyond the allowance; a figure that shrinks passes. With 500
        // textures at the baseline and a tolerance of 0.02, 510 at the end passes and 511 fails. A
        // failure does not stop the later comparisons.
        auto grew = [&](const char* what, double from, double to, double allowed) {
            if (to - from > allowed) {
                err << fmt::format("soak: {} grew from {} to {} (allowed {})\n", what, from, to, allowed);
                status = 1;
            }
        };
        grew("VmRSS KiB", static_cast<double>(first.rssKiB), static_cast<double>(end.rssKiB),
             static_cast<double>(o.rssToleranceKiB));
        grew("texture cache", static_cast<double>(first.textures), static_cast<double>(end.textures),
             static_cast<double>(first.textures) * o.countTolerance);
        grew("live nodes", static_cast<double>(first.nodes), static_cast<double>(end.nodes),
             static_cast<double>(first.nodes) * o.countTolerance);
    }
    engine::setLogToStderr(true);
    return status;
}

}  // namespace tv::monkey
