/*
 * Works out a monster's attack, defence and hit points from its table row and the scaling texts of
 * its level. The constructor settles the level pointer, finds the monster row and then runs
 * computeAttributes, which relies on both pointers being set. For each stat scaleStat returns the
 * base value and, separately, the multiplier to apply once that value is stored.
 */
#include "game/player/Monster.h"

#include <stdexcept>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

namespace {

// 0 means "no multiplier" and not "times zero": computeAttributes multiplies only when the answer
// is above 0, so a monster of any other rank keeps its table stat.
double rankMultiplier(int32_t type) {
    if (type == Monster::Boss) return 1.3;
    if (type == Monster::Elite) return 1.1;
    return 0.0;
}

// Applies one level scaling text to a table stat: "0" drops the stat, "1,n" adds
// n, any other code keeps the stat and lets the rank multiplier apply.
double scaleStat(double stat, const std::string& text, int32_t type, const TolvaneCityLv& level,
                 const char* name, double& multiplier) {
    multiplier = 0.0;
    if (text == "0") return 0.0;
    auto parts = CommonUtil::Split2(text);
    if (parts[0] == "1") {
        std::string what = fmt::format("level {}-{} {} \"{}\"", level.cityId, level.num, name, text);
        if (parts.size() < 2) throw std::runtime_error(what + ": the value is missing");
        return stat + tv::engine::parseInt32(parts[1], what);
    }
    // With a table stat of 100, "0" gives 0 and "1,20" gives 120 for every rank, while a text with
    // another code gives 100 and, for a boss, the multiplier 1.3, so 130 in the end.
    multiplier = rankMultiplier(type);
    return stat;
}

}  // namespace

Monster::Monster(int32_t id, int32_t type, const TolvaneCityLv* level)
    : id(id), tolvaneCityLv(level), type(type) {
    // getCityLv hands out a blank row on a miss; a null level reads the same way.
    static const TolvaneCityLv blankLevel{};
    // The blank row is static, so the pointer kept here stays valid after the constructor returns.
    if (tolvaneCityLv == nullptr) tolvaneCityLv = &blankLevel;
    auto it = TolvaneMonsterUtils::Dict.find(id);
    if (it == TolvaneMonsterUtils::Dict.end() || it->second == nullptr) {
        throw std::runtime_error(fmt::format("monster {} of level {}-{} is not in the monster table", id,
                                             tolvaneCityLv->cityId, tolvaneCityLv->num));
    }
    tolvaneMonster = it->second;
    computeAttributes();
}

void Monster::computeAttributes() {
    Attribute.Clear();
    const TolvaneCityLv& level = *tolvaneCityLv;
    double mAtk = 0, mDef = 0, mHp = 0;
    double atk = scaleStat(tolvaneMonster->atk, level.atk, type, level, "atk", mAtk);
    double def = scaleStat(tolvaneMonster->def, level.def, type, level, "def", mDef);
    double hp = scaleStat(tolvaneMonster->hp, level.hp, type, level, "hp", mHp);
    Attribute.Add(AttributeType::ATK_add, atk);
    Attribute.Add(AttributeType::DEF_add, def);
    Attribute.Add(AttributeType::HP_add, hp);
    if (mAtk > 0) Attribute.Update(AttributeType::ATK_add, Attribute.Get(AttributeType::ATK_add) * mAtk);
    if (mDef > 0) Attribute.Update(AttributeType::DEF_add, Attribute.Get(AttributeType::DEF_add) * mDef);
    if (mHp > 0) Attribute.Update(AttributeType::HP_add, Attribute.Get(AttributeType::HP_add) * mHp);
}
