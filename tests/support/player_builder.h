#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"

// Builds the player a test needs through the game's own constructors: a new
// Player (by default id "1", type 0 and no name, as a first start makes it),
// then whatever entries the test asks for, in the order asked. The rows the
// entries name must be in the tables first (TestTables); an item that is not
// throws. The player is a test's own until makeCurrent() hands it to
// GameNetwork.
class PlayerBuilder {
public:
    explicit PlayerBuilder(std::string id = "1", int32_t type = 0, std::string name = "")
        : player_(std::make_shared<Player>(std::move(id), type, std::move(name))) {}
    // Adds to a player that exists already (the current one, say).
    explicit PlayerBuilder(std::shared_ptr<Player> player) : player_(std::move(player)) {}

    // A hero under its row id, recomputed against this player's effects so far.
    PlayerBuilder& hero(int32_t id) {
        std::string text = std::to_string(id);
        player_->fightHeroMemory.Add(std::make_shared<Hero>(std::vector<std::string>{text, text}, *player_));
        return *this;
    }
    PlayerBuilder& effect(int32_t slot, int32_t effectId) {
        player_->cityEffectMemory.Add(std::make_shared<HeroEffect>(
            std::vector<std::string>{std::to_string(slot), std::to_string(effectId)}));
        return *this;
    }
    // An inventory entry holding `count`, replacing any entry of the item.
    PlayerBuilder& item(int32_t itemId, int32_t count = 1) {
        const TolvaneItem* row = nullptr;
        if (!TolvaneItemUtils::getItem(itemId, row)) {
            throw std::logic_error("PlayerBuilder: item " + std::to_string(itemId) + " is not in the table");
        }
        auto entry = std::make_shared<ItemEffect>(*row);
        entry->count = count;
        player_->cityItemEffectMemory.Add(std::move(entry));
        return *this;
    }
    // A signed day (status 1).
    PlayerBuilder& sign(int32_t day, std::string date) {
        player_->signMemory.Add(
            std::make_shared<::Sign>(std::vector<std::string>{std::to_string(day), "1", std::move(date)}));
        return *this;
    }
    // A cleared city.
    PlayerBuilder& cleared(int32_t cityId) {
        player_->cityMemory.Add(std::make_shared<City>(std::vector<std::string>{std::to_string(cityId)}));
        return *this;
    }
    // An opened level of a city.
    PlayerBuilder& opened(int32_t cityId, int32_t level) {
        player_->fightMapCityMemory.Add(cityId, level);
        return *this;
    }

    // Only of a builder that lives on: a temporary's player dies with it.
    Player& player() const& { return *player_; }
    Player& player() const&& = delete;
    std::shared_ptr<Player> shared() const { return player_; }
    // Makes the player GameNetwork's current one.
    Player& makeCurrent() const {
        GameNetwork::Player = player_;
        return *player_;
    }

private:
    std::shared_ptr<Player> player_;
};

// How many of an item the player holds: 0 when it has no entry for it.
inline int32_t HeldCount(const Player& player, int32_t itemId) {
    std::shared_ptr<ItemEffect> entry;
    return player.cityItemEffectMemory.Get(itemId, entry) ? entry->count : 0;
}
