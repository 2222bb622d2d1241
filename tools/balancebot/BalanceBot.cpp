#include "tools/balancebot/BalanceBot.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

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
#include "game/core/TimeAway.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/CityFight.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/dates.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"

namespace tv::balancebot {

Forecast ForecastFight(double heroAtk, double heroPool, double monsterAtk, double monsterPool) {
    const FightReport f = Combat::Settle(heroAtk, heroPool, monsterAtk, monsterPool);
    Forecast out;
    // The board reads a fight as won when the hero still has hit points: the
    // monster's pool emptied first, even if its last blow emptied the hero's.
    out.won = f.outcome == FightOutcome::HeroWon || f.outcome == FightOutcome::Undecided;
    out.left = heroPool > 0 ? std::max(0.0, f.heroPool) / heroPool : 0;
    const double struck = monsterPool > 0 ? 1 - std::max(0.0, f.monsterPool) / monsterPool : 1;
    out.margin = out.won ? 1 + out.left : std::clamp(struck, 0.0, 0.999);
    return out;
}

double BotRun::seconds() const {
    double s = 0;
    for (const BotCity& c : cities)
        s += c.seconds;
    return s;
}

// Waiting is a part of seconds(), not an addition to it: pass() adds a waiting step to both.
double BotRun::waitSeconds() const {
    double s = 0;
    for (const BotCity& c : cities)
        s += c.waitSeconds;
    return s;
}

int64_t BotRun::taps() const {
    int64_t n = 0;
    for (const BotCity& c : cities)
        n += c.taps;
    return n;
}

namespace {

constexpr size_t kShown = 8;  // the board shows a level's first eight cells
constexpr int32_t kAhead = 2;  // levels past the current one the gear is chosen for
constexpr double kRare = 0.1;  // a drop below one draw in ten on every level is rare

const std::chrono::sys_days kFirstDay{std::chrono::year{2027} / std::chrono::January / 1};

// The short date text of the run's day `d` (day 0 is 2027/1/1).
std::string dateText(int64_t d) {
    using namespace std::chrono;
    const year_month_day ymd{kFirstDay + days{d}};
    return fmt::format("{}/{}/{}", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

// Defence and hit points are summed because the fight is settled on one pool for each side.
double pool(const Attribute& a) {
    return a.Get(AttributeType::DEF_add) + a.Get(AttributeType::HP_add);
}

// A fighter's figures for the fight rule: attack and pool (defence plus hit points).
struct Figures {
    double atk = 0, pool = 0;
};

Figures figuresOf(const Attribute& a) {
    return {a.Get(AttributeType::ATK_add), pool(a)};
}

Forecast forecast(const Figures& hero, const Figures& monster) {
    return ForecastFight(hero.atk, hero.pool, monster.atk, monster.pool);
}

Forecast forecast(const Hero& hero, const Monster& m) {
    return forecast(figuresOf(hero.Attribute), figuresOf(m.Attribute));
}

const char* rankSuffix(int32_t rank) {
    return rank == Monster::Boss ? "-毁灭" : rank == Monster::Elite ? "-精英" : "";
}

const TolvaneItem* itemRow(int32_t id) {
    const TolvaneItem* row = nullptr;
    return TolvaneItemUtils::getItem(id, row) ? row : nullptr;
}

// "id,count|id,count" entries of a drop or find list ("0" or "" for none).
std::vector<std::pair<int32_t, int32_t>> entries(const std::string& list, const char* what) {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (list == "0" || list.empty()) return out;
    for (const std::string& e : CommonUtil::Split1(list)) {
        const auto pair = CommonUtil::Split2(e);
        if (pair.size() < 2) continue;
        out.emplace_back(tv::engine::parseInt32(pair[0], what), tv::engine::parseInt32(pair[1], what));
    }
    return out;
}

// The ids of a level's monster group of `rank` (1 normal, 2 elite, 3 boss).
std::vector<int32_t> group(const TolvaneCityLv& level, int32_t rank) {
    const std::string& text =
        rank == Monster::Boss ? level.boss_group : rank == Monster::Elite ? level.elite_group : level.monster_group;
    std::vector<int32_t> ids;
    if (text == "0" || text.empty()) return ids;
    for (const std::string& id : CommonUtil::Split2(text))
        if (!id.empty()) ids.push_back(tv::engine::parseInt32(id, "balance bot monster group"));
    return ids;
}

// The first recipe that makes an item (the hotpot refuses one whose output
// the item table lacks, so those are left out).
const TolvaneRongLianHuoGuo* recipeOf(int32_t item) {
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
        if (r->itemId == item) return itemRow(item) ? r : nullptr;
    return nullptr;
}

// The raw materials an item is made of, through the intermediates.
void rawLeaves(int32_t item, std::set<int32_t>& out, int depth = 0) {
    const TolvaneRongLianHuoGuo* r = recipeOf(item);
    if (!r || depth > 8) {
        out.insert(item);
        return;
    }
    for (const Smelting::MeltPair& pair : Smelting::MeltPairs(*r))
        if (itemRow(pair.itemId)) rawLeaves(pair.itemId, out, depth + 1);
}

// Every item an event's find can give, and the idle resources.
std::set<int32_t> foundOrIdle() {
    std::set<int32_t> out;
    for (const auto& [id, options] : TolvaneEventUtils::Dict)
        for (const TolvaneEvent* o : options)
            if (EventRules::KindOf(*o) == EventOptionKind::Find)
                for (const auto& [item, n] : entries(o->eventOpt.substr(o->eventOpt.find('|') + 1), "balance bot find"))
                    out.insert(item);
    for (const TolvaneResource* r : TolvaneResourceUtils::getList()) {
        const auto pair = CommonUtil::Split2(r->itemId);
        if (!pair.empty()) out.insert(tv::engine::parseInt32(pair[0], "balance bot idle resource"));
    }
    return out;
}

bool isWearable(const TolvaneItem& item) {
    return item.type >= ConfigUtil::weapon && item.type <= ConfigUtil::ring;
}

// The gear only a rare drop makes: see ChaseItems.
std::set<int32_t> chaseItemSet(const std::set<int32_t>& found) {
    std::map<int32_t, double> bestChance;
    std::set<int32_t> droppedBefore;  // by a city before the last
    const int32_t lastCity = TolvaneCityUtils::Dict.empty() ? 0 : std::prev(TolvaneCityUtils::Dict.end())->first;
    for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict)
        for (const TolvaneCityLv* l : levels)
            for (const std::string* list : {&l->output_item, &l->output_item_tt}) {
                const auto drop = entries(*list, "balance bot drop");
                std::map<int32_t, double> share;
                for (const auto& [item, n] : drop)
                    share[item] += 1.0 / double(drop.size());
                for (const auto& [item, chance] : share) {
                    bestChance[item] = std::max(bestChance[item], chance);
                    if (cityId != lastCity) droppedBefore.insert(item);
                }
            }
    // The rarest of the last city's own drops, when it is rare: a city's
    // special that is merely scarce is part of the game, not of the chase.
    double rarest = kRare;
    for (const auto& [item, chance] : bestChance)
        if (!found.count(item) && !recipeOf(item) && !droppedBefore.count(item)) rarest = std::min(rarest, chance);
    std::set<int32_t> rare;
    for (const auto& [item, chance] : bestChance)
        if (chance < kRare && chance <= rarest && !found.count(item) && !recipeOf(item) && !droppedBefore.count(item))
            rare.insert(item);
    std::set<int32_t> out;
    for (const auto& [id, item] : TolvaneItemUtils::Dict) {
        if (!isWearable(*item) || !recipeOf(id)) continue;
        std::set<int32_t> leaves;
        rawLeaves(id, leaves);
        if (std::any_of(leaves.begin(), leaves.end(), [&](int32_t i) { return rare.count(i) > 0; })) out.insert(id);
    }
    return out;
}

// A build: the item worn in each slot (weapon, shield, ring; 0 for none).
using Build = std::array<int32_t, 3>;

// What the hotpot works from: firewood and the inventory's counts.
struct Stock {
    double gold = 0;
    std::map<int32_t, int64_t> inv;
};

// What making something still lacks: raw items by id, firewood under 0.
using Lack = std::map<int32_t, double>;

bool make(Stock& s, int32_t item, std::vector<const TolvaneRongLianHuoGuo*>* steps, Lack* lack, int depth);

// Takes `n` of an item, smelting what is missing when it has a recipe. With
// `lack`, a raw item that is short is written there and taken as held.
bool take(Stock& s, int32_t item, int64_t n, std::vector<const TolvaneRongLianHuoGuo*>* steps, Lack* lack,
          int depth) {
    int64_t& have = s.inv[item];
    if (have < n) {
        if (recipeOf(item) && depth < 8) {
            for (int64_t k = 0, runs = n - have; k < runs; ++k)
                if (!make(s, item, steps, lack, depth + 1)) return false;
        } else if (lack) {
            (*lack)[item] += double(n - have);
            have = n;
        } else {
            return false;
        }
    }
    s.inv[item] -= n;
    return true;
}

// One smelt of the item's recipe, its ingredients smelted first when short;
// the hotpot's own check decides in the end (the bot's smelts go through it).
// Every recipe that makes an item, the cheapest in firewood first.
std::vector<const TolvaneRongLianHuoGuo*> recipesOf(int32_t item) {
    std::vector<const TolvaneRongLianHuoGuo*> out;
    if (!itemRow(item)) return out;
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
        if (r->itemId == item) out.push_back(r);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->price < b->price; });
    return out;
}

bool makeWith(Stock& s, const TolvaneRongLianHuoGuo& r, std::vector<const TolvaneRongLianHuoGuo*>* steps, Lack* lack,
              int depth);

// One smelt of the item: the cheapest of its recipes the stock can pay for
// outright; when none can, what the first recipe still lacks.
bool make(Stock& s, int32_t item, std::vector<const TolvaneRongLianHuoGuo*>* steps, Lack* lack, int depth) {
    const TolvaneRongLianHuoGuo* first = recipeOf(item);
    if (!first) return false;
    const auto all = recipesOf(item);
    if (all.size() == 1) return makeWith(s, *first, steps, lack, depth);  // nothing to choose: no trial copy
    for (const TolvaneRongLianHuoGuo* r : all) {
        Stock trial = s;
        std::vector<const TolvaneRongLianHuoGuo*> trialSteps;
        if (makeWith(trial, *r, steps ? &trialSteps : nullptr, nullptr, depth)) {
            s = std::move(trial);
            if (steps) steps->insert(steps->end(), trialSteps.begin(), trialSteps.end());
            return true;
        }
    }
    return lack && makeWith(s, *first, steps, lack, depth);
}

bool makeWith(Stock& s, const TolvaneRongLianHuoGuo& recipe, std::vector<const TolvaneRongLianHuoGuo*>* steps,
              Lack* lack, int depth) {
    const TolvaneRongLianHuoGuo* r = &recipe;
    const int32_t item = r->itemId;
    for (const Smelting::MeltPair& pair : Smelting::MeltPairs(*r))
        if (itemRow(pair.itemId) && !take(s, pair.itemId, pair.count, steps, lack, depth)) return false;
    if (s.gold < double(r->price)) {
        if (!lack) return false;
        (*lack)[0] += double(r->price) - std::max(0.0, s.gold);
        s.gold = 0;
    } else {
        s.gold -= double(r->price);
    }
    s.inv[item] += 1;
    if (steps) steps->push_back(r);
    return true;
}

bool lacksMaterials(const Lack& lack) {
    return std::any_of(lack.begin(), lack.end(), [](const auto& e) { return e.first != 0; });
}

// How a build fares against what is ahead, compared in this order: whether it
// beats every monster of the next levels (capped at 1, below 1 how close it
// comes), its margin against the city's lord, its margin against the hardest
// monster of the next levels.
using Score = std::tuple<double, double, double>;

class Bot {
public:
    explicit Bot(const BotSettings& settings) : set(settings) {
        OutOptUtils::HandleCreatePlayer("balance-bot", 0, "");
        player = GameNetwork::Player;
        for (const auto& [id, row] : TolvaneCityUtils::Dict)
            cityOrder.push_back(id);
        const std::set<int32_t> found = foundOrIdle();
        chaseItems = chaseItemSet(found);
        // What each city's player can come by: the drops of the cities so far,
        // the finds and the idle resources.
        std::set<int32_t> obtainable = found;
        for (int32_t cityId : cityOrder) {
            const std::vector<const TolvaneCityLv*>* levels = nullptr;
            if (TolvaneCityLvUtils::getCityLvList(cityId, levels))
                for (const TolvaneCityLv* l : *levels)
                    for (const std::string* list : {&l->output_item, &l->output_item_tt})
                        for (const auto& [item, n] : entries(*list, "balance bot drop"))
                            obtainable.insert(item);
            auto& slots = reachable[cityId];
            for (const auto& [id, item] : TolvaneItemUtils::Dict) {
                if (!isWearable(*item) || !recipeOf(id)) continue;
                std::set<int32_t> leaves;
                rawLeaves(id, leaves);
                if (std::all_of(leaves.begin(), leaves.end(), [&](int32_t i) { return obtainable.count(i) > 0; }))
                    slots[size_t(item->type - 1)].push_back(id);
            }
        }
    }

