/*
 * Builds a city from text fields; the city table must be loaded first, or the record stays null.
 */
#include "game/player/City.h"

#include <stdexcept>

#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

City::City(const std::vector<std::string>& data) {
    if (data.empty()) throw std::runtime_error("city: expected a city id");
    id = tv::engine::parseInt32(data[0], "city id");
    if (!TolvaneCityUtils::getCity(id, harnelCity)) harnelCity = nullptr;
}
