#include "tools/balancebot/BalanceBot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <functional>

#include <fmt/format.h>

#include "game/ads/AdReward.h"
#include "game/adventure/CityRun.h"
#include "game/adventure/Combat.h"
#include "game/adventure/EventRules.h"
#include "game/adventure/FightRewards.h"
#include "game/adventure/LevelGeneration.h"
#include "game/camp/SignRules.h"
#include "game/camp/Smelting.h"
#include "game/camp/WearItem.h"
#include "game/core/OutOptUtils.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/CityFight.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/number_text.h"
#include "platform/engine/random.h"
#include "tools/checkdata/Balance.h"

namespace tv::balancebot {

double BotRun::seconds() const {
    double s = 0;
    for (const BotCity& c : cities)
        s += c.seconds;
    return s;
}

double BotRun::waitSeconds() const {
    double s = 0;
    for (const BotCity& c : cities)
        s += c.waitSeconds;
    return s;
}

namespace {

constexpr size_t kShown = 8;  // the board shows a level's first eight cells

// The short date text of the run's day `d` (day 0 is 2027/1/1).
std::string dateText(int64_t d) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{year{2027} / January / 1} + days{d}};
    return fmt::format("{}/{}/{}", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

double pool(const Attribute& a) {
    return a.Get(AttributeType::DEF_add) + a.Get(AttributeType::HP_add);
}

// The fight as the board's figures show it, settled by the game's rule.
struct Forecast {
    bool won = false;
    double left = 0;  // share of the hero's pool left
};

Forecast forecast(const Hero& hero, const Monster& m) {
    const double heroPool = pool(hero.Attribute);
    FightReport f = Combat::Settle(hero.Attribute.Get(AttributeType::ATK_add), heroPool,
                                   m.Attribute.Get(AttributeType::ATK_add), pool(m.Attribute));
    Forecast out;
    // The board reads a fight as won when the hero still has hit points: the
    // monster's pool emptied first, even if its last blow emptied the hero's.
    out.won = f.outcome == FightOutcome::HeroWon || f.outcome == FightOutcome::Undecided;
    out.left = heroPool > 0 ? std::max(0.0, f.heroPool) / heroPool : 0;
    return out;
}

const char* rankSuffix(int32_t rank) {
    return rank == Monster::Boss ? "-毁灭" : rank == Monster::Elite ? "-精英" : "";
}

class Bot {
public:
    explicit Bot(const BotSettings& settings) : set(settings) {
        OutOptUtils::HandleCreatePlayer("balance-bot", 0, "");
        player = GameNetwork::Player;
    }

    BotRun play() {
        BotRun run;
        run.settings = set;
        run.player = player;
        int32_t played = 0;
        for (const auto& [cityId, row] : TolvaneCityUtils::Dict) {
            if (played++ >= set.cities) break;
            run.cities.emplace_back();
            city = &run.cities.back();
            city->cityId = cityId;
            city->name = row->name;
            city->cleared = playCity(*row);
            city->firewoodLeft = double(P().baseInfo.Gold);
            for (int32_t type = 1; type <= 3; ++type) {
                const TolvaneItem* item = nullptr;
                const bool worn = TolvaneItemUtils::getItem(WearItem::WornItemId(P(), type), item);
                city->gear += (type > 1 ? " " : "") + (worn ? item->name : std::string("-"));
            }
            if (!city->cleared) {
                run.ok = false;
                break;
            }
        }
        return run;
    }

private:
    const BotSettings& set;
    std::shared_ptr<Player> player;
    BotCity* city = nullptr;
    CityRun run;
    std::vector<bool> hidden;  // the current build's cells that are off the board
    double now = 0;            // seconds since the run began
    double cityStart = 0;
    int64_t grants = 0;
    int64_t signedDay = -1;
    int64_t gearState = 0;        // moves on with every wear
    int64_t triedAtGear = -1;     // the gear state a losing fight was last tried at
    bool wornThisRun = false;

    Player& P() { return *player; }

    void pass(double seconds, bool waiting) {
        now += seconds;
        city->seconds += seconds;
        if (waiting) city->waitSeconds += seconds;
        if (set.idle)
            for (const int64_t due = int64_t(now / set.idleSeconds); grants < due; ++grants)
                OutOptUtils::HandleResoureCreanted(P());
    }

    void tap(int64_t n = 1) {
        city->taps += n;
        pass(double(n) * set.secondsPerTap, false);
    }

    bool overLimit() const { return now - cityStart > set.cityLimitMinutes * 60; }

    int64_t today() const { return int64_t(now / (set.dayMinutes * 60)); }

    // Opens the sign-in on a new day and signs the next day (open, tap, close).
    void signInIfNewDay() {
        if (!set.signIn || today() <= signedDay) return;
        signedDay = today();
        if (P().baseInfo.signId > int32_t(TolvaneSignUtils::Dict.size())) return;
        tap(3);
        if (SignRules::SignIn(P(), P().baseInfo.signId, dateText(signedDay)).signedIn) ++city->signIns;
    }

    checkdata::GearStock stock() {
        checkdata::GearStock s;
        s.gold = double(P().baseInfo.Gold);
        for (const auto& item : P().cityItemEffectMemory.GetAll())
            s.inv[item->itemId] = item->count;
        for (int32_t type = 1; type <= 3; ++type)
            s.worn[type] = WearItem::WornItemId(P(), type);
        return s;
    }

    // The hotpot: smelts and wears what the plan makes (open, a tap a smelt,
    // close; the bag: open, a tap a wear, close).
    bool upgrade() {
        const auto plan = checkdata::PlanGear(stock());
        if (plan.empty()) return false;
        tap(2);
        std::vector<int32_t> wear;
        for (const checkdata::GearStep& step : plan) {
            tap();
            if (!Smelting::SmeltOne(P(), *step.recipe).smelted)
                throw std::logic_error(fmt::format("the plan's smelt of {} was refused", step.recipe->name));
            ++city->smelts;
            if (step.wear) wear.push_back(step.recipe->itemId);
        }
        if (wear.empty()) return true;
        tap(2);
        for (int32_t id : wear) {
            tap();
            const TolvaneItem* row = nullptr;
            TolvaneItemUtils::getItem(id, row);
            WearItem::ChuanDai(P(), ItemEffect(*row));
        }
        ++gearState;
        if (!wornThisRun) city->firstWearSeconds = now;
        wornThisRun = true;
        return true;
    }

    void build() {
        run.BuildLevel();
        hidden.assign(kShown, false);
    }

    CityFightMemory::CellList shown() const {
        auto cells = player->cityFightMemory.Get(run.currNum);
        if (cells.size() > kShown) cells.resize(kShown);
        return cells;
    }

    const TolvaneCityLv* levelRow(int32_t num) const {
        const TolvaneCityLv* row = nullptr;
        return TolvaneCityLvUtils::getCityLv(run.tolvaneCity->id, num, row) ? row : nullptr;
    }

    // The shortest walk through open levels to `target`, one exit tap a step.
    bool walkTo(int32_t target) {
        if (run.currNum == target) return true;
        const int32_t cityId = run.tolvaneCity->id;
        std::map<int32_t, int32_t> from{{run.currNum, run.currNum}};
        std::deque<int32_t> queue{run.currNum};
        while (!queue.empty() && !from.count(target)) {
            const int32_t at = queue.front();
            queue.pop_front();
            const TolvaneCityLv* row = levelRow(at);
            if (!row) continue;
            for (const CityExit& exit : CityRun::Exits(*row)) {
                const int32_t to = tv::engine::parseInt32(exit.target, "balance bot exit");
                if (from.count(to) || !P().fightMapCityMemory.IsMap(cityId, to)) continue;
                from[to] = at;
                queue.push_back(to);
            }
        }
        if (!from.count(target)) return false;
        std::vector<int32_t> path;
        for (int32_t at = target; at != run.currNum; at = from[at])
            path.push_back(at);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            tap();
            if (!run.Move(P(), *it).moved) return false;
            build();
        }
        return true;
    }

    // A neighbour to step to and back from: the level is then built again.
    bool rebuildHere() {
        const int32_t here = run.currNum;
        const TolvaneCityLv* row = levelRow(here);
        if (!row) return false;
        for (const CityExit& exit : CityRun::Exits(*row)) {
            const int32_t to = tv::engine::parseInt32(exit.target, "balance bot exit");
            if (!P().fightMapCityMemory.IsMap(run.tolvaneCity->id, to)) continue;
            tap();
            run.Move(P(), to);
            build();
            tap();
            run.Move(P(), here);
            build();
            ++city->rebuilds;
            return true;
        }
        return false;
    }

    struct Outcome {
        bool acted = false;
        bool cleared = false;
        bool levelDone = false;
    };

    Outcome counted(bool cleared) {
        return {true, cleared, run.currNumOK == 0};
    }

    // One fight as the board plays it: a tap, the fight, the pay-out of a win
    // and the count (a monster an event called up counts either way).
    bool fight(Monster& monster, bool calledUp, Outcome& out) {
        const Forecast f = forecast(*run.hero, monster);
        Combat::ShangHai(*run.hero, monster);
        const bool won = run.hero->Attribute.Get(AttributeType::HP_add) > 0;
        if (won) {
            ++city->won;
            FightRewards::FightResult(P(), monster);
            if (f.left < city->hardestLeft && pool(monster.Attribute) + monster.Attribute.Get(AttributeType::ATK_add) > 0) {
                city->hardestLeft = f.left;
                city->hardest = fmt::format("lv {} {}{}", run.currNum, monster.tolvaneMonster->name,
                                            rankSuffix(monster.type));
            }
        } else {
            ++city->lost;
        }
        out = won || calledUp ? counted(run.CountResolvedCell(P())) : Outcome{true, false, false};
        run.hero->AttributeUpdate(P());
        return won;
    }

    // An event: its cell, then the find option (else leave, else its fight).
    Outcome event(const TolvaneEventlist& eventRow) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(eventRow.id, options) || options->empty()) return {};
        const TolvaneEvent* pick = nullptr;
        for (const char* kind : {"2|", "3", "1|"})
            for (const TolvaneEvent* o : *options)
                if (!pick && o->eventOpt.rfind(kind, 0) == 0) pick = o;
        if (!pick) return {};
        tap(2);
        EventOptionResult r = EventRules::OnOptClick(run.tolvaneCity->id, run.currNum, *pick);
        if (r.kind == EventOptionKind::Fight && r.monster) {
            Outcome out;
            fight(*r.monster, true, out);
            return out;
        }
        if (!r.closesList()) return {};
        return counted(EventRules::OnEventShow(P(), run, r.outcome).cityCleared);
    }

    // The next cell a careful player takes: an event, else a monster it can beat.
    Outcome step() {
        const auto cells = shown();
        for (size_t k = 0; k < cells.size(); ++k)
            if (!hidden[k] && cells[k]->type == CityFight::EventCell && cells[k]->eventData) {
                hidden[k] = true;
                return event(*cells[k]->eventData);
            }
        for (size_t k = 0; k < cells.size(); ++k)
            if (!hidden[k] && cells[k]->type == CityFight::MonsterCell && cells[k]->monster &&
                forecast(*run.hero, *cells[k]->monster).won) {
                tap();
                Outcome out;
                if (fight(*cells[k]->monster, false, out)) hidden[k] = true;
                return out;
            }
        return {};
    }

    // Tries the weakest monster it cannot beat once per set of gear, as a
    // player tries a fight that looks close.
    Outcome tryLosingFight() {
        if (triedAtGear == gearState) return {};
        triedAtGear = gearState;
        const auto cells = shown();
        size_t weakest = cells.size();
        for (size_t k = 0; k < cells.size(); ++k)
            if (!hidden[k] && cells[k]->type == CityFight::MonsterCell && cells[k]->monster &&
                (weakest == cells.size() ||
                 pool(cells[k]->monster->Attribute) < pool(cells[weakest]->monster->Attribute)))
                weakest = k;
        if (weakest == cells.size()) return {};
        tap();
        Outcome out;
        if (fight(*cells[weakest]->monster, false, out)) hidden[weakest] = true;
        return out;
    }

    // What the next tier of each slot still needs, in raw items and firewood
    // (item 0), summed over the slots, or of `onlySlot` alone.
    std::map<int32_t, double> shortfall(int32_t onlySlot = 0) {
        const checkdata::GearStock s = stock();
        std::map<int32_t, double> need;
        std::map<int32_t, std::vector<const TolvaneRongLianHuoGuo*>> bySlot;
        for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
            if (r->type >= 1 && r->type <= 3) bySlot[r->type].push_back(r);
        std::function<void(const TolvaneRongLianHuoGuo&, double)> expand = [&](const TolvaneRongLianHuoGuo& r,
                                                                              double times) {
            need[0] += times * r.price;
            for (const Smelting::MeltPair& pair : Smelting::MeltPairs(r)) {
                const TolvaneRongLianHuoGuo* sub = nullptr;
                for (const auto& [id, c] : TolvaneRongLianHuoGuoUtils::Dict)
                    if (c->itemId == pair.itemId) sub = c;
                if (sub && sub->type == 4)
                    expand(*sub, times * pair.count);
                else
                    need[pair.itemId] += times * pair.count;
            }
        };
        for (auto& [slot, recipes] : bySlot) {
            if (onlySlot && slot != onlySlot) continue;
            size_t next = 0;
            for (size_t k = 0; k < recipes.size(); ++k)
                if (recipes[k]->itemId == s.worn[slot]) next = k + 1;
            if (next < recipes.size()) expand(*recipes[next], 1);
        }
        std::map<int32_t, double> out;
        for (const auto& [item, count] : need) {
            const double have = item == 0 ? s.gold : (s.inv.count(item) ? s.inv.at(item) : 0);
            if (count > have) out[item] = count - have;
        }
        return out;
    }

    // The beaten level whose cells best pay what the next gear lacks.
    int32_t farmLevel(int32_t below) {
        const auto short_ = shortfall();
        int32_t best = 0;
        double bestScore = -1;
        for (int32_t num = 1; num < below; ++num) {
            const TolvaneCityLv* row = levelRow(num);
            if (!row || !P().fightMapCityMemory.IsMap(run.tolvaneCity->id, num)) continue;
            // Only the cells the hero beats as they stand (the beaten ones at 0
            // hit points) pay a farming round.
            double fights = 0;
            auto cells = player->cityFightMemory.Get(num);
            if (cells.size() > kShown) cells.resize(kShown);
            for (const auto& cell : cells)
                if (cell->type == CityFight::MonsterCell && cell->monster && forecast(*run.hero, *cell->monster).won)
                    ++fights;
            if (fights == 0) continue;
            double score = 0;
            auto add = [&](const std::string& list) {
                if (list == "0" || list.empty()) return;
                auto entries = CommonUtil::Split1(list);
                for (const std::string& e : entries) {
                    auto pair = CommonUtil::Split2(e);
                    const int32_t item = tv::engine::parseInt32(pair[0], "balance bot drop");
                    if (pair.size() < 2 || !short_.count(item)) continue;
                    score += std::min(1.0, fights * tv::engine::parseDouble(pair[1], "balance bot drop") /
                                               double(entries.size()) / short_.at(item));
                }
            };
            add(row->output_item);
            add(row->output_item_tt);
            if (short_.count(0))
                score += std::min(1.0, fights * tv::engine::parseDouble(row->output_gold, "balance bot gold") /
                                           short_.at(0));
            score /= fights + 2;  // a round: the cells and the two moves
            if (score > 0 && score >= bestScore) bestScore = score, best = num;
        }
        return best;
    }

    // Farms a beaten level: its cells (monsters back at 0 hit points, events
    // back) round after round, until the hotpot can make something.
    bool farm(int32_t back) {
        const int32_t at = farmLevel(back);
        if (at == 0 || !walkTo(at)) return false;
        for (int round = 0; round < 40 && !overLimit(); ++round) {
            for (Outcome o = step(); o.acted; o = step()) {
            }
            if (upgrade()) break;
            if (watchVideo()) {
                upgrade();
                break;
            }
            signInIfNewDay();
            if (!rebuildHere()) break;
        }
        return walkTo(back);
    }

    // A video when firewood is all that the next piece of some slot lacks: its
    // length and a tap instead of waiting or farming for it.
    bool watchVideo() {
        bool firewoodOnly = false;
        for (int32_t slot = 1; slot <= 3 && set.videos; ++slot) {
            const auto lack = shortfall(slot);
            firewoodOnly = firewoodOnly || (lack.size() == 1 && lack.count(0));
        }
        if (!firewoodOnly) return false;
        tap();
        pass(set.videoSeconds, false);
        AdReward::Receive(P(), "1,ShopGG");
        ++city->videos;
        return true;
    }

    bool waitForIncome() {
        if (set.idle) {
            pass(set.idleSeconds, true);
            return true;
        }
        if (set.signIn && P().baseInfo.signId <= int32_t(TolvaneSignUtils::Dict.size())) {
            pass(double(today() + 1) * set.dayMinutes * 60 - now, true);
            return true;
        }
        return false;  // nothing comes by waiting
    }

    // Plays the current level until its exits open; true when the city is cleared.
    bool resolveLevel(bool& failed) {
        const int32_t here = run.currNum;
        while (!overLimit()) {
            signInIfNewDay();
            const Outcome o = step();
            if (o.cleared) return true;
            if (o.levelDone) return false;
            if (o.acted) continue;
            if (upgrade()) continue;
            if (watchVideo()) continue;
            if (set.rebuild && std::count(hidden.begin(), hidden.end(), true) > 0 && rebuildHere()) continue;
            if (set.rebuild && farm(here)) continue;
            const Outcome tried = tryLosingFight();
            if (tried.cleared) return true;
            if (tried.levelDone) return false;
            if (tried.acted) continue;
            if (!waitForIncome()) break;
        }
        failed = true;
        return false;
    }

    bool playCity(const TolvaneCity& row) {
        cityStart = now;
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        if (!TolvaneCityLvUtils::getCityLvList(row.id, levels)) return false;
        std::vector<int32_t> order;
        for (const TolvaneCityLv* l : *levels)
            order.push_back(l->num);
        std::sort(order.begin(), order.end());
        LevelGeneration::CreateCity(P(), row.id);
        tap(2);  // the city list, the city
        run.Enter(P(), &row, int32_t(order.size()));
        build();
        upgrade();
        for (int32_t num : order) {
            if (!walkTo(num)) return false;
            bool failed = false;
            if (resolveLevel(failed)) return true;
            if (failed) return false;
        }
        return false;
    }
};

