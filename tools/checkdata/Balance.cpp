#include "tools/checkdata/Balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/state/ConfigUtil.h"
#include "platform/engine/number_text.h"
#include "tools/balancebot/BalanceBot.h"
#include "tools/checkdata/Progression.h"

namespace tv::checkdata {

namespace {

// The expected state of the simulated player: counts are averages, so they
// may be fractional. The worn pieces are out of the inventory.
struct State {
    double gold = 0;
    std::map<int32_t, double> inv;
    Build worn = {0, 0, 0};
    double seconds = 0;
    int64_t grants = 0;
    int64_t signedDays = 0;
};

// What making something still lacks: items by id, firewood at 0.
using Lack = std::map<int32_t, double>;

using Entries = std::vector<std::pair<int32_t, double>>;

// Reads a list of item and count pairs: Split1 parts the entries, Split2 the id from the count.
// "0" and an empty text both mean no entries, and an entry without exactly two parts is left out.
Entries entries(const std::string& text) {
    Entries out;
    if (text == "0" || text.empty()) return out;
    for (const std::string& e : CommonUtil::Split1(text)) {
        auto p = CommonUtil::Split2(e);
        if (p.size() == 2)
            out.emplace_back(tv::engine::parseInt32(p[0], fmt::format("balance: item id of entry \"{}\"", e)),
                             tv::engine::parseDouble(p[1], fmt::format("balance: count of entry \"{}\"", e)));
    }
    return out;
}

// One entry drawn uniformly: each entry's count weighs 1/n.
void addAverage(State& s, const Entries& list, double times) {
    // With 4 entries and 10 draws, an entry with count 2 adds 10 * 2 / 4 = 5. An empty list adds
    // nothing and never reaches the division.
    for (const auto& [id, count] : list)
        s.inv[id] += times * count / double(list.size());
}

// The first recipe in table order that makes the item, or null when the hotpot cannot make it.
const TolvaneRongLianHuoGuo* recipeFor(int32_t item) {
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
        if (r->itemId == item) return r;
    return nullptr;
}

bool smelt(const TolvaneRongLianHuoGuo& r, State& s, Lack* lack, int depth);

// Takes `need` of an item from the inventory, smelting what is missing. With
// `lack`, what is short of a raw item (or of firewood) is written there and
// taken as held.
bool acquire(int32_t item, double need, State& s, Lack* lack, int depth) {
    double have = s.inv[item];
    if (have + 1e-9 < need) {
        const TolvaneRongLianHuoGuo* r = recipeFor(item);
        if (r && depth <= 6) {
            for (int64_t k = 0, runs = int64_t(std::ceil(need - have - 1e-9)); k < runs; ++k)
                if (!smelt(*r, s, lack, depth + 1)) return false;
        } else if (lack) {
            (*lack)[item] += need - have;
            s.inv[item] = need;
        } else {
            return false;
        }
    }
    s.inv[item] -= need;
    return true;
}

bool smelt(const TolvaneRongLianHuoGuo& r, State& s, Lack* lack, int depth) {
    for (const auto& [id, count] : entries(r.inMelt))
        if (!acquire(id, count, s, lack, depth)) return false;
    if (s.gold < r.price) {
        if (!lack) return false;
        (*lack)[0] += r.price - std::max(0.0, s.gold);
        s.gold = r.price;
    }
    s.gold -= r.price;
    s.inv[r.itemId] += 1;
    return true;
}

struct Figures {
    double atk = 0, def = 0, hp = 0;
    // Defence and health count as one pool here, and hardestMonster sums a monster's the same way.
    double pool() const { return def + hp; }
};

Figures figuresOf(const Hero& hero) {
    return {hero.Attribute.Get(AttributeType::ATK_add), hero.Attribute.Get(AttributeType::DEF_add),
            hero.Attribute.Get(AttributeType::HP_add)};
}

std::string gearText(const State& s) {
    std::string out;
    for (size_t slot = 0; slot < 3; ++slot) {
        const TolvaneItem* item = nullptr;
        out += (slot > 0 ? " " : "");
        out += s.worn[slot] && TolvaneItemUtils::getItem(s.worn[slot], item) ? item->name : "-";
    }
    return out;
}

Entries averageEventFind() {
    // The find option of each event (events without one give nothing), then the
    // average over the events, which are drawn uniformly.
    std::map<int32_t, double> total;
    // Counts all events, including those without a find, which pull the average down.
    size_t events = TolvaneEventlistUtils::Dict.size();
    for (const auto& [id, event] : TolvaneEventlistUtils::Dict) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(id, options)) continue;
        // Uses the first option that starts with "2|" and reads the entries after that prefix.
        for (const TolvaneEvent* o : *options)
            if (o->eventOpt.rfind("2|", 0) == 0) {
                Entries e = entries(o->eventOpt.substr(2));
                // One entry of the find is drawn uniformly: a count of 4 among 2 entries adds 2,
                // which over 10 events averages 0.2.
                for (const auto& [item, count] : e)
                    total[item] += count / double(e.size());
                break;
            }
    }
    Entries out;
    for (const auto& [item, count] : total)
        out.emplace_back(item, count / double(std::max<size_t>(events, 1)));
    return out;
}

