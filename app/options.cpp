/*
 * Turns the command line into an Options value, or throws UsageError with a message ready for the
 * user. parseOptions walks the arguments once, left to right, and checks values as it reads them;
 * flags that depend on one another are checked after the walk, so their order does not matter.
 * wholeNumber and dateFault supply shared value checks and their wording, and isShortDate offers
 * the date rule as a plain yes or no. The result only records what was asked; applying it is left
 * to the caller.
 */
#include "app/options.h"

#include <regex>

#include <fmt/format.h>

#include "platform/engine/dates.h"
#include "platform/engine/number_text.h"
#include "platform/sdk/ads.h"

namespace tv::app {
namespace {

// A flag's number, read by the engine's strict reader (`read` picks the
// type) but refused in the words of the command line.
template <typename T>
T wholeNumber(const std::string& flag, const std::string& value, std::optional<T> (*read)(std::string_view)) {
    // The optional is tested for presence, not for its value, so a 0 that was read counts as a
    // number and --seed 0 is accepted.
    if (std::optional<T> number = read(value)) return *number;
    throw UsageError(fmt::format("{} needs a whole number, not \"{}\"", flag, value));
}

// Why `text` is not a date for --date, or empty when it is one. The form
// alone would let 2026/2/30 through, and the game would then name that day's
// backup 20260230 and compare sign-in days against a day that never comes.
std::string dateFault(const std::string& text) {
    // Built once, on the first call, and kept. Leading zeros are refused, so 2026/1/5 matches and
    // 2026/01/05 does not; regex_match needs the whole text to fit, so trailing characters fail
    // too.
    static const std::regex form(R"(([0-9]{4})/([1-9]|1[0-2])/([1-9]|[12][0-9]|3[01]))");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        return fmt::format("--date needs yyyy/M/d (2026/12/22), not \"{}\"", text);
    const int year = std::stoi(parts[1]), month = std::stoi(parts[2]), day = std::stoi(parts[3]);
    // The pattern knows no month lengths: 2026/2/30 passes it as 2026, 2 and 30, and is refused
    // here with the message that 2026/2 has 28 days.
    if (!engine::isRealDate(year, month, day))
        return fmt::format("--date \"{}\" is not a real day: {}/{} has {} days", text, year, month,
                           engine::daysInMonth(year, month));
    return {};
}

}  // namespace

bool isShortDate(const std::string& text) {
    return dateFault(text).empty();
}

std::string usageText() {
    // Kept by hand beside parseOptions: a flag added there appears in the help only once it has a
    // line here.
    return "usage: tolvane [flags]\n"
           "  --headless            no window: offscreen video, software renderer, virtual clock,\n"
           "                        an in-memory save unless --store is given\n"
           "  --script FILE|-       run automation commands from FILE or standard input (see README);\n"
           "                        without --headless, on the same virtual clock in a window\n"
           "  --seed N              fix the random generator\n"
           "  --date yyyy/M/d       fix today's date\n"
           "  --utc-now SECONDS     fix the UTC time (seconds since 1970; what time away counts by)\n"
           "  --store FILE          the preference store (SQLite file) to use\n"
           "  --resources DIR       the folder that holds data/ and ui/\n"
           "  --platform-id ID      the platform id handed to the player verification\n"
           "  --verify-fail CODE    make the player verification fail with CODE\n"
           "  --ad-fill always|never|RATE  how advertisement loads fill (RATE 0..1, drawn from\n"
           "                        the seeded random; default always)\n"
           "  --ad-video-seconds N  length of the advertisement video (default 15)\n"
           "  --ad-skip-seconds N   when the video's skip button appears (default 5)\n"
           "  --ad-init-fail        the advertising initialisation reports failure\n"
           "  --instant-fights      turn the board's fight playback off (stored as the setting)\n"
           "  --channel ID          the channel identifier (default 2; 1 and 4 show the side-bar entrance)\n"
           "  --window WxH          window size (headless: the screenshot size)\n"
           "  --ad-test-canvas      open the ad test canvas over the game (every ad format's load and show)\n"
           "  --login               show the login screen first; its start button starts the game\n"
           "  --guide               open the beginner's guide over the main screen\n"
           "  --gallery DIR         write one PNG per component of the UI package, then quit\n"
           "  --bench-empty-frame   only set up SDL and the font and draw one empty frame\n"
           "                        (the start-up benchmark's baseline)\n"
           "  --bench-frame-fd N    headless: once the first frame is drawn, write the monotonic\n"
           "                        clock in nanoseconds to open descriptor N (benchmarks)\n"
           "  --bench-draw-frames   headless with --script: draw every changed frame, as a window\n"
           "                        does (the memory benchmark's screens, with no screenshot)\n"
           "  --screenshot FILE     once the game has started, write the frame to FILE (PNG) and quit\n"
           "  --version             print the version\n"
           "  --help                this text\n";
}

std::string versionText() {
    // The macro must expand to a string literal, since the compiler joins it with its neighbours
    // into one.
    return "tolvane " TOLVANE_VERSION "\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&]() -> std::string {
            // The next argument is taken whatever it looks like, which lets --script take a lone
            // dash but also makes --store --headless a store named --headless. Moving i past the
            // value lands the loop's next step on the following flag.
            if (i + 1 >= args.size()) throw UsageError(fmt::format("{} needs a value", flag));
            return args[++i];
        };
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--ad-test-canvas") {
            o.adTestCanvas = true;
        } else if (flag == "--login") {
            o.login = true;
        } else if (flag == "--guide") {
            o.guide = true;
        } else if (flag == "--bench-empty-frame") {
            o.emptyFrame = true;
        } else if (flag == "--bench-draw-frames") {
            o.drawFrames = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--screenshot") {
            o.screenshot = value();
        } else if (flag == "--seed") {
            o.seed = wholeNumber(flag, value(), engine::tryParseUint64);
        } else if (flag == "--date") {
            std::string d = value();
            if (std::string fault = dateFault(d); !fault.empty()) throw UsageError(fault);
            o.date = d;
        } else if (flag == "--utc-now") {
            o.utcNow = wholeNumber(flag, value(), engine::tryParseInt64);
            if (*o.utcNow < 0) throw UsageError("--utc-now needs seconds since 1970 (0 or more)");
        } else if (flag == "--store") {
            o.store = value();
        } else if (flag == "--script") {
            o.script = value();
        } else if (flag == "--resources") {
            o.resources = value();
        } else if (flag == "--platform-id") {
            o.platformId = value();
        } else if (flag == "--channel") {
            o.channel = value();
        } else if (flag == "--verify-fail") {
            o.verifyFail = wholeNumber(flag, value(), engine::tryParseInt32);
        } else if (flag == "--ad-fill") {
            std::string v = value();
            // Only the verdict matters here: the parsed fill lands in a scratch object that is
            // dropped. The text itself is kept, and applySettings parses it again into the real
            // advertising settings.
            sdk::AdSettings scratch;
            if (!sdk::parseAdFill(v, scratch))
                throw UsageError(fmt::format("--ad-fill needs always, never or a rate from 0 to 1, not \"{}\"", v));
            o.adFill = v;
        } else if (flag == "--ad-video-seconds" || flag == "--ad-skip-seconds") {
            int n = wholeNumber(flag, value(), engine::tryParseInt32);
            // The two flags share the upper limit of 600 but not the lower: a video lasts at least
            // 1 second, while a skip button may appear at 0. So --ad-video-seconds 0 throws and
            // --ad-skip-seconds 0 passes.
            if (n < (flag == "--ad-video-seconds" ? 1 : 0) || n > 600)
                throw UsageError(fmt::format("{} {} is out of range ({} to 600)", flag, n,
                                             flag == "--ad-video-seconds" ? 1 : 0));
            (flag == "--ad-video-seconds" ? o.adVideoSeconds : o.adSkipSeconds) = n;
        } else if (flag == "--ad-init-fail") {
            o.adInitFail = true;
        } else if (flag == "--instant-fights") {
            o.instantFights = true;
        } else if (flag == "--bench-frame-fd") {
            o.benchFrameFd = wholeNumber(flag, value(), engine::tryParseInt32);
            // Only the sign is checked. Whether the descriptor can be written shows later, in
            // reportFirstFrame, where a failed write makes the run return 1.
            if (*o.benchFrameFd < 0) throw UsageError("--bench-frame-fd needs a descriptor (0 or more)");
        } else if (flag == "--gallery") {
            o.gallery = value();
        } else if (flag == "--window") {
            std::string v = value();
            // Splits at the first x: in 540x960 it is at index 3, so the width is read from 540
            // and the height from 960. A half that is no number is reported on its own, without
            // the rest of the value.
            auto x = v.find('x');
            if (x == std::string::npos)
                throw UsageError(fmt::format("--window needs WxH (540x960), not \"{}\"", v));
            o.windowWidth = wholeNumber(flag, v.substr(0, x), engine::tryParseInt32);
            o.windowHeight = wholeNumber(flag, v.substr(x + 1), engine::tryParseInt32);
            // Both limits are allowed values. Keeping 0 out matters because a width or height of 0
            // in Options stands for the mode's default size.
            if (o.windowWidth < 64 || o.windowHeight < 64 || o.windowWidth > 16384 ||
                o.windowHeight > 16384) {
                throw UsageError(fmt::format("--window {} is out of range (64 to 16384 per side)", v));
            }
        } else {
            throw UsageError(fmt::format("unknown flag \"{}\" (try --help)", flag));
        }
    }
    if (o.gallery && !o.headless) throw UsageError("--gallery runs only with --headless");
    // Optionals are tested for presence, so descriptor 0 counts as given and is held to the same
    // rule.
    if (o.benchFrameFd && (!o.headless || o.script || o.gallery))
        throw UsageError("--bench-frame-fd runs only with --headless, without --script or --gallery");
    // A script in a window passes too, though there changed frames are drawn with or without this
    // flag.
    if (o.drawFrames && !o.script) throw UsageError("--bench-draw-frames runs only with --script");
    if (o.screenshot && o.script)
        throw UsageError("--screenshot does not run with --script (the script has its own screenshot command)");
    return o;
}

}  // namespace tv::app
