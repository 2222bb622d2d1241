#pragma once
#include <deque>
#include <string>

#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/prefs_store.h"

// Small tables written straight into the table holders, and a clean game state:
// no current player, an in-memory store. Everything is undone on destruction.
// The rows live as long as the object; their texts and numbers are the least a
// rule needs, so a test sets what it is about.
class TestTables {
public:
    TestTables() {
        ClearStaticTables();
        GameNetwork::Reset();
        DBUtils::HoldWrites(false);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    }
    ~TestTables() {
        ClearStaticTables();
        GameNetwork::Reset();
        DBUtils::HoldWrites(false);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    }

    const TolvaneHero& hero(int32_t id, int32_t atk, int32_t def, int32_t hp) {
        heroes_.push_back({id, "英雄" + std::to_string(id), 1, "", hp, atk, def});
        TolvaneHeroUtils::Dict.insert_or_assign(id, &heroes_.back());
        return heroes_.back();
    }
    const TolvaneEffect& effect(int32_t id, std::string atk, std::string def = "0", std::string hp = "0") {
        effects_.push_back(
            {id, "效果" + std::to_string(id), std::move(atk), std::move(def), std::move(hp), "说明"});
        TolvaneEffectUtils::Dict.insert_or_assign(id, &effects_.back());
        return effects_.back();
    }
    const TolvaneItem& item(int32_t id, int32_t type = 4) {
        items_.push_back({id, "道具" + std::to_string(id), type, "", "", "0"});
        TolvaneItemUtils::Dict.insert_or_assign(id, &items_.back());
        return items_.back();
    }
    const TolvaneMonster& monster(int32_t id, int32_t atk, int32_t def, int32_t hp) {
        monsters_.push_back({id, "怪物" + std::to_string(id), 2, hp, atk, def, 0});
        TolvaneMonsterUtils::Dict.insert_or_assign(id, &monsters_.back());
        return monsters_.back();
    }
    const TolvaneCity& city(int32_t id) {
        cities_.push_back({id, "城市" + std::to_string(id), "0", "0"});
        TolvaneCityUtils::Dict.insert_or_assign(id, &cities_.back());
        return cities_.back();
    }
    const TolvaneSign& sign(int32_t id, std::string firewood = "100") {
        signs_.push_back({id, "0", "0", std::move(firewood)});
        TolvaneSignUtils::Dict.insert_or_assign(id, &signs_.back());
        return signs_.back();
    }
    const TolvaneResource& resource(int32_t id, std::string itemId) {
        resources_.push_back({id, std::move(itemId), "", "0"});
        TolvaneResourceUtils::Dict.insert_or_assign(id, &resources_.back());
        return resources_.back();
    }
    // A level row of city 1, level 1, with the three scaling texts and nothing
    // to pay; the rest blank. Not in the level table: a monster's own level.
    TolvaneCityLv& level(std::string atk, std::string def = "0", std::string hp = "0") {
        TolvaneCityLv row;
        row.cityId = 1;
        row.num = 1;
        row.atk = std::move(atk);
        row.def = std::move(def);
        row.hp = std::move(hp);
        row.output_gold = row.output_item = row.output_item_tt = "0";
        levels_.push_back(std::move(row));
        return levels_.back();
    }
    // A level of a city in the level table, its exits "direction,level|...".
    TolvaneCityLv& cityLevel(int32_t cityId, int32_t num, std::string mapBtn = "0") {
        TolvaneCityLv& row = level("0");
        row.cityId = cityId;
        row.num = num;
        row.mapBtn = std::move(mapBtn);
        TolvaneCityLvUtils::Dict[cityId].push_back(&row);
        return row;
    }

private:
    std::deque<TolvaneHero> heroes_;
    std::deque<TolvaneEffect> effects_;
    std::deque<TolvaneItem> items_;
    std::deque<TolvaneMonster> monsters_;
    std::deque<TolvaneCity> cities_;
    std::deque<TolvaneSign> signs_;
    std::deque<TolvaneResource> resources_;
    std::deque<TolvaneCityLv> levels_;
};
