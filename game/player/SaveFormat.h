#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/player/SaveDrop.h"

class Player;

// The save's text format, apart from any store: the seven keys, what each one
// holds for a player and how a player is rebuilt from the seven texts. One
// delimited record for the player's scalar fields and one delimited list per
// saved collection ("0" when empty); texts are written as they are, so the
// game's texts must not hold separators.
//
// Reading checks every number at its field's width; a damaged save (a key
// missing, text that is not valid UTF-8, a record short of its twenty fields,
// a bad number, a malformed entry) throws a data error naming the key, with
// the player partly filled. What loads but cannot be held (an item the table
// no longer has, the earlier of two entries under one key, parts past those
// the game reads) is left out and returned as SaveDrops, so the caller can keep
// the stored values before the next save writes the player without it.
//
// DBUtils puts these texts in the preference store and takes them out again.
class SaveFormat {
public:
    static constexpr std::string_view playerMemory = "korvuplayerMemory";
    static constexpr std::string_view cityItemEffectMemory = "korvucityItemEffectMemory";
    static constexpr std::string_view fightHeroMemory = "korvufightHeroMemory";
    static constexpr std::string_view cityEffectMemory = "korvucityEffectMemory";
    static constexpr std::string_view signMemory = "korvusignMemory";
    static constexpr std::string_view cityMemory = "korvucityMemory";
    static constexpr std::string_view fightcityMemory = "korvufightcityMemory";

    static constexpr char opt0 = '$';
    static constexpr char opt1 = '|';
    static constexpr char opt2 = ',';
    static constexpr std::string_view _opt0 = "$";
    static constexpr std::string_view _opt1 = "|";
    static constexpr std::string_view _opt2 = ",";

    // The seven keys in the order they are written and read.
    static constexpr std::string_view PlayerKeys[] = {playerMemory,     cityItemEffectMemory, fightHeroMemory,
                                                      cityEffectMemory, signMemory,           cityMemory,
                                                      fightcityMemory};

    // The seven texts of a save in the order of PlayerKeys; an absent key is
    // empty. Backups, exported files and the store all hold a save this way.
    using SaveTexts = std::array<std::optional<std::string>, std::size(PlayerKeys)>;

    // The seven texts of `player`.
    static SaveTexts Texts(const Player& player);
    // Fills `player` from the seven texts: every key must be there (the game
    // writes them together), and each reads as Read does.
    static SaveDrops ReadTexts(Player& player, const SaveTexts& texts);

    // One key's text for `player`, and the part of `player` rebuilt from one
    // key's text, with what that left out. Throws std::invalid_argument for a
    // key that is not one of the seven.
    static std::string Write(const Player& player, std::string_view key);
    static SaveDrops Read(Player& player, std::string_view key, const std::string& text);

    // The twenty scalar fields joined with "," in the record's order.
    static std::string PlayerRecord(const std::string& Id, int32_t type, const std::string& name,
                                    int64_t baozhu, int64_t gold, int64_t rmb, int32_t freeHeroCount,
                                    int64_t recruitTime, int32_t signId, const std::string& signTime,
                                    int32_t taskId, int32_t guide, int32_t taskStatus, int32_t taskParam,
                                    int64_t baoshi, int32_t heroId, const std::string& rukouTime,
                                    int32_t zhandou, int32_t fangyu, int32_t hp);
};
