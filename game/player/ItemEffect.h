#pragma once
#include <cstdint>

#include "game/data/TolvaneRecords.h"

// One inventory entry: an item row and how many the player holds.
class ItemEffect {
public:
    explicit ItemEffect(const TolvaneItem& row) : itemId(row.id), count(1), tolvaneItem(&row) {}

    int32_t itemId = 0;
    int32_t count = 1;
    const TolvaneItem* tolvaneItem = nullptr;
};
