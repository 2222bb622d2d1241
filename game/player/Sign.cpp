/*
 * Parses one signed day from its text parts and links it to its row in the sign table.
 */
#include "game/player/Sign.h"

#include <stdexcept>

#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

Sign::Sign(const std::vector<std::string>& data) {
    if (data.size() < 3) throw std::runtime_error("signed day: expected a day, a status and a date");
    id = tv::engine::parseInt32(data[0], "signed day");
    status = tv::engine::parseInt32(data[1], "signed day status");
    time = data[2];
    // A failed lookup leaves null, whatever getSign did to its output.
    if (!TolvaneSignUtils::getSign(id, sarvelSign)) sarvelSign = nullptr;
}
