/*
 * Plays the real game with random input from a seed and checks after each event that its state
 * still holds together. Monkey::run draws a kind of event, step performs it on the current
 * GameSession and returns a line for the history, and fault looks for a broken rule; the first one
 * found ends the run with a command to replay it. Exceptions caught inside the game arrive by way
 * of the log sink, which must be set before the first session starts. A replay depends on the same
 * options and on the random draws keeping their order.
 */
#include "tools/monkey/Monkey.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <map>
#include <ostream>
#include <random>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "game/ads/GGUtils.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/PlayerJson.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/sdk/ads.h"
#include "tools/monkey/GameSession.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Defined only when the address sanitizer is on and its header can be found, so other builds need
// nothing from its runtime.
#define TV_MONKEY_SANITIZER 1
#endif

namespace tv::monkey {
namespace {

std::optional<std::string> playerFault(const Player& player);
std::optional<std::string> busFault();

// C++ cannot walk an enum, so this list is kept by hand: busFault looks for doubled listeners only
// among the types named here.
constexpr MsgType kAllTypes[] = {
    MsgType::PACK_SHOW,       MsgType::HomeBase,     MsgType::UpdateZhaoMuTime, MsgType::HUOGUO_GOLD,
    MsgType::FIGHT_GOLD_ZUANSHI, MsgType::MONSTER_SHOW, MsgType::EVENT_SHOW,    MsgType::DATAPB,
    MsgType::VIDEOGG,         MsgType::GG_BANNER_START, MsgType::GG_BANNER_END, MsgType::RONGLIANHUOGUO,
    MsgType::MESSAGE_SYSTEM_FIGHT,
};

// What each screen must hear while it shows: it adds these when shown and
// removes them when closed.
struct PanelListeners {
    // The name the panel managers file the panel under, as findPanel looks it up.
    const char* panel;
    std::vector<MsgType> types;
};
const std::vector<PanelListeners>& panelListeners() {
    static const std::vector<PanelListeners> table = {
        {"MainPanel", {MsgType::HomeBase}},
        {"ProgressBarDataPanel", {MsgType::DATAPB}},
        {"RongLianHuoGuoPanel", {MsgType::HUOGUO_GOLD}},
        {"EquipPanel", {MsgType::PACK_SHOW}},
        {"CityFightPanel",
         {MsgType::FIGHT_GOLD_ZUANSHI, MsgType::MONSTER_SHOW, MsgType::EVENT_SHOW, MsgType::MESSAGE_SYSTEM_FIGHT}},
    };
    return table;
}

// Ordinary panels are searched before popups; busFault reads a null result as a panel that is not
// open.
BasePanel* findPanel(std::string_view name) {
    if (BasePanel* p = PanelManager::Find(name)) return p;
    return PopupPanelManager::Find(name);
}

// Checks two rules: no listener is registered twice for one type, and each visible panel in the
// table is registered for all its types. Closed or hidden panels are skipped, since they remove
// their listeners.
std::optional<std::string> busFault() {
    for (MsgType type : kAllTypes) {
        const auto listeners = MsgListenerMgr::Listeners(type);
        for (size_t i = 0; i < listeners.size(); ++i) {
            for (size_t j = i + 1; j < listeners.size(); ++j) {
                if (listeners[i] == listeners[j])
                    return fmt::format("bus type {} holds one listener twice", static_cast<int>(type));
            }
        }
    }
    for (const auto& [name, types] : panelListeners()) {
        BasePanel* panel = findPanel(name);
        if (!panel || !panel->IsVisible) continue;
        // With several base classes, a BasePanel pointer need not hold the address of the whole
        // object. Casting to const void* yields the address of the most derived object, which is
        // what object() is compared with.
        const void* whole = dynamic_cast<const void*>(panel);
        for (MsgType type : types) {
            bool heard = false;
            for (const auto& l : MsgListenerMgr::Listeners(type))
                heard = heard || l.object() == whole;
            if (!heard)
                return fmt::format("{} shows without its listener for bus type {}", name, static_cast<int>(type));
        }
    }
    return std::nullopt;
}

// Runs the plain value checks first and the save round trip last. The round trip goes through the
// game's own save functions, so it acts on the session's store and does not just look at the
// player.
std::optional<std::string> playerFault(const Player& player) {
    for (const auto& item : player.cityItemEffectMemory.GetAll()) {
        if (item->count < 1)
            return fmt::format("inventory holds item {} at count {}", item->itemId, item->count);
    }
    if (player.baseInfo.Gold < 0) return fmt::format("firewood is {}", player.baseInfo.Gold);
    // Held writes mean a stored save failed to load or lost entries.
    if (DBUtils::WritesHeld()) return std::string("save writes are held: the stored save did not load whole");
    // The save the game would write now must load back into the same player.
    if (GameNetwork::SavesHeld()) return std::nullopt;
    DBUtils::cd(player);
    std::shared_ptr<Player> loaded;
    try {
        loaded = DBUtils::LoadPlayer();
    } catch (const std::exception& e) {
        return fmt::format("the save does not load back: {}", e.what());
    }
    if (!loaded) return std::string("the save loads back no player");
    // Comparing the JSON texts lets the message show both sides, but a field that PlayerJson
    // leaves out is not compared.
    const std::string before = PlayerJson::Of(player).dump();
    const std::string after = PlayerJson::Of(*loaded).dump();
    if (before != after) return fmt::format("the save loads back another player:\n  held   {}\n  loaded {}", before, after);
    return std::nullopt;
}

// --- the events ---

struct Shown {
    // The nodes belong to the gui tree. The pointers are good only until the next event or frame,
    // which may destroy them, so step collects them afresh for each tap.
    std::vector<gui::Node*> buttons;
    std::vector<std::pair<gui::Node*, int>> items;  // (item, index in its list)
};

// Walks the tree depth first. An invisible node hides its whole subtree, while a button that is
// not touchable is left out but its children are still visited. The order follows the tree, which
// lets a replay with equal draws pick the same target.
void collectShown(gui::Node& node, Shown& shown) {
    if (!node.visible()) return;
    if (node.asButton() && node.touchable()) shown.buttons.push_back(&node);
    gui::Component* c = node.asComponent();
    if (!c) return;
    const bool list = node.asList() != nullptr;
    for (int i = 0; i < c->numChildren(); ++i) {
        gui::Node* child = c->getChildAt(i);
        // The index counts hidden children too, so it is the position in the list and not among
        // the visible items. An item that is itself a touchable button lands in both vectors.
        if (list && child->visible()) shown.items.emplace_back(child, i);
        collectShown(*child, shown);
    }
}

// The middle is taken in the node's own space and then converted: a node of 100 x 40 gives the
// local point (50, 20), wherever its parents have moved it.
gui::Point centreOf(const gui::Node& node) { return node.localToRoot({node.width() / 2, node.height() / 2}); }

// The order is shared with kKindNames and with the weights in pick, so a new kind needs an entry
// at the same place in all three. Count stays last because it sizes the counters.
enum class Kind { TapAnywhere, TapButton, TapItem, Drag, Wheel, TwoFingers, Wait, Background, BackKey, Restart, Count };
constexpr const char* kKindNames[] = {"tap anywhere", "tap a button", "tap a list item", "drag", "wheel",
                                       "two fingers", "wait", "background", "back key", "quit and restart"};

// The day after a short date ("2026/12/31" -> "2027/1/1").
std::string nextDay(const std::string& date) {
    using namespace std::chrono;
    // Going through sys_days leaves month lengths and leap years to the calendar: 2028/2/28
    // becomes 2028/2/29, and 2027/2/28 becomes 2027/3/1. The result has no leading zeros.
    int y = 0;
    unsigned m = 0, d = 0;
    std::sscanf(date.c_str(), "%d/%u/%u", &y, &m, &d);
    const year_month_day next{sys_days{year{y} / month{m} / day{d}} + days{1}};
    return fmt::format("{}/{}/{}", static_cast<int>(next.year()), static_cast<unsigned>(next.month()),
                       static_cast<unsigned>(next.day()));
}

// Where a crash report finds the run.
volatile sig_atomic_t gEvent = -1;
// Set once before the handlers are installed, so plain integers will do. gEvent changes while
// handlers are active, hence its signal-safe type; its -1 means the run died before the first
// event.
uint64_t gSeed = 0;
int64_t gEvents = 0;

// Runs in a process that may have a broken heap, so it formats into a stack buffer and calls write
// directly, without streams or std::string. The fixed text and five numbers of at most 20
// characters stay below 200, so the buffer holds the whole line.
void printWhere() {
    char line[256];
    int n = std::snprintf(line, sizeof line,
                          "\nmonkey: died at seed %llu, event %lld; replay: tolvane-monkey --seed %llu --events %lld "
                          "--replay-to %lld\n",
                          static_cast<unsigned long long>(gSeed), static_cast<long long>(gEvent),
                          static_cast<unsigned long long>(gSeed), static_cast<long long>(gEvents),
                          static_cast<long long>(gEvent));
    if (n > 0) [[maybe_unused]] auto w = ::write(2, line, static_cast<size_t>(n));
}

// Restoring the default action and raising the signal again lets the process die of the original
// signal, so the caller sees the true cause and a core dump can still be made.
extern "C" void onFatalSignal(int sig) {
    printWhere();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installCrashReport() {
#ifdef TV_MONKEY_SANITIZER
    // A sanitizer report can end the process without any of the signals below, so it needs its own
    // callback.
    __sanitizer_set_death_callback(printWhere);
#endif
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(sig, onFatalSignal);
}

// Drives one run, holding at most one GameSession at a time. The options are kept by reference and
// must outlive the object.
class Monkey {
public:
    // The game's own generator is seeded with the same number; the xor gives this one a different
    // starting value.
    Monkey(const MonkeyOptions& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), rng_(o.seed ^ 0x6d6f6e6b6579ULL) {}

    int run();

private:
    std::string step(Kind kind);
    std::string tap(float x, float y, std::string what);
    std::string waitFrames(int frames);
    Kind pick();
    float coord(float limit) { return std::uniform_real_distribution<float>(0, limit)(rng_); }
    // Both ends are included and lo must not exceed hi, so a pick from a vector passes size - 1
    // and first checks that it is not empty.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::optional<std::string> fault();
    void describe(std::ostream& to) const;

    const MonkeyOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937_64 rng_;
    // Null before the first start, after the end of the run and for a moment within a restart.
    std::unique_ptr<GameSession> session_;
    engine::VirtualClock* clock_ = nullptr;
    std::deque<std::string> history_;
    // Filled by the log sink and by a restart that loads another player. It is not emptied,
    // because the first fault ends the run.
    std::vector<std::string> guardErrors_;
    std::string date_;
    uint64_t frames_ = 0;
    int64_t kindCounts_[static_cast<int>(Kind::Count)] = {};
};

Kind Monkey::pick() {
    // Weights per kind, in the order of Kind; a restart about once in restartEvery events.
    static const double restart = 1.0;
    // The first eight weights add up to 99.5 and grow with restartEvery, while the back key stays
    // at 0.5 and a restart at 1. With restartEvery 300 the total is 298.5 + 1.5 = 300, so a
    // restart comes once in 300 events on average. The lower bound of 1 keeps the weights positive
    // for zero or negative settings.
    const double scale = std::max(1, o_.restartEvery) / 100.0;
    std::discrete_distribution<int> d({18 * scale, 30 * scale, 14 * scale, 8 * scale, 3 * scale, 2 * scale,
                                       22.5 * scale, 2 * scale, restart / 2, restart});
    return static_cast<Kind>(d(rng_));
}

// Press and release come in one guarded call with no frame between them; the frame afterwards lets
// the game act on the tap. An exception in a handler reaches guardErrors_ through the log.
std::string Monkey::tap(float x, float y, std::string what) {
    engine::guardEvent(fmt::format("monkey tap at ({:.1f}, {:.1f})", x, y), [&] {
        auto& root = gui::Root::inst();
        root.touchDown(0, x, y);
        root.touchUp(0, x, y);
    });
    session_->console().runFrame();
    ++frames_;
    return fmt::format("{} at ({:.1f}, {:.1f})", what, x, y);
}

// Stops early once the game asks to quit, and run then restarts it. The text gives the frames that
// really ran: 90 of them read as 1.50 s.
std::string Monkey::waitFrames(int frames) {
    auto& loop = session_->loop();
    int ran = 0;
    for (; ran < frames && !loop.quitRequested(); ++ran)
        session_->console().runFrame();
    frames_ += ran;
    return fmt::format("wait {} frames ({:.2f} s)", ran, ran / 60.0);
}

// Performs one event and returns its line for the history. Adding, removing or moving a random
// draw here changes every later event of a seed, so older replay commands would no longer lead to
// the same place.
std::string Monkey::step(Kind kind) {
    auto& root = gui::Root::inst();
    const float w = gui::Root::kDesignWidth, h = gui::Root::kDesignHeight;
    switch (kind) {
        case Kind::TapAnywhere:
            return tap(coord(w), coord(h), "tap");
        case Kind::TapButton:
        // Both kinds search the screen in the same way. When there is nothing of the wanted sort,
        // the event becomes a tap at a random point but is still counted under its own kind.
        case Kind::TapItem: {
            Shown shown;
            collectShown(root, shown);
            if (kind == Kind::TapButton && !shown.buttons.empty()) {
                gui::Node* b = shown.buttons[between(0, static_cast<int>(shown.buttons.size()) - 1)];
                const gui::Point p = centreOf(*b);
                // The path is read before tap runs, since the tap may close the panel and destroy
                // the button.
                return tap(p.x, p.y, "tap button " + b->debugPath());
            }
            if (kind == Kind::TapItem && !shown.items.empty()) {
                auto [item, index] = shown.items[between(0, static_cast<int>(shown.items.size()) - 1)];
                const gui::Point p = centreOf(*item);
                return tap(p.x, p.y, fmt::format("tap item {} of {}", index, item->parent()->debugPath()));
            }
            return tap(coord(w), coord(h), "tap (nothing to aim at)");
        }
        case Kind::Drag: {
            const float x0 = coord(w), y0 = coord(h), x1 = coord(w), y1 = coord(h);
            const int moves = between(1, 6);
            engine::guardEvent("monkey drag", [&] {
                root.touchDown(0, x0, y0);
                // Starts at 1 and ends at moves, so the last move lands on the release point: from
                // x 100 to 300 in 4 moves gives 150, 200, 250, 300.
                for (int i = 1; i <= moves; ++i)
                    root.touchMove(0, x0 + (x1 - x0) * i / moves, y0 + (y1 - y0) * i / moves);
            });
            // This frame runs with the finger still down, so the game handles the dragged state
            // before the release.
            session_->console().runFrame();
            engine::guardEvent("monkey drag release", [&] { root.touchUp(0, x1, y1); });
            session_->console().runFrame();
            frames_ += 2;
            return fmt::format("drag ({:.1f}, {:.1f}) -> ({:.1f}, {:.1f}) in {} moves", x0, y0, x1, y1, moves);
        }
        case Kind::Wheel: {
            const float x = coord(w), y = coord(h), dy = static_cast<float>(between(-300, 300));
            engine::guardEvent("monkey wheel", [&] { root.wheel(x, y, dy); });
            session_->console().runFrame();
            ++frames_;
            return fmt::format("wheel {:.0f} at ({:.1f}, {:.1f})", dy, x, y);
        }
        case Kind::TwoFingers: {
            const float x0 = coord(w), y0 = coord(h), x1 = coord(w), y1 = coord(h);
            const bool firstUpFirst = between(0, 1) == 1;
            engine::guardEvent("monkey two fingers", [&] {
                // The fingers go down in a fixed order and only the lifting order varies. The two
                // opposite tests make sure finger 0 is lifted exactly once.
                root.touchDown(0, x0, y0);
                root.touchDown(1, x1, y1);
                if (firstUpFirst) root.touchUp(0, x0, y0);
                root.touchUp(1, x1, y1);
                if (!firstUpFirst) root.touchUp(0, x0, y0);
            });
            session_->console().runFrame();
            ++frames_;
            return fmt::format("two fingers at ({:.1f}, {:.1f}) and ({:.1f}, {:.1f}), {} lifted first", x0, y0, x1, y1,
                               firstUpFirst ? "the first" : "the second");
        }
        case Kind::BackKey:
            session_->loop().keyDown(engine::kBackKey);
            session_->console().runFrame();
            ++frames_;
            return "back key";
        case Kind::Wait: {
            // Six waits in ten last 1 to 10 frames, three last up to 180 (3 s) and one lasts up to
            // 2400 (40 s).
            const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
            // Mostly a few frames, often a few seconds, now and then past a tick.
            const int frames = r < 0.6 ? between(1, 10) : r < 0.9 ? between(10, 180) : between(180, 2400);
            return waitFrames(frames);
        }
        case Kind::Background:
            session_->loop().background();
            session_->console().runFrame();
            ++frames_;
            return "background";
        case Kind::Restart: {
            const std::string before = PlayerJson::Current().dump();
            // The old session must be gone before the new one is built. Assigning the new one
            // directly would construct it first, and the old destructor would then wipe the static
            // tables and listeners the new game had just set up.
            session_.reset();
            // Half the restarts happen on the next day, for the daily rewards.
            const bool tomorrow = between(0, 1) == 1;
            if (tomorrow) {
                date_ = nextDay(date_);
                // The date changes between the two sessions, so the new game starts up on the new
                // day.
                engine::fixDate(date_);
            }
            session_ = std::make_unique<GameSession>(*clock_, out_, err_);
            // The quit saved the player; the start must load that same player.
            const std::string after = PlayerJson::Current().dump();
            // A dump of "null" means there was no player before the quit, so there is nothing to
            // compare. The rule holds for a next-day start too: start-up alone must not change the
            // player.
            if (before != "null" && after != before)
                guardErrors_.push_back(fmt::format("the restart loaded another player:\n  quit   {}\n  start  {}", before, after));
            return tomorrow ? "quit and restart on " + date_ : std::string("quit and restart");
        }
        case Kind::Count:
            break;
    }
    return "nothing";
}

// One event can cause several caught exceptions, so all of them are joined into one message. The
// state itself is examined only when there are none.
std::optional<std::string> Monkey::fault() {
    if (!guardErrors_.empty()) {
        std::string all;
        for (const auto& e : guardErrors_)
            all += (all.empty() ? "" : "; ") + e;
        return all;
    }
    return InvariantFault();
}

// Reads the live panels and player, so it has to run before the session is destroyed.
void Monkey::describe(std::ostream& to) const {
    to << "the last events:\n";
    for (const auto& line : history_)
        to << "  " << line << '\n';
    std::string shown;
    for (const auto& [name, p] : PanelManager::panels)
        if (p->IsVisible) shown += " " + name;
    for (const auto& [name, p] : PopupPanelManager::popupPanels)
        if (p->IsVisible) shown += " " + name;
    to << "shown panels:" << (shown.empty() ? " none" : shown) << '\n';
    to << "player: " << PlayerJson::Current().dump() << '\n';
}

// Returns 0 for a run without a fault and 1 otherwise. The process-wide settings come before the
// first session, because the game's start-up already depends on them.
int Monkey::run() {
    gSeed = o_.seed;
    gEvents = o_.events;
    installCrashReport();
    // The game logs every exception its event guard catches: each is a fault here.
    engine::setLogSink([this](std::string_view line) {
        if (line.starts_with("error in ")) guardErrors_.push_back("the game caught an exception: " + std::string(line));
        if (o_.verbose) err_ << "log: " << line << '\n';
    });
    clock_ = &SetUpProcess(o_.seed, o_.date);
    date_ = o_.date;
    // Some loads do not fill, so the no-fill paths run too; odd seeds play on
    // a channel with the side bar's entrance reward.
    sdk::parseAdFill("0.8", sdk::adSettings());
    GGUtils::SetAppId(o_.seed % 2 ? "1" : GGUtils::DefaultAppId);
    const auto started = std::chrono::steady_clock::now();
    session_ = std::make_unique<GameSession>(*clock_, out_, err_);
    int status = 0;
    // The index of the last event, included in the run: 1000 events end at 999, and a replayTo of
    // 5000 is capped there as well. Zero events give -1, so the loop does not run at all.
    const int64_t last = o_.replayTo ? std::min(*o_.replayTo, o_.events - 1) : o_.events - 1;
    int64_t i = 0;
    for (; i <= last; ++i) {
        gEvent = static_cast<sig_atomic_t>(i);
        Kind kind = pick();
        // A game that quit by itself starts again, as a player would start it.
        if (session_->loop().quitRequested()) kind = Kind::Restart;
        ++kindCounts_[static_cast<int>(kind)];
        const std::string what = step(kind);
        history_.push_back(fmt::format("#{} {}", i, what));
        // Trimming after each push keeps the history at the newest o_.history lines, however long
        // the run.
        if (history_.size() > static_cast<size_t>(o_.history)) history_.pop_front();
        if (auto f = fault()) {
            err_ << fmt::format("monkey: seed {}, event {}: {}\n", o_.seed, i, *f);
            err_ << fmt::format("replay: tolvane-monkey --seed {} --events {} --replay-to {}\n", o_.seed, o_.events, i);
            describe(err_);
            status = 1;
            break;
        }
    }
    if (o_.replayTo && status == 0) {
        out_ << fmt::format("replayed seed {} to event {}: no fault\n", o_.seed, last);
        describe(out_);
    }
    // The session goes first, so what the game logs while quitting still meets the sink. The sink
    // captures this and must be removed before the monkey is destroyed.
    session_.reset();
    engine::setLogSink({});
    // These settings are process-wide; putting them back keeps this run from affecting whatever
    // runs next in the process.
    sdk::adSettings() = {};
    GGUtils::SetAppId(GGUtils::DefaultAppId);
    engine::fixDate(std::nullopt);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A break leaves i at the faulty event, so a fault at 41 counts 42 events. A full run leaves i
    // at last + 1, one too many once 1 is added, hence the cap.
    const int64_t ran = std::min(i + 1, last + 1);
    out_ << fmt::format("monkey: seed {}: {} events in {:.1f} s ({:.0f} events/s), {} frames ({:.0f} s of game time), "
                        "{} faults\n",
                        o_.seed, ran, seconds, ran / seconds, frames_, frames_ / 60.0, status);
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k)
        out_ << fmt::format("  {:<18} {}\n", kKindNames[k], kindCounts_[k]);
    return status;
}

}  // namespace

// Returns the first broken rule, or nothing. The player is checked only once one is loaded, so a
// game still on its start-up screens passes that part.
std::optional<std::string> InvariantFault() {
    if (auto f = busFault()) return f;
    if (TextPanelMgr::panels.size() > static_cast<size_t>(TextPanelMgr::MAX_COUNT))
        return fmt::format("{} idle notices, the pool keeps {}", TextPanelMgr::panels.size(), TextPanelMgr::MAX_COUNT);
    if (GameNetwork::Player) return playerFault(*GameNetwork::Player);
    return std::nullopt;
}

int RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    Monkey monkey(options, out, err);
    return monkey.run();
}

}  // namespace tv::monkey