    BotRun play() {
        out.settings = set;
        out.player = player;
        out.chaseItems = int32_t(chaseItems.size());
        int32_t played = 0;
        for (int32_t cityId : cityOrder) {
            const TolvaneCity& row = *TolvaneCityUtils::Dict.at(cityId);
            if (played++ >= set.cities) break;
            out.cities.emplace_back();
            city = &out.cities.back();
            city->cityId = cityId;
            city->name = row.name;
            city->cleared = playCity(row);
            city->firewoodLeft = double(P().baseInfo.Gold);
            city->gear = gearText();
            city->clearDay = today() + 1;
            if (!city->cleared) {
                out.ok = false;
                break;
            }
            progress(fmt::format("city {} cleared", cityId));
        }
        noteStretch("the end");
        out.days = today() + 1;
        if (out.ok && set.chase && !chaseItems.empty() && played >= int32_t(cityOrder.size()))
            chase(*TolvaneCityUtils::Dict.at(cityOrder.back()));
        return std::move(out);
    }

private:
    const BotSettings& set;
    BotRun out;
    std::shared_ptr<Player> player;
    std::vector<int32_t> cityOrder;
    std::set<int32_t> chaseItems;
    std::map<int32_t, std::array<std::vector<int32_t>, 3>> reachable;  // city -> slot -> wearables
    BotCity* city = nullptr;
    CityRun run;
    std::vector<bool> hidden;  // the current build's cells that are off the board
    double now = 0;            // play seconds since the run began
    double cityStart = 0;
    int64_t grants = 0;
    int64_t signedDay = -1;
    int64_t awayDay = 0;
    int64_t gearState = 0;     // moves on with every wear
    int64_t triedAtGear = -1;  // the gear state a losing fight was last tried at
    bool wornThisRun = false;  // in the city being played
    bool chasing = false;
    int32_t aheadNum = 1;  // the level the gear is chosen for
    double lastProgress = 0;
    size_t openLevels = 0;
    std::map<Build, Figures> heroes;
    std::map<std::pair<int32_t, int32_t>, std::vector<Figures>> threats;  // (city, level) -> its monsters
    std::map<Build, Score> scores;
    std::vector<Figures> nearThreats, lordThreats;  // the hardest of the next levels and of the lord's
    std::tuple<int32_t, int32_t, bool> scoresFor{0, 0, false};
    std::map<std::tuple<int32_t, int32_t, bool, Build>, Build> targets;  // by where it stands and what it wears
    std::map<int32_t, int> lastLack;  // wearable -> 1 firewood, 2 materials: what it lacked when last looked at
    bool firewoodShort = false;       // the last look found a wanted piece that lacks firewood alone

