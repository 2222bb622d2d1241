#pragma once
#include <nlohmann/json.hpp>

class Player;

// The current player as JSON, for the automation console's `player` command and
// for tests. Every saved field appears under its save record name, the saved
// collections as arrays in map order; unsaved state (generated boards, computed
// hero values) is left out. The schema, one object:
//
//   "Id": text, "type": int, "name": text, "baozhu": int, "gold": int, "rmb": int,
//   "freeHeroCount": int, "recruitTime": int, "signId": int, "signTime": text,
//   "taskId": int, "guide": int, "taskStatus": int, "taskParam": int,
//   "baoshi": int, "heroId": int, "rukouTime": text, "zhandou": int,
//   "fangyu": int, "hp": int,
//   "cityItemEffectMemory": [{"itemId": int, "count": int}, ...],
//   "fightHeroMemory":      [{"id": int, "heroId": int}, ...],
//   "cityEffectMemory":     [{"heroId": int, "id": int}, ...],   // slot, effect id
//   "signMemory":           [{"id": int, "status": int, "time": text}, ...],
//   "cityMemory":           [{"id": int}, ...],
//   "fightcityMemory":      [{"cityId": int, "levels": [int, ...]}, ...]
//
// Members keep the order above (ordered_json). Integers are exact (firewood is
// 64-bit). Texts are valid UTF-8 whatever the player holds (bytes that are not
// become U+FFFD), so dump() never fails on them; control characters come out
// escaped.
class PlayerJson {
public:
    static nlohmann::ordered_json Of(const Player& player);
    // The current player, or null when there is none yet.
    static nlohmann::ordered_json Current();
};
