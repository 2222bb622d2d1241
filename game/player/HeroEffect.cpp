/*
 * Turns a slot and an effect id, both given as text, into a bonus whose numbers are already
 * parsed. The constructor reads the ids, looks up the effect row and passes each of its three stat
 * texts to readBonus, which splits the text into entries and sums them by code. A malformed row
 * therefore throws while the effect is being built, and later readers of the fields meet plain
 * numbers.
 */
#include "game/player/HeroEffect.h"

#include <stdexcept>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

namespace {

// Reads one stat text of an effect row: "0", or code,value entries joined by "|".
// Code 1 is a flat integer, code 3 a percentage; other codes are ignored.
void readBonus(const TolvaneEffect& row, const std::string& text, const char* stat, int32_t& flat,
               double& percent) {
    flat = 0;
    percent = 0;
    if (text == "0") return;
    // Entries of the same code add up: "1,50|3,10|1,20" gives flat 70 and percent 10.
    for (const auto& entry : CommonUtil::Split1(text)) {
        auto parts = CommonUtil::Split2(entry);
        const std::string& code = parts[0];
        // Skipped before the size check and the parsing, so an entry with another code never
        // throws, whatever follows it.
        if (code != "1" && code != "3") continue;
        std::string what = fmt::format("effect {} {} entry \"{}\"", row.id, stat, entry);
        if (parts.size() < 2) throw std::runtime_error(what + ": the value is missing");
        if (code == "1") {
            if (__builtin_add_overflow(flat, tv::engine::parseInt32(parts[1], what), &flat)) {
                throw std::runtime_error(what + ": the flat bonuses overflow 32 bits");
            }
        } else {
            percent += tv::engine::parseDouble(parts[1], what);
        }
    }
}

}  // namespace

HeroEffect::HeroEffect(const std::vector<std::string>& data) {
    if (data.size() < 2) throw std::runtime_error("effect: expected a slot and an effect id");
    heroId = tv::engine::parseInt32(data[0], "effect slot");
    id = tv::engine::parseInt32(data[1], "effect id");
    if (!TolvaneEffectUtils::getEffect(id, harnelEffect)) {
        // Set to null by hand, so a miss reads the same whatever the lookup left in the pointer;
        // name and info stay empty.
        harnelEffect = nullptr;
        return;
    }
    readBonus(*harnelEffect, harnelEffect->atk, "atk", atk1, atk3);
    readBonus(*harnelEffect, harnelEffect->def, "def", def1, def3);
    readBonus(*harnelEffect, harnelEffect->hp, "hp", hp1, hp3);
    info = harnelEffect->info;
    name = harnelEffect->name;
}