    Player& P() { return *player; }

    void pass(double seconds, bool waiting) {
        now += seconds;
        city->seconds += seconds;
        if (waiting) city->waitSeconds += seconds;
        if (set.idle)
            for (const int64_t due = int64_t(now / set.idleSeconds); grants < due; ++grants)
                OutOptUtils::HandleResoureCreanted(P());
        if (set.away)
            while (awayDay < today())
                comeBack(++awayDay);
    }

    // The player left after the day before's play and starts the game again
    // on day `d`: the save's time is marked when it left and the start pays the
    // time away, both by the game's own rule on a clock fixed to those times.
    void comeBack(int64_t d) {
        using namespace std::chrono;
        const auto dayStart = [&](int64_t day) {
            return sys_seconds{kFirstDay} + seconds(int64_t(double(day) * set.awayDayHours * 3600));
        };
        tv::engine::fixUtcNow(dayStart(d - 1) + seconds(int64_t(set.dayMinutes * 60)));
        TimeAway::MarkSaved();
        tv::engine::fixUtcNow(dayStart(d));
        if (const auto grant = TimeAway::PayOnStart(P())) out.awayGrants += grant->grants;
        tap();  // the summary's popup
    }

    void tap(int64_t n = 1) {
        city->taps += n;
        pass(double(n) * set.secondsPerTap, false);
    }

