/*
 * Keeps fighting values by kind, with six kinds present from construction and an absent kind read
 * as zero.
 */
#include "game/player/Attribute.h"

namespace {

constexpr AttributeType kStoredKinds[] = {AttributeType::HP_update,  AttributeType::ATK_update,
                                          AttributeType::DEF_update, AttributeType::HP_add,
                                          AttributeType::ATK_add,    AttributeType::DEF_add};

}  // namespace

Attribute::Attribute() {
    Clear();
}

void Attribute::Clear() {
    // Writes zeros instead of erasing, so Sub finds an entry for each of the six.
    for (AttributeType kind : kStoredKinds)
        data[kind] = 0.0;
}

double Attribute::Get(AttributeType type) const {
    auto it = data.find(type);
    return it == data.end() ? 0.0 : it->second;
}

void Attribute::Add(AttributeType type, double value) {
    auto it = data.find(type);
    if (it == data.end()) {
        data.insert({type, value});
    } else {
        // tsl::ordered_map gives read-only access through it->second, so changes go through
        // value().
        it.value() += value;
    }
}

void Attribute::Sub(AttributeType type, double value) {
    auto it = data.find(type);
    if (it == data.end()) return;
    // 8 less 5 leaves 3; 5 less 8 leaves 0.
    it.value() = it->second >= value ? it->second - value : 0.0;
}

void Attribute::Update(AttributeType type, double value) {
    data[type] = value;
}