const char* rankSuffix(int32_t rank) {
    return rank == 3 ? "-毁灭" : rank == 2 ? "-精英" : "";
}

// Names the table row and column, so that a value that cannot be read can be traced to its cell.
std::string levelName(const TolvaneCityLv& l, const char* column) {
    return fmt::format("tolvane_city_lv {}-{}: {}", l.cityId, l.num, column);
}

// The level's cells by kind: normal, elite and boss monsters, then events.
using CellCounts = std::array<int32_t, 4>;

CellCounts cellCounts(const TolvaneCityLv& l) {
    auto counts = CommonUtil::Split2(l.eventCount);
    // Starts at zero, so kinds missing from the text count as no cells; parts beyond the fourth
    // are ignored.
    CellCounts c = {};
    for (size_t i = 0; i < c.size() && i < counts.size(); ++i)
        c[i] = tv::engine::parseInt32(counts[i], levelName(l, "eventCount"));
    return c;
}

// An item of "0" is a day without firewood; otherwise the text is the amount.
int64_t signInFirewood(const TolvaneSign& sign) {
    return sign.item == "0" ? 0 : tv::engine::parseInt64(sign.item, fmt::format("tolvane_sign {}: item", sign.id));
}

int64_t signInFirewood() {
    int64_t total = 0;
    for (const auto& [day, sign] : TolvaneSignUtils::Dict)
        total += signInFirewood(*sign);
    return total;
}

// The sign-ins of the days begun by now, in table order, each once.
void signIn(State& s, double dayMinutes) {
    // The first day begins at second 0, hence the + 1: with 30-minute days, 4000 s is 2 full days
    // and a third begun, so 3 rows are due.
    const int64_t days = int64_t(s.seconds / (dayMinutes * 60)) + 1;
    int64_t day = 0;
    // The row's index is compared before the increment and its one-based day after it, so rows
    // already paid and rows not yet due are both passed over. Once the table is used up, nothing
    // more is paid.
    for (const auto& [id, sign] : TolvaneSignUtils::Dict)
        if (day++ >= s.signedDays && day <= days) {
            s.gold += double(signInFirewood(*sign));
            s.signedDays = day;
        }
}

// A monster a level can draw, as the fight rule sees it.
struct Threat {
    double atk = 0, pool = 0;
    std::string name;
};