    // Asked between actions, so a city can end somewhat past its limit.
    bool overLimit() const { return now - cityStart > set.cityLimitMinutes * 60; }

    // With days of 30 minutes, 4000 seconds are 2.2 days, which is day 2.
    int64_t today() const { return int64_t(now / (set.dayMinutes * 60)); }

    void noteStretch(const std::string& where) {
        if (chasing) return;
        if (now - lastProgress > out.longestStretch) {
            out.longestStretch = now - lastProgress;
            // where it began too: the level the hero stood on when it stalled
            out.stretchEnd = fmt::format("{}, from city {} lv {}", where, stallCity, stallNum);
        }
    }

    void progress(const std::string& where) {
        noteStretch(where);
        lastProgress = now;
        stallCity = run.tolvaneCity ? run.tolvaneCity->id : 0;
        stallNum = run.currNum;
    }
    int32_t stallCity = 0, stallNum = 0;

    // Opens the sign-in on a new day and signs the next day (open, tap, close).
    void signInIfNewDay() {
        if (!set.signIn || today() <= signedDay) return;
        // Noted before the attempt, so there is one try a day even when the sign-in is used up or
        // refused. Days passed over are not made up.
        signedDay = today();
        if (P().baseInfo.signId > int32_t(TolvaneSignUtils::Dict.size())) return;
        tap(3);
        if (SignRules::SignIn(P(), P().baseInfo.signId, dateText(signedDay)).signedIn) ++city->signIns;
    }

    std::string gearText() {
        std::string text;
        for (int32_t type = 1; type <= 3; ++type) {
            const TolvaneItem* item = itemRow(WearItem::WornItemId(P(), type));
            text += (type > 1 ? " " : "") + (item ? item->name : std::string("-"));
        }
        return text;
    }

    Stock stock() {
        Stock s;
        s.gold = double(P().baseInfo.Gold);
        for (const auto& item : P().cityItemEffectMemory.GetAll())
            s.inv[item->itemId] = item->count;
        return s;
    }

    Build worn() {
        return {WearItem::WornItemId(P(), 1), WearItem::WornItemId(P(), 2), WearItem::WornItemId(P(), 3)};
    }

    // The hero a build makes, by the game's own wearing and hero rules on a
    // player of the bot's own that wears nothing else.
    Figures heroWith(const Build& b) {
        auto it = heroes.find(b);
        if (it != heroes.end()) return it->second;
        Player trial("balance-bot-trial", 0, "");
        for (int32_t id : b)
            if (const TolvaneItem* row = itemRow(id)) WearItem::ChuanDai(trial, ItemEffect(*row));
        const std::string hero = std::to_string(ConfigUtil::zs);
        const Figures f = figuresOf(Hero({hero, hero, "0"}, trial).Attribute);
        return heroes[b] = f;
    }

    const std::vector<Figures>& threatsOf(int32_t cityId, int32_t num) {
        auto key = std::make_pair(cityId, num);
        auto it = threats.find(key);
        if (it != threats.end()) return it->second;
        std::vector<Figures>& list = threats[key];
        const TolvaneCityLv* row = nullptr;
        if (TolvaneCityLvUtils::getCityLv(cityId, num, row))
            for (int32_t rank = Monster::Normal; rank <= Monster::Boss; ++rank)
                for (int32_t id : group(*row, rank))
                    list.push_back(figuresOf(Monster(id, rank, row).Attribute));
        return list;
    }

    // The monsters that can be the hardest: one with no more attack and no
    // more pool than another is never harder than it, whatever the hero.
    static std::vector<Figures> hardest(std::vector<Figures> all) {
        std::vector<Figures> kept;
        for (size_t i = 0; i < all.size(); ++i) {
            bool dominated = false;
            for (size_t j = 0; j < all.size() && !dominated; ++j)
                dominated = j != i && all[j].atk >= all[i].atk && all[j].pool >= all[i].pool &&
                            (all[j].atk > all[i].atk || all[j].pool > all[i].pool || j < i);
            if (!dominated) kept.push_back(all[i]);
        }
        return kept;
    }

    Score score(const Build& b) {
        const int32_t cityId = run.tolvaneCity->id;
        if (scoresFor != std::make_tuple(cityId, aheadNum, chasing)) {
            scores.clear();
            scoresFor = {cityId, aheadNum, chasing};
            std::vector<Figures> near;
            for (int32_t num = aheadNum; num <= std::min(aheadNum + kAhead, run.cityNum); ++num)
                for (const Figures& m : threatsOf(cityId, num))
                    near.push_back(m);
            nearThreats = hardest(near);
            lordThreats = hardest(threatsOf(cityId, run.cityNum));
        }
        auto it = scores.find(b);
        if (it != scores.end()) return it->second;
        const Figures hero = heroWith(b);
        double near = 2, lord = 2;
        for (const Figures& m : nearThreats)
            near = std::min(near, forecast(hero, m).margin);
        for (const Figures& m : lordThreats)
            lord = std::min(lord, forecast(hero, m).margin);
        return scores[b] = Score{std::min(near, 1.0), lord, near};
    }

