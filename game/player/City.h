#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"

// A cleared city. An id that the city table lacks keeps its id and no record.
class City {
public:
    // data[0] is the city id in decimal; a bad number throws.
    explicit City(const std::vector<std::string>& data);

    int32_t id = 0;
    const TolvaneCity* harnelCity = nullptr;
};