// The monsters of the groups the level has cells of.
std::vector<Threat> threatsOf(const TolvaneCityLv& l) {
    const CellCounts c = cellCounts(l);
    std::vector<Threat> out;
    const std::string* groups[] = {&l.monster_group, &l.elite_group, &l.boss_group};
    for (int32_t rank = 1; rank <= 3; ++rank) {
        if (c[size_t(rank - 1)] == 0) continue;
        for (const std::string& idText : CommonUtil::Split2(*groups[rank - 1])) {
            Monster m(tv::engine::parseInt32(idText, levelName(l, "monster id")), rank, &l);
            const double atk = m.Attribute.Get(AttributeType::ATK_add);
            const double pool = m.Attribute.Get(AttributeType::DEF_add) + m.Attribute.Get(AttributeType::HP_add);
            out.push_back({atk, pool,
                           fmt::format("{}{} atk {:.0f} pool {:.0f}", m.tolvaneMonster->name, rankSuffix(rank), atk, pool)});
        }
    }
    return out;
}

// A fight by the game's rule, read as the balance bot reads the board.
tv::balancebot::Forecast fight(const Figures& hero, const Threat& m) {
    return tv::balancebot::ForecastFight(hero.atk, hero.pool(), m.atk, m.pool);
}

// The hardest monster of a level for the hero as equipped: the one that leaves
// the least of the hero's pool (a lost fight leaves -1).
struct Hardest {
    // Share of the hero's pool left, from 0 to 1, or -1 for a loss; empty when the level has no
    // monster to fight.
    std::optional<double> left;
    std::string name;
    bool wall = false;  // some monster of the level beats the hero
    // Monsters tried from the groups, not the cells of the level.
    int32_t fights = 0;
};

Hardest hardestMonster(const std::vector<Threat>& threats, const Figures& hero) {
    Hardest hardest;
    for (const Threat& m : threats) {
        const auto o = fight(hero, m);
        const double left = o.won ? o.left : -1;
        ++hardest.fights;
        if (!hardest.left || left < *hardest.left) {
            hardest.left = left;
            hardest.name = m.name;
        }
        hardest.wall = hardest.wall || !o.won;
    }
    return hardest;
}

// Pays the level into the state: every monster cell, every event cell, and the
// idle grants that arrive meanwhile.
void payLevel(State& s, const TolvaneCityLv& l, const CellCounts& c, const Entries& eventFind,
              double secondsPerCell) {
    // The level pays in full even when hardestMonster found a wall, so the walk goes on past it.
    const double victories = c[0] + c[1] + c[2];
    if (l.output_gold != "0")
        s.gold += victories * tv::engine::parseDouble(l.output_gold, levelName(l, "output_gold"));
    // Each victory draws once from both lists, so their averages add up.
    addAverage(s, entries(l.output_item), victories);
    addAverage(s, entries(l.output_item_tt), victories);
    for (const auto& [item, count] : eventFind)
        s.inv[item] += c[3] * count;
    s.seconds += (victories + c[3]) * secondsPerCell;
    // Catches up on the grants due by now: at 130 s, 6 are due, and with 4 already paid 2 follow.
    // Every entry of every resource row is paid in full each time. The report's opening line
    // states the same 20 s, so change both together.
    for (int64_t due = int64_t(s.seconds / 20); s.grants < due; ++s.grants)
        for (const auto& [id, res] : TolvaneResourceUtils::Dict)
            for (const auto& [item, count] : entries(res->itemId))
                s.inv[item] += count;
}

// The materials (items of type 4) the state still holds, for the city's summary.
std::string materialsLeft(const State& s) {
    std::string stock;
    for (const auto& [item, count] : s.inv) {
        const TolvaneItem* row = nullptr;
        // Averages leave fractions behind; amounts under a half would print as 0 and are left out.
        if (count >= 0.5 && TolvaneItemUtils::getItem(item, row) && row->type == 4)
            stock += fmt::format("{}{} {:.0f}", stock.empty() ? "" : ", ", row->name, count);
    }
    return stock;
}

constexpr int32_t kAhead = 2;             // levels past the current one the gear is chosen for
constexpr double kFarmLimitSeconds = 12 * 3600;  // farming for one level longer than this is a wall

