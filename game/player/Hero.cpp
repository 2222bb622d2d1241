/*
 * Resolves a hero's table record from its ids and computes its fighting values from that record
 * and the effects its owner holds. Both constructors read the ids first, because recompute works
 * from the record that readIds looks up. AttributeUpdate can be called again whenever the owner's
 * effects change, as it rebuilds the values from the start.
 */
#include "game/player/Hero.h"

#include <stdexcept>

#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/number_text.h"

namespace {

// V × (1 + P / 100), but only while the factor is positive: a summed percentage
// of -100 or below leaves the flat value as it is rather than zeroing it.
void multiplyData(::Attribute& attribute, AttributeType value, AttributeType percent) {
    double factor = attribute.Get(percent) / 100.0 + 1.0;
    if (factor > 0) attribute.Update(value, attribute.Get(value) * factor);
}

}  // namespace

Hero::Hero(const std::vector<std::string>& data) {
    readIds(data);
    AttributeUpdate();
}

Hero::Hero(const std::vector<std::string>& data, const Player& owner) {
    readIds(data);
    AttributeUpdate(owner);
}

// Fields after the second are ignored. A heroId without a table row is no error: the record stays
// null.
void Hero::readIds(const std::vector<std::string>& data) {
    if (data.size() < 2) throw std::runtime_error("hero: expected an id and a hero id");
    id = tv::engine::parseInt32(data[0], "hero id");
    heroId = tv::engine::parseInt32(data[1], "hero row id");
    TolvaneHeroUtils::Get(heroId, harnelHero);
}

// Uses whoever is current at the time. While DBUtils::init() is still filling a new player, that
// is not the new one, so a hero built then needs the overload with an owner.
void Hero::AttributeUpdate() {
    recompute(GameNetwork::Player.get());
}

void Hero::AttributeUpdate(const Player& owner) {
    recompute(&owner);
}

void Hero::recompute(const Player* owner) {
    // Without a record this returns before Clear, so the values stay as they were.
    if (harnelHero == nullptr) return;
    // Without this, each further call would add the record and bonuses again.
    Attribute.Clear();
    Attribute.Add(AttributeType::ATK_add, harnelHero->atk);
    Attribute.Add(AttributeType::DEF_add, harnelHero->def);
    Attribute.Add(AttributeType::HP_add, harnelHero->hp);

    double atk1 = 0, def1 = 0, hp1 = 0, atk3 = 0, def3 = 0, hp3 = 0;
    if (owner != nullptr) {
        for (const auto& [slot, effect] : owner->cityEffectMemory.EffectInfos) {
            atk1 += effect->atk1;
            def1 += effect->def1;
            hp1 += effect->hp1;
            atk3 += effect->atk3;
            def3 += effect->def3;
            hp3 += effect->hp3;
        }
    }
    Attribute.Add(AttributeType::ATK_add, atk1);
    Attribute.Add(AttributeType::DEF_add, def1);
    Attribute.Add(AttributeType::HP_add, hp1);
    Attribute.Add(AttributeType::ATK_update, atk3);
    Attribute.Add(AttributeType::DEF_update, def3);
    Attribute.Add(AttributeType::HP_update, hp3);

    // The percentages come last so that they also raise the flat bonuses: a record atk of 100,
    // atk1 of 20 and atk3 of 10 give 120 × 1.1 = 132.
    multiplyData(Attribute, AttributeType::ATK_add, AttributeType::ATK_update);
    multiplyData(Attribute, AttributeType::DEF_add, AttributeType::DEF_update);
    multiplyData(Attribute, AttributeType::HP_add, AttributeType::HP_update);
}
