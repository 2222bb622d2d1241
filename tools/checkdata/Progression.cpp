/*
 * Works out what a player can hold by the end of each city and judges the hotpot's gear by it.
 * CityOrder gives the road, and ObtainableByCity the growing item sets along it, index for index.
 * CheckRecipeTiming and AuditLords each compute both afresh, then compare single items or whole
 * builds through HeroWearing, which has the game make the hero, so the figures come from the
 * game's own effects and not from a copy of its rules. The tables must be loaded first.
 */
#include "tools/checkdata/Progression.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/adventure/Combat.h"
#include "game/data/CommonUtil.h"
#include "game/data/TableFaults.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Hero.h"
#include "game/player/HeroEffect.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"

namespace tv::checkdata {

namespace {

constexpr int32_t kHero = 101;

// The item ids of an item list ("0" or id,count|...), skipping what does not parse.
std::vector<int32_t> itemIds(const std::string& text) {
    std::vector<int32_t> ids;
    if (text == "0" || text.empty()) return ids;
    // "501,3|502,1" gives 501 and 502: the counts are dropped, since only having an item matters
    // here.
    for (const std::string& entry : CommonUtil::Split1(text))
        if (auto id = tv::engine::tryParseInt32(CommonUtil::Split2(entry)[0])) ids.push_back(*id);
    return ids;
}

std::vector<int32_t> ingredients(const TolvaneRongLianHuoGuo& r) {
    return itemIds(r.inMelt);
}

// True for an empty id list, whatever `have` holds.
bool hasAll(const std::set<int32_t>& have, const std::vector<int32_t>& ids) {
    return std::all_of(ids.begin(), ids.end(), [&](int32_t id) { return have.contains(id); });
}

// Adds what the recipes make from `have`, until nothing new comes.
void closeOverRecipes(std::set<int32_t>& have) {
    // One pass is not enough, because a recipe may need the product of one that comes later in the
    // table. With A made from B and B from C, holding C adds B in one pass and A at the latest in
    // the next; a pass that adds nothing ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
            if (!have.contains(r->itemId) && hasAll(have, ingredients(*r))) grew = have.insert(r->itemId).second;
    }
}

// Null for an unknown id or a type outside 1 to 3. Callers use type - 1 as an index into three
// slots, so this range check is what keeps them in bounds.
const TolvaneItem* wearable(int32_t id) {
    const TolvaneItem* item = nullptr;
    return TolvaneItemUtils::getItem(id, item) && item->type >= 1 && item->type <= 3 ? item : nullptr;
}

struct Figures {
    double atk = 0, def = 0, hp = 0;
    // Each figure must hold by itself, so two items can both fail against each other: (10, 0, 5)
    // and (8, 2, 5) do, one being ahead in attack and the other in defence. Both ways true means
    // equal figures.
    bool atLeast(const Figures& o) const { return atk >= o.atk && def >= o.def && hp >= o.hp; }
};

// What an item gives the hero worn alone.
Figures wornAlone(int32_t id) {
    const TolvaneItem* item = wearable(id);
    // An id that is not wearable leaves all slots at 0 and yields the bare hero's figures. The
    // hero's own share is in every result alike, so it does not tilt a comparison.
    std::array<int32_t, 3> worn = {0, 0, 0};
    if (item) worn[size_t(item->type - 1)] = id;
    auto hero = HeroWearing(worn);
    return {hero->Attribute.Get(AttributeType::ATK_add), hero->Attribute.Get(AttributeType::DEF_add),
            hero->Attribute.Get(AttributeType::HP_add)};
}

std::string itemName(int32_t id) {
    const TolvaneItem* item = nullptr;
    return id && TolvaneItemUtils::getItem(id, item) ? item->name : "-";
}

// The items of a slot that no other item of the slot is at least as good as;
// of items exactly as good as each other, the first.
std::vector<int32_t> topOf(const std::vector<int32_t>& ids) {
    std::vector<Figures> f;
    for (int32_t id : ids)
        f.push_back(wornAlone(id));
    std::vector<int32_t> top;
    for (size_t i = 0; i < ids.size(); ++i) {
        bool beaten = false;
        for (size_t j = 0; j < ids.size() && !beaten; ++j) {
            if (i == j || !f[j].atLeast(f[i])) continue;
            const bool same = f[i].atLeast(f[j]);
            // Equal items beat each other, so the index decides: of two equal ones at 0 and 3,
            // only the one at 3 is beaten. Without this both would drop out.
            beaten = !same || j < i;
        }
        if (!beaten) top.push_back(ids[i]);
    }
    return top;
}

const TolvaneCityLv* lastLevel(int32_t cityId) {
    const std::vector<const TolvaneCityLv*>* levels = nullptr;
    if (!TolvaneCityLvUtils::getCityLvList(cityId, levels) || levels->empty()) return nullptr;
    // Goes by the highest num, so the order of the list does not matter.
    return *std::max_element(levels->begin(), levels->end(), [](auto* a, auto* b) { return a->num < b->num; });
}

}  // namespace

