#include "tools/checkdata/Balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "game/adventure/Combat.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Hero.h"
#include "game/player/HeroEffect.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "platform/engine/number_text.h"

namespace tv::checkdata {

namespace {

constexpr int32_t kHero = 101;

// The expected state of the simulated player: counts are averages, so they
// may be fractional.
struct State : GearStock {
    double seconds = 0;
    int64_t grants = 0;
    int64_t signedDays = 0;
    std::vector<GearStep> steps;  // the smelts taken, for a plan
};

using Entries = std::vector<std::pair<int32_t, double>>;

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
    for (const auto& [id, count] : list)
        s.inv[id] += times * count / double(list.size());
}

const TolvaneRongLianHuoGuo* recipeFor(int32_t item) {
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
        if (r->itemId == item) return r;
    return nullptr;
}

bool smelt(const TolvaneRongLianHuoGuo& r, State& s, int depth);

// Takes `need` of an item from the inventory, smelting what is missing.
bool acquire(int32_t item, double need, State& s, int depth) {
    double have = s.inv[item];
    if (have + 1e-9 < need) {
        const TolvaneRongLianHuoGuo* r = recipeFor(item);
        if (!r || depth > 6) return false;
        for (int64_t k = 0, runs = int64_t(std::ceil(need - have - 1e-9)); k < runs; ++k)
            if (!smelt(*r, s, depth + 1)) return false;
    }
    s.inv[item] -= need;
    return true;
}

bool smelt(const TolvaneRongLianHuoGuo& r, State& s, int depth) {
    for (const auto& [id, count] : entries(r.inMelt))
        if (!acquire(id, count, s, depth)) return false;
    if (s.gold < r.price) return false;
    s.gold -= r.price;
    s.inv[r.itemId] += 1;
    s.steps.push_back({&r, false});
    return true;
}

struct Figures {
    double atk = 0, def = 0, hp = 0;
    double pool() const { return def + hp; }
};

// The hero as the game computes it for a player of the report's own, wearing
// what the state wears.
Figures heroFigures(const State& s) {
    Player player("balance", 0, "");
    for (int32_t slot = 1; slot <= 3; ++slot) {
        const TolvaneItem* item = nullptr;
        if (!s.worn[slot] || !TolvaneItemUtils::getItem(s.worn[slot], item) || item->effect_group == "0")
            continue;
        for (const std::string& effect : CommonUtil::Split2(item->effect_group))
            player.cityEffectMemory.Add(
                std::make_shared<HeroEffect>(std::vector<std::string>{std::to_string(slot), effect}));
    }
    Hero hero({std::to_string(kHero), std::to_string(kHero), "0"}, player);
    return {hero.Attribute.Get(AttributeType::ATK_add), hero.Attribute.Get(AttributeType::DEF_add),
            hero.Attribute.Get(AttributeType::HP_add)};
}

std::string gearText(const State& s) {
    std::string out;
    for (int32_t slot = 1; slot <= 3; ++slot) {
        const TolvaneItem* item = nullptr;
        out += (slot > 1 ? " " : "");
        out += s.worn[slot] && TolvaneItemUtils::getItem(s.worn[slot], item) ? item->name : "-";
    }
    return out;
}

// Wears the best item the hotpot can make, highest tier first, until nothing
// more can be made. Returns a line per smelted piece.
std::vector<std::string> upgrade(State& s, int32_t num) {
    std::vector<std::string> lines;
    std::map<int32_t, std::vector<int32_t>> bySlot;  // wearables by type, in table (tier) order
    for (const auto& [id, item] : TolvaneItemUtils::Dict)
        if (item->type >= 1 && item->type <= 3 && recipeFor(id)) bySlot[item->type].push_back(id);
    size_t tiers = 0;
    for (const auto& [slot, ids] : bySlot)
        tiers = std::max(tiers, ids.size());
    for (bool again = true; again;) {
        again = false;
        for (size_t t = tiers; t-- > 0 && !again;)
            for (int32_t slot = 1; slot <= 3 && !again; ++slot) {
                const auto& ids = bySlot[slot];
                if (t >= ids.size()) continue;
                auto worn = std::find(ids.begin(), ids.end(), s.worn[slot]);
                if (worn != ids.end() && size_t(worn - ids.begin()) >= t) continue;
                State trial = s;
                if (!smelt(*recipeFor(ids[t]), trial, 0)) continue;
                trial.inv[ids[t]] -= 1;
                trial.worn[slot] = ids[t];
                trial.steps.back().wear = true;
                s = trial;
                const TolvaneItem* item = nullptr;
                TolvaneItemUtils::getItem(ids[t], item);
                lines.push_back(
                    fmt::format("  lv {:>3}  smelt {} (firewood left {:.0f})", num, item->name, s.gold));
                again = true;
            }
    }
    return lines;
}

Entries averageEventFind() {
    // The find option of each event (events without one give nothing), then the
    // average over the events, which are drawn uniformly.
    std::map<int32_t, double> total;
    size_t events = TolvaneEventlistUtils::Dict.size();
    for (const auto& [id, event] : TolvaneEventlistUtils::Dict) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(id, options)) continue;
        for (const TolvaneEvent* o : *options)
            if (o->eventOpt.rfind("2|", 0) == 0) {
                Entries e = entries(o->eventOpt.substr(2));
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

std::string levelName(const TolvaneCityLv& l, const char* column) {
    return fmt::format("tolvane_city_lv {}-{}: {}", l.cityId, l.num, column);
}

// The level's cells by kind: normal, elite and boss monsters, then events.
using CellCounts = std::array<int32_t, 4>;

CellCounts cellCounts(const TolvaneCityLv& l) {
    auto counts = CommonUtil::Split2(l.eventCount);
    CellCounts c = {};
    for (size_t i = 0; i < c.size() && i < counts.size(); ++i)
        c[i] = tv::engine::parseInt32(counts[i], levelName(l, "eventCount"));
    return c;
}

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
    const int64_t days = int64_t(s.seconds / (dayMinutes * 60)) + 1;
    int64_t day = 0;
    for (const auto& [id, sign] : TolvaneSignUtils::Dict)
        if (day++ >= s.signedDays && day <= days) {
            s.gold += double(signInFirewood(*sign));
            s.signedDays = day;
        }
}

// The hardest monster of a level for the hero as equipped: the one that leaves
// the least of the hero's pool (a lost fight leaves -1).
struct Hardest {
    std::optional<double> left;
    std::string name;
    bool wall = false;  // some monster of the level beats the hero
    int32_t fights = 0;
};

Hardest hardestMonster(const TolvaneCityLv& l, const CellCounts& c, const Figures& hero) {
    Hardest hardest;
    const std::string* groups[] = {&l.monster_group, &l.elite_group, &l.boss_group};
    for (int32_t rank = 1; rank <= 3; ++rank) {
        if (c[rank - 1] == 0) continue;
        for (const std::string& idText : CommonUtil::Split2(*groups[rank - 1])) {
            Monster m(tv::engine::parseInt32(idText, levelName(l, "monster id")), rank, &l);
            double mA = m.Attribute.Get(AttributeType::ATK_add);
            double mPool = m.Attribute.Get(AttributeType::DEF_add) + m.Attribute.Get(AttributeType::HP_add);
            FightReport f = Combat::Settle(hero.atk, hero.pool(), mA, mPool);
            ++hardest.fights;
            bool won = f.outcome == FightOutcome::HeroWon || f.outcome == FightOutcome::Undecided;
            double left = won ? std::max(0.0, f.heroPool) / hero.pool() : -1;
            if (!hardest.left || left < *hardest.left) {
                hardest.left = left;
                hardest.name = fmt::format("{}{} atk {:.0f} pool {:.0f}", m.tolvaneMonster->name,
                                           rankSuffix(rank), mA, mPool);
            }
            hardest.wall = hardest.wall || !won;
        }
    }
    return hardest;
}

// Pays the level into the state: every monster cell, every event cell, and the
// idle grants that arrive meanwhile.
void payLevel(State& s, const TolvaneCityLv& l, const CellCounts& c, const Entries& eventFind,
              double secondsPerCell) {
    const double victories = c[0] + c[1] + c[2];
    if (l.output_gold != "0")
        s.gold += victories * tv::engine::parseDouble(l.output_gold, levelName(l, "output_gold"));
    addAverage(s, entries(l.output_item), victories);
    addAverage(s, entries(l.output_item_tt), victories);
    for (const auto& [item, count] : eventFind)
        s.inv[item] += c[3] * count;
    s.seconds += (victories + c[3]) * secondsPerCell;
    for (int64_t due = int64_t(s.seconds / 20); s.grants < due; ++s.grants)
        for (const auto& [id, res] : TolvaneResourceUtils::Dict)
            for (const auto& [item, count] : entries(res->itemId))
                s.inv[item] += count;
}

// One level met on the road: upgrade first, face its hardest monster, then
// take what it pays.
void walkLevel(const TolvaneCityLv& l, State& s, BalanceCity& result, std::vector<std::string>& lines,
               const Entries& eventFind, const BalanceSettings& settings) {
    signIn(s, settings.dayMinutes);
    for (auto& line : upgrade(s, l.num))
        lines.push_back(line);
    const Figures hero = heroFigures(s);
    const CellCounts c = cellCounts(l);
    const Hardest hardest = hardestMonster(l, c, hero);
    result.fights += hardest.fights;
    const bool milestone = c[2] > 0 || l.num % 10 == 0 || l.num == 1;
    if (hardest.left && (milestone || hardest.wall)) {
        lines.push_back(
            fmt::format("  lv {:>3}  {:<28} | hero atk {:.0f} pool {:.0f} [{}] | {}", l.num, hardest.name,
                        hero.atk, hero.pool(), gearText(s),
                        hardest.wall ? "WALL: lost" : fmt::format("won, {:.0f}% left", *hardest.left * 100)));
    }
    if (hardest.wall) ++result.walls;
    if (hardest.left && *hardest.left >= 0 && *hardest.left < result.tightestLeft) {
        result.tightestLeft = *hardest.left;
        result.tightest = fmt::format("lv {} {}", l.num, hardest.name);
    }
    payLevel(s, l, c, eventFind, settings.secondsPerCell);
}

// The materials (items of type 4) the state still holds, for the city's summary.
std::string materialsLeft(const State& s) {
    std::string stock;
    for (const auto& [item, count] : s.inv) {
        const TolvaneItem* row = nullptr;
        if (count >= 0.5 && TolvaneItemUtils::getItem(item, row) && row->type == 4)
            stock += fmt::format("{}{} {:.0f}", stock.empty() ? "" : ", ", row->name, count);
    }
    return stock;
}

}  // namespace