    // The wearables of a slot the bot considers here: what the cities so far
    // can make, the rare-drop gear only in the chase (there, only it).
    std::vector<int32_t> candidates(int32_t slot) {
        std::vector<int32_t> ids;
        for (int32_t id : reachable[run.tolvaneCity->id][size_t(slot)])
            if (chasing == (chaseItems.count(id) > 0)) ids.push_back(id);
        return ids;
    }

    // The build worked toward: the best against what is ahead among what the
    // cities so far can make (in the chase, the rare-drop gear where a slot has
    // some), whatever it costs.
    Build target() {
        const Build w = worn();
        const auto key = std::make_tuple(run.tolvaneCity->id, aheadNum, chasing, w);
        if (const auto it = targets.find(key); it != targets.end()) return it->second;
        std::array<std::vector<int32_t>, 3> options;
        for (int32_t slot = 0; slot < 3; ++slot) {
            options[size_t(slot)] = candidates(slot);
            if (!chasing || options[size_t(slot)].empty()) options[size_t(slot)].push_back(w[size_t(slot)]);
        }
        Build best = w;
        Score bestScore{-1, -1, -1};
        for (int32_t a : options[0])
            for (int32_t b : options[1])
                for (int32_t c : options[2]) {
                    const Score s = score({a, b, c});
                    if (s > bestScore) bestScore = s, best = {a, b, c};
                }
        return targets[key] = best;
    }

    // What the target's pieces not yet held still lack, made one after the
    // other from the stock.
    Lack shortfall() {
        const Build t = target();
        const Build w = worn();
        Stock s = stock();
        Lack lack;
        for (int32_t slot = 0; slot < 3; ++slot) {
            const int32_t id = t[size_t(slot)];
            if (id == 0 || id == w[size_t(slot)] || s.inv[id] > 0) continue;
            make(s, id, nullptr, &lack, 0);
        }
        return lack;
    }

    // Makes the build from the stock: the steps, or nothing when it cannot.
    std::optional<std::vector<const TolvaneRongLianHuoGuo*>> stepsFor(const Build& b) {
        Stock s = stock();
        const Build w = worn();
        std::vector<const TolvaneRongLianHuoGuo*> steps;
        for (int32_t slot = 0; slot < 3; ++slot) {
            const int32_t id = b[size_t(slot)];
            if (id == w[size_t(slot)]) continue;
            if (s.inv[id] > 0) {
                --s.inv[id];  // worn, so kept from the smelts that follow
                continue;
            }
            if (!make(s, id, &steps, nullptr, 0)) return std::nullopt;
            --s.inv[id];
        }
        return steps;
    }

    // The hotpot and the bag: of the builds it holds or can make now, the one
    // that fares best against what is ahead, when it is better than what is
    // worn and either is part of the target or the hero is stuck (the worn
    // build does not beat the next levels). Smelts (open, a tap a smelt, close)
    // and wears (open, a tap a wear, close).
    bool upgrade() {
        const Build w = worn();
        const Build t = target();
        const Score current = score(w);
        const bool stuck = std::get<0>(current) < 1;
        Stock s = stock();
        firewoodShort = false;
        std::array<std::vector<int32_t>, 3> options;
        for (int32_t slot = 0; slot < 3; ++slot) {
            options[size_t(slot)].push_back(w[size_t(slot)]);
            for (int32_t id : candidates(slot)) {
                if (id == w[size_t(slot)]) continue;
                if (!stuck && id != t[size_t(slot)]) continue;
                Stock trial = s;
                Lack lack;
                if (trial.inv[id] > 0 || (make(trial, id, nullptr, &lack, 0) && lack.empty())) {
                    options[size_t(slot)].push_back(id);
                } else {
                    lastLack[id] = lacksMaterials(lack) ? 2 : 1;
                    firewoodShort = firewoodShort || lastLack[id] == 1;
                }
            }
        }
        std::vector<std::pair<Score, Build>> builds;
        for (int32_t a : options[0])
            for (int32_t b : options[1])
                for (int32_t c : options[2]) {
                    const Build build{a, b, c};
                    const Score sc = score(build);
                    // In the chase the rare-drop pieces are the point, even where
                    // the fights ahead are already won and they score no higher.
                    if (sc > current || (chasing && build == t)) builds.emplace_back(sc, build);
                }
        std::stable_sort(builds.begin(), builds.end(), [&](const auto& x, const auto& y) {
            if (chasing && (x.second == t) != (y.second == t)) return x.second == t;
            return x.first > y.first;
        });
        for (const auto& [sc, build] : builds) {
            const auto steps = stepsFor(build);
            if (!steps) continue;
            apply(build, *steps);
            return true;
        }
        return false;
    }

    void apply(const Build& build, const std::vector<const TolvaneRongLianHuoGuo*>& steps) {
        const Build w = worn();
        if (!steps.empty()) {
            tap(2);
            for (const TolvaneRongLianHuoGuo* r : steps) {
                tap();
                if (!Smelting::SmeltOne(P(), *r).smelted)
                    throw std::logic_error(fmt::format("the plan's smelt of {} was refused", r->name));
                ++city->smelts;
            }
        }
        tap(2);
        std::string names;
        for (int32_t slot = 0; slot < 3; ++slot) {
            const int32_t id = build[size_t(slot)];
            if (id == w[size_t(slot)]) continue;
            tap();
            const TolvaneItem* row = itemRow(id);
            WearItem::ChuanDai(P(), ItemEffect(*row));
            ++city->wears;
            const auto lack = lastLack.find(id);
            const int waited = lack == lastLack.end() ? 0 : lack->second;
            (waited == 2 ? city->waits.materials : waited == 1 ? city->waits.firewood : city->waits.none)++;
            lastLack.erase(id);
            names += (names.empty() ? "" : ", ") + row->name;
        }
        run.hero->AttributeUpdate(P());
        const Figures mine = figuresOf(run.hero->Attribute), trial = heroWith(build);
        if (mine.atk != trial.atk || mine.pool != trial.pool)
            throw std::logic_error("the trial hero of a build differs from the hero wearing it");
        ++gearState;
        if (!wornThisRun) city->firstWearSeconds = now;
        if (out.firstWearSeconds < 0) out.firstWearSeconds = now;
        wornThisRun = true;
        progress("wore " + names);
    }