// The walk of one simulated player through the cities.
class Walk {
public:
    Walk(const BalanceSettings& settings, BalanceReport& report) : settings(settings), report(report) {
        eventFind = averageEventFind();
        const auto order = CityOrder();
        const auto byCity = ObtainableByCity(order);
        for (size_t k = 0; k < order.size(); ++k) {
            auto slots = WearablesBySlot(byCity[k]);
            for (auto& ids : slots)
                std::erase_if(ids, [](int32_t id) { return recipeFor(id) == nullptr; });
            reachable[order[k]] = slots;
        }
        cities = order;
    }

    void run() {
        for (int32_t cityId : cities) {
            const TolvaneCity* city = nullptr;
            const std::vector<const TolvaneCityLv*>* levels = nullptr;
            if (!TolvaneCityUtils::getCity(cityId, city) || !TolvaneCityLvUtils::getCityLvList(cityId, levels)) continue;
            std::vector<const TolvaneCityLv*> order(levels->begin(), levels->end());
            std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->num < b->num; });
            BalanceCity result;
            result.cityId = cityId;
            result.levels = static_cast<int32_t>(order.size());
            const double startSeconds = s.seconds;
            report.lines.push_back(fmt::format("city {} {} ({} levels)", cityId, city->name, order.size()));
            for (size_t i = 0; i < order.size(); ++i) {
                std::vector<Threat> ahead;
                for (size_t j = i; j < order.size() && j <= i + size_t(kAhead); ++j)
                    for (Threat& t : threatsOf(*order[j]))
                        ahead.push_back(std::move(t));
                walkLevel(*order[i], ahead, result);
            }
            result.minutes = (s.seconds - startSeconds) / 60;
            report.walls += result.walls;
            report.lines.push_back(fmt::format(
                "  => {} walls, tightest {} ({:.0f}% left), ~{:.0f} min (farming {:.0f} min), firewood {:.0f}, gear [{}]",
                result.walls, result.tightest, result.tightestLeft * 100, result.minutes, result.farmMinutes, s.gold,
                gearText(s)));
            report.lines.push_back(fmt::format("     materials left: {}", materialsLeft(s)));
            report.cities.push_back(result);
        }
    }

