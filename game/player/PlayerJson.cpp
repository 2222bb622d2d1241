/*
 * Builds a read-only JSON picture of a player, field by field and then collection by collection.
 * Of does the work for whichever player it is given, and Current applies it to the one GameNetwork
 * holds. Text values pass through a UTF-8 repair first, so that the result can be dumped.
 */
#include "game/player/PlayerJson.h"

#include <string>

#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/utf8.h"

namespace {

// JSON holds only valid text, and dump() throws on anything else. The loader
// refuses stored texts that are not UTF-8, but a text can reach the player by
// other ways, and the console must print the player whatever it holds.
std::string text(const std::string& value) {
    return tv::engine::toValidUtf8(value);
}

}  // namespace

nlohmann::ordered_json PlayerJson::Of(const Player& p) {
    const BaseInfo& b = p.baseInfo;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = text(p.Id);
    j["type"] = p.type;
    j["name"] = text(p.Name);
    // From here on several keys differ from the member they show: "rmb" is ZuanShi and
    // "freeHeroCount" is ZhaoMuNeedCount. Readers depend on the keys, so renaming a member must
    // not change them.
    j["baozhu"] = b.BaoZhu;
    j["gold"] = b.Gold;
    j["rmb"] = b.ZuanShi;
    j["freeHeroCount"] = b.ZhaoMuNeedCount;
    j["recruitTime"] = b.ZhaoMuRemainTime;
    j["signId"] = b.signId;
    j["signTime"] = text(b.signTime);
    j["taskId"] = p.taskId;
    j["guide"] = b.guide;
    j["taskStatus"] = p.taskStatus;
    j["taskParam"] = p.taskParam;
    j["baoshi"] = b.BaoShi;
    j["heroId"] = b.heroId;
    j["rukouTime"] = text(b.rukouTime);
    j["zhandou"] = p.zhandou;
    j["fangyu"] = p.fangyu;
    j["hp"] = p.hp;

    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    // The entries are pointers and are used without a null test, here and in the hero, effect,
    // sign and city loops, so a collection must not hold an empty one.
    for (const auto& [id, item] : p.cityItemEffectMemory.ItemEffects) {
        items.push_back({{"itemId", item->itemId}, {"count", item->count}});
    }
    j["cityItemEffectMemory"] = std::move(items);

    nlohmann::ordered_json heroes = nlohmann::ordered_json::array();
    for (const auto& [id, hero] : p.fightHeroMemory.Heros)
        heroes.push_back({{"id", hero->id}, {"heroId", hero->heroId}});
    j["fightHeroMemory"] = std::move(heroes);

    nlohmann::ordered_json effects = nlohmann::ordered_json::array();
    for (const auto& [slot, effect] : p.cityEffectMemory.EffectInfos) {
        effects.push_back({{"heroId", effect->heroId}, {"id", effect->id}});
    }
    j["cityEffectMemory"] = std::move(effects);

    nlohmann::ordered_json signs = nlohmann::ordered_json::array();
    for (const auto& [day, sign] : p.signMemory.Signs) {
        signs.push_back({{"id", sign->id}, {"status", sign->status}, {"time", text(sign->time)}});
    }
    j["signMemory"] = std::move(signs);

    nlohmann::ordered_json cities = nlohmann::ordered_json::array();
    // The inner braces are the one name and value pair, the outer ones the object around it. With
    // a single pair of braces the library would append a two-element array instead.
    for (const auto& [id, city] : p.cityMemory.Citys)
        cities.push_back({{"id", city->id}});
    j["cityMemory"] = std::move(cities);

    nlohmann::ordered_json opened = nlohmann::ordered_json::array();
    // The city id comes from the map key here, whereas the other collections write the id held in
    // the entry itself. The levels convert directly to a JSON array.
    for (const auto& [cityId, levels] : p.fightMapCityMemory.FightCitys) {
        opened.push_back({{"cityId", cityId}, {"levels", levels}});
    }
    j["fightcityMemory"] = std::move(opened);
    return j;
}

nlohmann::ordered_json PlayerJson::Current() {
    // A null pointer becomes JSON null, which a caller can tell from an object.
    if (!GameNetwork::Player) return nullptr;
    return Of(*GameNetwork::Player);
}