    // Must follow each move, since the marks in `hidden` belong to the cells of one build.
    void build() {
        run.BuildLevel();
        hidden.assign(kShown, false);
    }

    // The list is a copy cut to the board's size, but its entries point to the cells themselves.
    // Its order is the one `hidden` is indexed by.
    CityFightMemory::CellList shown() const {
        auto cells = player->cityFightMemory.Get(run.currNum);
        if (cells.size() > kShown) cells.resize(kShown);
        return cells;
    }

    // Null when the city has no level of that number.
    const TolvaneCityLv* levelRow(int32_t num) const {
        const TolvaneCityLv* row = nullptr;
        return TolvaneCityLvUtils::getCityLv(run.tolvaneCity->id, num, row) ? row : nullptr;
    }

    // The shortest walk through open levels to `target`, one exit tap a step.
    bool walkTo(int32_t target) {
        if (run.currNum == target) return true;
        const int32_t cityId = run.tolvaneCity->id;
        // Maps each level reached to the one it was reached from, and also serves as the list of
        // levels seen. The start points to itself.
        std::map<int32_t, int32_t> from{{run.currNum, run.currNum}};
        std::deque<int32_t> queue{run.currNum};
        while (!queue.empty() && !from.count(target)) {
            const int32_t at = queue.front();
            queue.pop_front();
            const TolvaneCityLv* row = levelRow(at);
            if (!row) continue;
            for (const CityExit& exit : CityRun::Exits(*row)) {
                const int32_t to = tv::engine::parseInt32(exit.target, "balance bot exit");
                // Levels not yet open are left out, so a closed target is never reached and the
                // walk returns false.
                if (from.count(to) || !P().fightMapCityMemory.IsMap(cityId, to)) continue;
                from[to] = at;
                queue.push_back(to);
            }
        }
        if (!from.count(target)) return false;
        std::vector<int32_t> path;
        // Collected from the target backwards: a walk from 2 through 3 to 5 gives 5, 3, and the
        // loop below takes it from the end.
        for (int32_t at = target; at != run.currNum; at = from[at])
            path.push_back(at);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            tap();
            // A refused move ends the walk at the level reached so far, not back at the start.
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
        // Takes the first open exit, at two taps for there and back. Without one, nothing is spent
        // and the answer is false.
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

    // `acted` false sends the caller on to its next idea. `cleared` speaks of the whole city,
    // `levelDone` of the current level only.
    struct Outcome {
        bool acted = false;
        bool cleared = false;
        bool levelDone = false;
    };

    Outcome counted(bool cleared) {
        const Outcome o{true, cleared, run.currNumOK == 0};
        if (o.levelDone) {
            const std::vector<int32_t>* open = nullptr;
            const size_t n = P().fightMapCityMemory.GetList(run.tolvaneCity->id, open) ? open->size() : 0;
            if (n > openLevels) progress(fmt::format("city {} lv {} opened the next", run.tolvaneCity->id, run.currNum));
            openLevels = std::max(openLevels, n);
        }
        return o;
    }

    // One fight as the board plays it: a tap, the fight, the pay-out of a win
    // and the count (a monster an event called up counts either way).
    bool fight(Monster& monster, bool calledUp, Outcome& result) {
        const Forecast f = forecast(*run.hero, monster);
        Combat::ShangHai(*run.hero, monster);
        pass(set.fightSeconds, false);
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
            if (calledUp) ++city->eventLost;
        }
        result = won || calledUp ? counted(run.CountResolvedCell(P())) : Outcome{true, false, false};
        run.hero->AttributeUpdate(P());
        return won;
    }

    // Whether a fight option of `rank` is won whichever monster of the level's
    // group of that rank it draws (the game's foresight against each).
    bool winnable(int32_t rank) {
        const TolvaneCityLv* row = levelRow(run.currNum);
        if (!row) return false;
        const std::vector<int32_t> ids = group(*row, rank);
        if (ids.empty()) return false;
        for (int32_t id : ids)
            if (!Combat::Foresee(*run.hero, Monster(id, rank, row))) return false;
        return true;
    }

