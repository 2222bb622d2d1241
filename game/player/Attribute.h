#pragma once
#include <tsl/ordered_map.h>

#include "game/player/AttributeType.h"

// The small value map every combatant carries. Values are 64-bit floats and are
// never rounded here; only display rounds them down. Sub never takes a value below
// zero, and keys that are missing stay missing under Sub.
class Attribute {
public:
    using Map = tsl::ordered_map<AttributeType, double>;

    Attribute();

    void Clear();
    double Get(AttributeType type) const;
    void Add(AttributeType type, double value);
    void Sub(AttributeType type, double value);
    void Update(AttributeType type, double value);
    Map& Atts() { return data; }
    const Map& Atts() const { return data; }

    Map data;
};