private:
    // How a build fares: whether it beats every monster of the level it is
    // about to walk, whether it beats every monster of the levels ahead, and
    // its smallest margin against those.
    using Score = std::tuple<bool, bool, double>;

    const BalanceSettings& settings;
    BalanceReport& report;
    State s;
    Entries eventFind;
    std::vector<int32_t> cities;
    std::map<int32_t, std::array<std::vector<int32_t>, 3>> reachable;  // city -> the wearables it can make, by slot
    std::map<Build, Figures> heroes;
    std::vector<const TolvaneCityLv*> beaten;  // the levels walked so far, to farm
    int32_t cityId = 0;

    Figures hero(const Build& b) {
        if (auto it = heroes.find(b); it != heroes.end()) return it->second;
        return heroes[b] = figuresOf(*HeroWearing(b));
    }

    Score score(const Build& b, const std::vector<Threat>& here, const std::vector<Threat>& ahead) {
        const Figures h = hero(b);
        bool beatsHere = true, beatsAhead = true;
        double margin = 2;
        for (const Threat& m : here)
            beatsHere = beatsHere && fight(h, m).won;
        for (const Threat& m : ahead) {
            const auto o = fight(h, m);
            beatsAhead = beatsAhead && o.won;
            margin = std::min(margin, o.margin);
        }
        return {beatsHere, beatsAhead, margin};
    }

    // Smelts what a build lacks and wears it; the pieces taken off go back to
    // the bag. With `lack`, what is short is written there and taken as held.
    static bool make(State& st, const Build& b, Lack* lack) {
        for (size_t slot = 0; slot < 3; ++slot) {
            const int32_t id = b[slot];
            if (id == st.worn[slot]) continue;
            if (id == 0) return false;  // taking a piece off is never the better build
            if (st.inv[id] < 1 - 1e-9 && !smelt(*recipeFor(id), st, lack, 0)) return false;
            st.inv[id] -= 1;
            if (st.worn[slot]) st.inv[st.worn[slot]] += 1;
            st.worn[slot] = id;
        }
        return true;
    }

    // Per slot the worn piece and the wearables the cities so far can make;
    // with `affordable`, only those the stock makes now.
    std::array<std::vector<int32_t>, 3> options(bool affordable) {
        std::array<std::vector<int32_t>, 3> out;
        for (size_t slot = 0; slot < 3; ++slot) {
            out[slot].push_back(s.worn[slot]);
            for (int32_t id : reachable[cityId][slot]) {
                if (id == s.worn[slot]) continue;
                Build single = s.worn;
                single[slot] = id;
                State trial = s;
                if (!affordable || make(trial, single, nullptr)) out[slot].push_back(id);
            }
        }
        return out;
    }

    std::vector<std::pair<Score, Build>> ranked(const std::array<std::vector<int32_t>, 3>& o,
                                                const std::vector<Threat>& here, const std::vector<Threat>& ahead) {
        std::vector<std::pair<Score, Build>> out;
        for (int32_t a : o[0])
            for (int32_t b : o[1])
                for (int32_t c : o[2])
                    out.push_back({score({a, b, c}, here, ahead), Build{a, b, c}});
        std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        return out;
    }

    // Makes and wears the build that fares best against what is ahead among
    // those the stock affords, when it is better than the worn one (and, with
    // `mustPass`, beats the level about to be walked). A line per change.
    bool choose(int32_t num, const std::vector<Threat>& here, const std::vector<Threat>& ahead, bool mustPass) {
        const Score current = score(s.worn, here, ahead);
        for (const auto& [sc, build] : ranked(options(true), here, ahead)) {
            if (!(sc > current) || (mustPass && !std::get<0>(sc))) break;
            State trial = s;
            if (!make(trial, build, nullptr)) continue;
            std::string names;
            for (size_t slot = 0; slot < 3; ++slot)
                if (build[slot] != s.worn[slot]) {
                    const TolvaneItem* item = nullptr;
                    TolvaneItemUtils::getItem(build[slot], item);
                    names += (names.empty() ? "" : ", ") + item->name;
                }
            s = trial;
            report.lines.push_back(fmt::format("  lv {:>3}  smelt {} (firewood left {:.0f})", num, names, s.gold));
            return true;
        }
        return false;
    }

    // What one more walk of a beaten level brings in a second, by item (0
    // for firewood): its fights, its events' finds and the idle meanwhile.
    std::map<int32_t, double> ratesOf(const TolvaneCityLv& l) {
        const CellCounts c = cellCounts(l);
        const double victories = c[0] + c[1] + c[2];
        const double seconds = std::max(1.0, (victories + c[3]) * settings.secondsPerCell);
        State gain;
        payLevel(gain, l, c, eventFind, settings.secondsPerCell);
        std::map<int32_t, double> rates{{0, gain.gold / seconds}};
        for (const auto& [item, n] : gain.inv)
            rates[item] += n / seconds;
        return rates;
    }

    // Farms firewood at a wall, as a player does: walks beaten levels again
    // (their fights, events and time) until the best build the stock affords
    // beats the level. The level farmed is the beaten one the hero beats that
    // brings in soonest what the cheapest passing build lacks. False when no
    // build the hotpot can make by now beats the level, or farming cannot
    // bring it in.
    bool farm(const TolvaneCityLv& l, const std::vector<Threat>& here, const std::vector<Threat>& ahead,
              BalanceCity& result) {
        const Figures worn = hero(s.worn);
        std::vector<const TolvaneCityLv*> farmable;
        for (const TolvaneCityLv* b : beaten)
            if (!hardestMonster(threatsOf(*b), worn).wall) farmable.push_back(b);
        std::vector<std::map<int32_t, double>> rates;
        for (const TolvaneCityLv* b : farmable)
            rates.push_back(ratesOf(*b));
        double bestTime = 1e300;
        const TolvaneCityLv* farmed = nullptr;
        for (const auto& [sc, build] : ranked(options(false), here, ahead)) {
            if (!std::get<0>(sc)) break;
            State trial = s;
            Lack lack;
            if (!make(trial, build, &lack)) continue;
            for (size_t k = 0; k < farmable.size(); ++k) {
                double time = 0;
                for (const auto& [item, n] : lack) {
                    const auto r = rates[k].find(item);
                    time = std::max(time, r == rates[k].end() || r->second <= 0 ? 1e300 : n / r->second);
                }
                if (time < bestTime) bestTime = time, farmed = farmable[k];
            }
        }
        if (!farmed || bestTime > kFarmLimitSeconds) return false;
        const double start = s.seconds;
        int32_t runs = 0;
        while (!choose(l.num, here, ahead, true)) {
            if (s.seconds - start > kFarmLimitSeconds) return false;
            payLevel(s, *farmed, cellCounts(*farmed), eventFind, settings.secondsPerCell);
            signIn(s, settings.dayMinutes);
            ++runs;
        }
        result.farmMinutes += (s.seconds - start) / 60;
        report.lines.push_back(fmt::format("  lv {:>3}  farmed lv {}-{} {} times ({:.0f} min) for it", l.num,
                                           farmed->cityId, farmed->num, runs, (s.seconds - start) / 60));
        return true;
    }

    // One level met on the road: the best build first (farming for it at a
    // wall), face its hardest monster, then take what it pays.
    void walkLevel(const TolvaneCityLv& l, const std::vector<Threat>& ahead, BalanceCity& result) {
        cityId = l.cityId;
        signIn(s, settings.dayMinutes);
        const std::vector<Threat> here = threatsOf(l);
        choose(l.num, here, ahead, false);
        if (hardestMonster(here, hero(s.worn)).wall) farm(l, here, ahead, result);
        const Figures h = hero(s.worn);
        const CellCounts c = cellCounts(l);
        const Hardest hardest = hardestMonster(here, h);
        result.fights += hardest.fights;
        const bool milestone = c[2] > 0 || l.num % 10 == 0 || l.num == 1;
        if (hardest.left && (milestone || hardest.wall)) {
            report.lines.push_back(fmt::format(
                "  lv {:>3}  {:<28} | hero atk {:.0f} pool {:.0f} [{}] | {}", l.num, hardest.name, h.atk, h.pool(),
                gearText(s), hardest.wall ? "WALL: lost" : fmt::format("won, {:.0f}% left", *hardest.left * 100)));
        }
        if (hardest.wall) ++result.walls;
        if (hardest.left && *hardest.left >= 0 && *hardest.left < result.tightestLeft) {
            result.tightestLeft = *hardest.left;
            result.tightest = fmt::format("lv {} {}", l.num, hardest.name);
        }
        payLevel(s, l, c, eventFind, settings.secondsPerCell);
        if (!hardest.wall) beaten.push_back(&l);
    }
};

}  // namespace

BalanceReport RunBalance(const BalanceSettings& settings) {
    BalanceReport report;
    report.lines.push_back(fmt::format(
        "balance: every cell of every level in order, {:.0f} s a cell, idle resources every 20 s, event "
        "finds taken, a sign-in every {:.0f} min, no videos; before each level the build that fares best "
        "against it and the {} after it, by the fight rule, among those the stock makes; at a wall, beaten "
        "levels farmed again until the best build it makes beats it; hardest monster of each shown level "
        "against the hero as equipped then",
        settings.secondsPerCell, settings.dayMinutes, kAhead));
    report.lines.push_back(
        fmt::format("  (the 15 sign-in days give {} firewood in all; on top, each rewarded video {})",
                    signInFirewood(), ConfigUtil::gold_shop));
    Walk(settings, report).run();
    return report;
}

}  // namespace tv::checkdata