    // An event: a find when it gives what the target still lacks, else a fight
    // it wins whatever the draw, else leave; without a leave, a find, and a
    // fight only when nothing else is offered.
    Outcome event(const TolvaneEventlist& eventRow) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(eventRow.id, options) || options->empty()) return {};
        const Lack lack = shortfall();
        const TolvaneEvent *neededFind = nullptr, *anyFind = nullptr, *wonFight = nullptr, *leave = nullptr,
                           *anyFight = nullptr;
        for (const TolvaneEvent* o : *options) {
            switch (EventRules::KindOf(*o)) {
            case EventOptionKind::Find: {
                if (!anyFind) anyFind = o;
                // Needed: what the target lacks, or an intermediate made of it.
                for (const auto& [item, n] : entries(o->eventOpt.substr(o->eventOpt.find('|') + 1), "balance bot find")) {
                    std::set<int32_t> leaves;
                    rawLeaves(item, leaves);
                    if (!neededFind && std::any_of(leaves.begin(), leaves.end(), [&](int32_t i) { return lack.count(i) > 0; }))
                        neededFind = o;
                }
                break;
            }
            case EventOptionKind::Fight: {
                const auto fields = CommonUtil::Split1(o->eventOpt);
                const int32_t rank = fields.size() > 1 ? tv::engine::parseInt32(fields[1], "balance bot rank") : 0;
                if (!anyFight) anyFight = o;
                if (!wonFight && winnable(rank)) wonFight = o;
                break;
            }
            case EventOptionKind::Leave:
                if (!leave) leave = o;
                break;
            case EventOptionKind::Nothing: break;
            }
        }
        const TolvaneEvent* pick = neededFind  ? neededFind
                                   : wonFight  ? wonFight
                                   : leave     ? leave
                                   : anyFind   ? anyFind
                                               : anyFight;
        if (!pick) return {};
        tap(2);
        EventOptionResult r = EventRules::OnOptClick(run.tolvaneCity->id, run.currNum, *pick);
        if (r.kind == EventOptionKind::Fight && r.monster) {
            ++city->eventFights;
            Outcome o;
            fight(*r.monster, true, o);
            return o;
        }
        if (!r.closesList()) return {};
        (r.kind == EventOptionKind::Find ? city->finds : city->leaves)++;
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
                Outcome o;
                if (fight(*cells[k]->monster, false, o)) hidden[k] = true;
                return o;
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
        Outcome o;
        if (fight(*cells[weakest]->monster, false, o)) hidden[weakest] = true;
        return o;
    }

    // The beaten level whose cells best pay what the target lacks.
    // What an event's best find gives toward what is short, each short item
    // counted up to its whole shortfall (the find's entries drawn evenly).
    double findValue(const TolvaneEventlist& eventRow, const Lack& short_) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(eventRow.id, options)) return 0;
        double best = 0;
        for (const TolvaneEvent* o : *options) {
            if (EventRules::KindOf(*o) != EventOptionKind::Find) continue;
            const auto found = entries(o->eventOpt.substr(o->eventOpt.find('|') + 1), "balance bot find");
            double value = 0;
            for (const auto& [item, count] : found)
                if (short_.count(item) && short_.at(item) > 0)
                    value += std::min(1.0, double(count) / double(found.size()) / short_.at(item));
            best = std::max(best, value);
        }
        return best;
    }

    int32_t farmLevel(int32_t below) {
        const Lack short_ = shortfall();
        int32_t best = 0;
        double bestScore = -1;
        for (int32_t num = 1; num < below; ++num) {
            const TolvaneCityLv* row = levelRow(num);
            if (!row || !P().fightMapCityMemory.IsMap(run.tolvaneCity->id, num)) continue;
            // Only the cells the hero beats as they stand (the beaten ones at 0
            // hit points) pay a farming round.
            double fights = 0, events = 0, finds = 0;
            auto cells = player->cityFightMemory.Get(num);
            if (cells.size() > kShown) cells.resize(kShown);
            for (const auto& cell : cells) {
                if (cell->type == CityFight::MonsterCell && cell->monster && forecast(*run.hero, *cell->monster).won)
                    ++fights;
                // An event comes back with the level, so its best find for what
                // is short pays every round too: the only way to farm what only
                // finds give.
                if (cell->type == CityFight::EventCell && cell->eventData) {
                    ++events;
                    finds += findValue(*cell->eventData, short_);
                }
            }
            if (fights == 0 && finds == 0) continue;
            double score = finds;
            auto add = [&](const std::string& list) {
                const auto drop = entries(list, "balance bot drop");
                for (const auto& [item, count] : drop)
                    if (short_.count(item))
                        score += std::min(1.0, fights * double(count) / double(drop.size()) / short_.at(item));
            };
            add(row->output_item);
            add(row->output_item_tt);
            if (short_.count(0))
                score += std::min(1.0, fights * tv::engine::parseDouble(row->output_gold, "balance bot gold") /
                                           short_.at(0));
            score /= fights + events + 2;  // a round: the cells and the two moves
            if (score > 0 && score >= bestScore) bestScore = score, best = num;
        }
        return best;
    }

    // Farms a beaten level: its cells (monsters back at 0 hit points, events
    // back) round after round, until the hotpot can make something.
    bool farm(int32_t back) {
        const int32_t at = farmLevel(back);
        if (at == 0 || !walkTo(at)) return false;
        // The cap on rounds returns control to the level even when the drops do not suffice.
        for (int round = 0; round < 40 && !overLimit(); ++round) {
            // The work is in the loop's header: it takes cells until none is left that the hero
            // can beat.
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
        // The caller goes on with the level it came from, so farming only counts as done when the
        // bot is back there.
        return walkTo(back);
    }

    // A video when firewood is all that a piece the hotpot was last asked for
    // lacks (called right after it): its length and a tap instead of waiting
    // or farming for it.
    bool watchVideo() {
        if (!set.videos || !firewoodShort) return false;
        tap();
        pass(set.videoSeconds, false);
        AdReward::Receive(P(), "1,ShopGG");
        ++city->videos;
        firewoodShort = false;
        return true;
    }

    bool waitForIncome() {
        if (set.idle) {
            pass(set.idleSeconds, true);
            return true;
        }
        if ((set.signIn && P().baseInfo.signId <= int32_t(TolvaneSignUtils::Dict.size())) || set.away) {
            pass(double(today() + 1) * set.dayMinutes * 60 - now, true);
            return true;
        }
        return false;  // nothing comes by waiting
    }

    // Plays the current level until its exits open; true when the city is cleared.
    bool resolveLevel(bool& failed) {
        const int32_t here = run.currNum;
        aheadNum = here;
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

    std::vector<int32_t> levelOrder(const TolvaneCity& row) {
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        std::vector<int32_t> order;
        if (!TolvaneCityLvUtils::getCityLvList(row.id, levels)) return order;
        for (const TolvaneCityLv* l : *levels)
            order.push_back(l->num);
        std::sort(order.begin(), order.end());
        return order;
    }

    void enter(const TolvaneCity& row, int32_t levels) {
        LevelGeneration::CreateCity(P(), row.id);
        tap(2);  // the city list, the city
        run.Enter(P(), &row, levels);
        build();
        openLevels = 0;
    }

    bool playCity(const TolvaneCity& row) {
        cityStart = now;
        wornThisRun = false;
        const std::vector<int32_t> order = levelOrder(row);
        if (order.empty()) return false;
        enter(row, int32_t(order.size()));
        aheadNum = 1;
        upgrade();
        for (int32_t num : order) {
            if (!walkTo(num)) return false;
            bool failed = false;
            if (resolveLevel(failed)) return true;
            if (failed) return false;
        }
        return false;
    }

    bool chaseDone() {
        const Build t = target(), w = worn();
        for (int32_t slot = 0; slot < 3; ++slot)
            if (chaseItems.count(t[size_t(slot)]) && w[size_t(slot)] != t[size_t(slot)]) return false;
        return true;
    }

    // After the last city: its levels again (entered anew, rebuilt round after
    // round) for the rare drop, until the target's rare-drop piece of every
    // slot is worn or the chase's limit passes.
    void chase(const TolvaneCity& row) {
        chasing = true;
        out.chase.cityId = row.id;
        out.chase.name = row.name;
        city = &out.chase;
        const double start = now;
        const std::vector<int32_t> order = levelOrder(row);
        enter(row, int32_t(order.size()));
        aheadNum = run.cityNum;
        while (!chaseDone() && now - start < set.chaseLimitMinutes * 60) {
            if (upgrade()) continue;
            const int32_t at = farmLevel(run.cityNum + 1);
            if (at == 0 || !walkTo(at)) break;
            for (int round = 0; round < 40; ++round) {
                for (Outcome o = step(); o.acted; o = step()) {
                }
                if (upgrade() || watchVideo()) break;
                signInIfNewDay();
                if (!rebuildHere()) break;
            }
        }
        out.chaseDone = chaseDone();
        out.chase.cleared = out.chaseDone;
        out.chase.firewoodLeft = double(P().baseInfo.Gold);
        out.chase.gear = gearText();
        out.chase.clearDay = today() + 1;
        chasing = false;
    }
};

std::string minutes(double seconds) {
    return fmt::format("{:.1f}", seconds / 60);
}

}  // namespace