std::unique_ptr<Hero> HeroWearing(const Build& worn) {
    Player player("check", 0, "");
    // The slot comes from the item's type and not from its place in `worn`. Zeros, ids that are
    // not wearable and items whose effect group is "0" add nothing.
    for (int32_t id : worn) {
        const TolvaneItem* item = id ? wearable(id) : nullptr;
        if (!item || item->effect_group == "0") continue;
        for (const std::string& effect : CommonUtil::Split2(item->effect_group))
            player.cityEffectMemory.Add(
                std::make_shared<HeroEffect>(std::vector<std::string>{std::to_string(item->type), effect}));
    }
    // The hero is made last because it takes its effects from the player handed to it here;
    // effects added later would need a refresh that nothing here does.
    return std::make_unique<Hero>(std::vector<std::string>{std::to_string(kHero), std::to_string(kHero), "0"},
                                  player);
}

std::array<std::vector<int32_t>, 3> WearablesBySlot(const std::set<int32_t>& items) {
    std::array<std::vector<int32_t>, 3> slots;
    for (int32_t id : items)
        if (const TolvaneItem* item = wearable(id)) slots[size_t(item->type - 1)].push_back(id);
    return slots;
}

std::vector<int32_t> CityOrder() {
    std::map<int32_t, int32_t> step;  // city -> how many unlocks deep it is
    // A city is placed once all the cities its unlock names are placed, one step deeper than the
    // deepest of them: with those at steps 0 and 2 it gets 3. An unlock of "0" gives step 0.
    // Cities that wait on each other, or on an id that does not parse or exist, are never placed
    // and are missing from the order.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, city] : TolvaneCityUtils::Dict) {
            if (step.contains(id)) continue;
            int32_t deepest = 0;
            bool ready = true;
            if (city->unlock != "0")
                for (const std::string& part : CommonUtil::Split2(city->unlock)) {
                    auto other = tv::engine::tryParseInt32(part);
                    auto it = other ? step.find(*other) : step.end();
                    ready = ready && it != step.end();
                    if (it != step.end()) deepest = std::max(deepest, it->second + 1);
                }
            if (ready) grew = step.emplace(id, deepest).second;
        }
    }
    std::vector<int32_t> order;
    for (const auto& [id, s] : step)
        order.push_back(id);
    // The map hands over the ids in rising order, and the stable sort keeps that order within a
    // step.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return step[a] < step[b]; });
    return order;
}

std::vector<std::set<int32_t>> ObtainableByCity(const std::vector<int32_t>& order) {
    std::set<int32_t> have;
    // Event finds and idle resources go in before the first city, so they count from the start.
    // For an event option starting with "2|", the rest of the text is the item list.
    for (const auto& [eventId, options] : TolvaneEventUtils::Dict)
        for (const TolvaneEvent* o : options)
            if (o->eventOpt.size() > 2 && o->eventOpt.rfind("2|", 0) == 0)
                for (int32_t id : itemIds(o->eventOpt.substr(2)))
                    have.insert(id);
    for (const auto& [id, res] : TolvaneResourceUtils::Dict)
        for (int32_t item : itemIds(res->itemId))
            have.insert(item);
    std::vector<std::set<int32_t>> byCity;
    // `have` is carried from city to city, so each set contains the one before it. A city without
    // levels still gets its entry, which keeps the result in step with `order`.
    for (int32_t cityId : order) {
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        if (TolvaneCityLvUtils::getCityLvList(cityId, levels))
            for (const TolvaneCityLv* l : *levels)
                for (const std::string* list : {&l->output_item, &l->output_item_tt})
                    for (int32_t id : itemIds(*list))
                        have.insert(id);
        // Closed inside the loop, so that a recipe can join this city's drops with earlier ones,
        // and its product is there for the cities after.
        closeOverRecipes(have);
        byCity.push_back(have);
    }
    return byCity;
}