std::string minutes(double seconds) {
    return fmt::format("{:.1f}", seconds / 60);
}

}  // namespace

BotRun PlayBot(const BotSettings& settings) {
    tv::engine::seedRandom(settings.seed);
    Bot bot(settings);
    return bot.play();
}

std::vector<std::string> RunLines(const BotRun& run, const std::string& profile) {
    std::vector<std::string> lines;
    for (const BotCity& c : run.cities)
        lines.push_back(fmt::format(
            "{:<10} seed {:<2} city {} {:<4} {:>6} min (wait {:>5}) taps {:>5} won {:>4} lost {:>3} smelts {:>3} "
            "videos {:>3} sign-ins {:>2} rebuilds {:>4} firewood left {:>6.0f} first wear {:>5} min  gear [{}]  hardest {} "
            "({:.0f}% left)",
            profile, run.settings.seed, c.cityId, c.cleared ? "ok" : "FAIL", minutes(c.seconds),
            minutes(c.waitSeconds), c.taps, c.won, c.lost, c.smelts, c.videos, c.signIns, c.rebuilds, c.firewoodLeft,
            c.firstWearSeconds < 0 ? std::string("-") : minutes(c.firstWearSeconds), c.gear, c.hardest,
            std::min(1.0, c.hardestLeft) * 100));
    lines.push_back(fmt::format("{:<10} seed {:<2} total {:>6} min (wait {:>5}){}", profile, run.settings.seed,
                                minutes(run.seconds()), minutes(run.waitSeconds()),
                                run.ok ? "" : "  FAILED: a city was not cleared within the limit"));
    return lines;
}

}  // namespace tv::balancebot