std::vector<int32_t> ChaseItems() {
    const std::set<int32_t> items = chaseItemSet(foundOrIdle());
    return {items.begin(), items.end()};
}

BotRun PlayBot(const BotSettings& settings) {
    tv::engine::seedRandom(settings.seed);
    BotRun run = Bot(settings).play();
    if (settings.away) {
        tv::engine::fixUtcNow(std::nullopt);
        tv::engine::prefs().deleteKey(TimeAway::StoreKey);
    }
    return run;
}

std::vector<std::string> RunLines(const BotRun& run, const std::string& profile) {
    std::vector<std::string> lines;
    auto cityLine = [&](const BotCity& c, const std::string& what) {
        return fmt::format(
            "{:<12} seed {:<2} {:<7} {:<4} {:>6} min (wait {:>5}) taps {:>5} won {:>4} lost {:>3} (events {:>2}/{:<2}) "
            "finds {:>3} leaves {:>3} smelts {:>3} wears {:>2} (waited firewood {:>2} materials {:>2} none {:>2}) "
            "videos {:>3} sign-ins {:>2} rebuilds {:>4} day {:>2} firewood left {:>6.0f} first wear {:>5} min  "
            "gear [{}]  hardest {} ({:.0f}% left)",
            profile, run.settings.seed, what, c.cleared ? "ok" : "FAIL", minutes(c.seconds), minutes(c.waitSeconds),
            c.taps, c.won, c.lost, c.eventLost, c.eventFights, c.finds, c.leaves, c.smelts, c.wears, c.waits.firewood,
            c.waits.materials, c.waits.none, c.videos, c.signIns, c.rebuilds, c.clearDay, c.firewoodLeft,
            c.firstWearSeconds < 0 ? std::string("-") : minutes(c.firstWearSeconds), c.gear,
            c.hardest.empty() ? std::string("-") : c.hardest, std::min(1.0, c.hardestLeft) * 100);
    };
    for (const BotCity& c : run.cities)
        lines.push_back(cityLine(c, fmt::format("city {}", c.cityId)));
    if (run.chaseItems > 0 && run.chase.cityId != 0) lines.push_back(cityLine(run.chase, "chase"));
    lines.push_back(fmt::format(
        "{:<12} seed {:<2} total {:>6} min (wait {:>5}) taps {} first upgrade {} min longest without progress {} "
        "min (to {}) days {} time-away grants {} chase {}{}",
        profile, run.settings.seed, minutes(run.seconds()), minutes(run.waitSeconds()), run.taps(),
        run.firstWearSeconds < 0 ? std::string("-") : minutes(run.firstWearSeconds), minutes(run.longestStretch),
        run.stretchEnd, run.days, run.awayGrants,
        run.chaseItems == 0              ? std::string("none (no rare-drop gear in the tables)")
        : run.chase.cityId == 0          ? std::string("not played")
                                         : fmt::format("{} min{}", minutes(run.chase.seconds),
                                                       run.chaseDone ? "" : " (not finished within the limit)"),
        run.ok ? "" : "  FAILED: a city was not cleared within the limit"));
    return lines;
}

}  // namespace tv::balancebot