std::vector<DataProblem> CheckRecipeTiming() {
    std::vector<DataProblem> problems;
    const auto order = CityOrder();
    const auto byCity = ObtainableByCity(order);
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict) {
        const TolvaneItem* out = wearable(r->itemId);
        if (!out) continue;
        size_t first = 0;
        while (first < byCity.size() && !hasAll(byCity[first], ingredients(*r)))
            ++first;
        // Also keeps first - 1 below from wrapping round at 0.
        if (first == 0 || first == byCity.size()) continue;  // from the start, or never (reported elsewhere)
        const Figures mine = wornAlone(r->itemId);
        const auto earlier = WearablesBySlot(byCity[first - 1]);
        // If the ingredients are complete at index 2, the set at index 1 is searched; the sets are
        // cumulative, so it covers index 0 too. The recipe's own product is passed over, and the
        // first item as good ends the search, which keeps it to one error per recipe.
        for (int32_t other : earlier[size_t(out->type - 1)]) {
            if (other == r->itemId || !wornAlone(other).atLeast(mine)) continue;
            const TolvaneCity* city = nullptr;
            TolvaneCityUtils::getCity(order[first], city);
            problems.push_back(
                {"tolvane_ronglianhuoguo", std::to_string(id), "inMelt",
                 fmt::format("{} can first be made in city {} {}, but {} from the cities before is at least "
                             "as good worn; its ingredients come after it was needed",
                             out->name, order[first], city ? city->name : "", itemName(other)),
                 false});
            break;
        }
    }
    return problems;
}

LordAudit AuditLords() {
    LordAudit audit;
    const auto order = CityOrder();
    const auto byCity = ObtainableByCity(order);
    for (size_t k = 0; k < order.size(); ++k) {
        const TolvaneCityLv* last = lastLevel(order[k]);
        if (!last) continue;
        std::vector<Monster> lords;
        // Parts that do not parse or name no monster in the table are dropped before a Monster is
        // made from them.
        for (const std::string& part : CommonUtil::Split2(last->boss_group))
            if (auto id = tv::engine::tryParseInt32(part); id && TolvaneMonsterUtils::Dict.contains(*id))
                lords.emplace_back(*id, Monster::Boss, last);
        if (lords.empty()) continue;  // the level rules report an empty or broken group

        const auto slots = WearablesBySlot(byCity[k]);
        std::array<std::vector<int32_t>, 3> choices, top;
        for (size_t s = 0; s < 3; ++s) {
            choices[s] = slots[s];
            // The 0 stands for an empty slot. Three weapons, two shields and one ring make 4 * 3 *
            // 2 = 24 builds.
            choices[s].insert(choices[s].begin(), 0);
            top[s] = topOf(slots[s]);
            // An empty list would make the product of the three slots empty and leave no top
            // builds to count.
            if (top[s].empty()) top[s] = {0};
        }
        auto wins = [&](const std::array<int32_t, 3>& worn) {
            // One win is not enough: the build must beat each monster of the group.
            auto hero = HeroWearing(worn);
            return std::all_of(lords.begin(), lords.end(), [&](const Monster& m) { return Combat::Foresee(*hero, m); });
        };
        int64_t builds = 0, winning = 0, topBuilds = 0, topLosing = 0;
        std::vector<std::string> winners;
        for (int32_t w : choices[0])
            for (int32_t s : choices[1])
                for (int32_t r : choices[2]) {
                    ++builds;
                    if (!wins({w, s, r})) continue;
                    ++winning;
                    winners.push_back(fmt::format("[{} {} {}]", itemName(w), itemName(s), itemName(r)));
                }
        for (int32_t w : top[0])
            for (int32_t s : top[1])
                for (int32_t r : top[2]) {
                    ++topBuilds;
                    topLosing += wins({w, s, r}) ? 0 : 1;
                }
        const Monster& lord = lords.front();
        // The pool is defence plus hit points, so 20 and 100 show as 120. Only the first lord of
        // the group is named, though the wins count against all of them.
        const std::string lordText = fmt::format(
            "{} (atk {:.0f} pool {:.0f})", lord.tolvaneMonster->name, lord.Attribute.Get(AttributeType::ATK_add),
            lord.Attribute.Get(AttributeType::DEF_add) + lord.Attribute.Get(AttributeType::HP_add));
        audit.lines.push_back(fmt::format("audit: city {} lord {}: {} of {} builds win; {} of {} top builds lose{}{}",
                                          order[k], lordText, winning, builds, topLosing, topBuilds,
                                          winning > 0 && winning <= 3 ? "; winning: " : "",
                                          winning > 0 && winning <= 3 ? fmt::format("{}", fmt::join(winners, " ")) : ""));
        if (winning < 2)
            audit.problems.push_back(
                {"tolvane_city_lv", LevelRowName(*last), "boss_group",
                 fmt::format("{} of {} builds (one item the hotpot can make by the end of city {} per slot, or "
                             "none) beat {}; a lord needs at least two answers",
                             winning, builds, order[k], lordText),
                 false});
    }
    return audit;
}

}  // namespace tv::checkdata