std::vector<GearStep> PlanGear(const GearStock& stock) {
    State s;
    static_cast<GearStock&>(s) = stock;
    upgrade(s, 0);
    return s.steps;
}

BalanceReport RunBalance(const BalanceSettings& settings) {
    BalanceReport report;
    State s;
    const Entries eventFind = averageEventFind();
    report.lines.push_back(fmt::format(
        "balance: every cell of every level in order, {:.0f} s a cell, idle resources every 20 s, event "
        "finds taken, a sign-in every {:.0f} min, no videos; hardest monster of each shown level against the "
        "hero as equipped then",
        settings.secondsPerCell, settings.dayMinutes));
    report.lines.push_back(
        fmt::format("  (the 15 sign-in days give {} firewood in all; on top, each rewarded video {})",
                    signInFirewood(), ConfigUtil::gold_shop));

    for (const auto& [cityId, city] : TolvaneCityUtils::Dict) {
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        if (!TolvaneCityLvUtils::getCityLvList(cityId, levels)) continue;
        std::vector<const TolvaneCityLv*> order(levels->begin(), levels->end());
        std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->num < b->num; });
        BalanceCity result;
        result.cityId = cityId;
        result.levels = static_cast<int32_t>(order.size());
        const double startSeconds = s.seconds;
        report.lines.push_back(fmt::format("city {} {} ({} levels)", cityId, city->name, order.size()));
        for (const TolvaneCityLv* l : order)
            walkLevel(*l, s, result, report.lines, eventFind, settings);
        result.minutes = (s.seconds - startSeconds) / 60;
        report.walls += result.walls;
        report.lines.push_back(fmt::format(
            "  => {} walls, tightest {} ({:.0f}% left), ~{:.0f} min, firewood {:.0f}, gear [{}]",
            result.walls, result.tightest, result.tightestLeft * 100, result.minutes, s.gold, gearText(s)));
        report.lines.push_back(fmt::format("     materials left: {}", materialsLeft(s)));
        report.cities.push_back(result);
    }
    return report;
}

}  // namespace tv::checkdata
