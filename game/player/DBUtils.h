#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/player/SaveDrop.h"
#include "game/player/SaveFormat.h"

class Player;

// Writes a player into the preference store and reads it back: the seven texts
// of SaveFormat under its seven keys.
//
// cd writes all seven keys in one transaction of the store, so a crash at any
// moment leaves either the previous save or the new one, never a mix. init reads
// them back through SaveFormat; a damaged save throws, and init() then leaves no
// current player behind, so nothing half-loaded can ever be saved over the
// damaged keys. While a damaged save has not been copied to a backup, cd and the
// CD... writers leave the player keys alone (they still build and return the
// texts).
//
// Every operation has a form over a given player; the forms without one work on
// the current player of GameNetwork, and init() makes the loaded player current.
//
// The basic wrappers (Get, Save, HasKey, DeleteKey, DeleteaLL) serve the keys of
// other parts of the game too.
class DBUtils {
public:
    static constexpr std::string_view basename = "korvu";
    static constexpr std::string_view playerMemory = SaveFormat::playerMemory;
    static constexpr std::string_view cityItemEffectMemory = SaveFormat::cityItemEffectMemory;
    static constexpr std::string_view fightHeroMemory = SaveFormat::fightHeroMemory;
    static constexpr std::string_view cityEffectMemory = SaveFormat::cityEffectMemory;
    static constexpr std::string_view signMemory = SaveFormat::signMemory;
    static constexpr std::string_view cityMemory = SaveFormat::cityMemory;
    static constexpr std::string_view fightcityMemory = SaveFormat::fightcityMemory;

    static constexpr char opt = '#';  // declared, used by no format
    static constexpr char opt0 = SaveFormat::opt0;
    static constexpr char opt1 = SaveFormat::opt1;
    static constexpr char opt2 = SaveFormat::opt2;
    static constexpr std::string_view _opt = "#";
    static constexpr std::string_view _opt0 = SaveFormat::_opt0;
    static constexpr std::string_view _opt1 = SaveFormat::_opt1;
    static constexpr std::string_view _opt2 = SaveFormat::_opt2;

    // The seven player keys in the order cd() writes and init() reads them.
    static constexpr auto& PlayerKeys = SaveFormat::PlayerKeys;

    using SaveTexts = SaveFormat::SaveTexts;
    static SaveTexts StoredTexts();
    // The seven texts cd would write for `player`, written nowhere.
    static SaveTexts Texts(const Player& player);
    // Fills `player` from the seven texts as init reads the store: the same
    // checks (every key present, valid UTF-8, every record and number whole),
    // throwing on a damaged save with `player` partly filled.
    static SaveDrops ReadTexts(Player& player, const SaveTexts& texts);

    // Writes the seven keys of `player`, or of the current player (nothing at
    // all while there is none).
    static void cd(const Player& player);
    static void cd();
    // Loads the save as the current player (and its id as GameNetwork::pid),
    // returning what it left out.
    static SaveDrops init();
    // Fills `player`, its id, type and name included, from the seven keys, and
    // returns what it left out. On a damaged save it throws with `player`
    // partly filled.
    static SaveDrops init(Player& player);
    // A new player from the save, not made current; what it leaves out is not
    // reported.
    static std::shared_ptr<Player> LoadPlayer();
    // Whether any of the seven keys is stored: without one, there is no save;
    // with some but not all, init finds it damaged.
    static bool HasSave();

    // One of the seven keys: its value for `player`, stored unless writes are
    // held, and returned; and the part of `player` rebuilt from a value, with
    // what that left out.
    static std::string WriteKey(const Player& player, std::string_view key);
    static SaveDrops ReadKey(Player& player, std::string_view key, const std::string& text);

    // The writers and readers of the current player, one per key. Without a
    // current player a writer, and a reader given anything but "0", throw a
    // data error; InitplayerMemory makes a new current player instead. The
    // readers log what they leave out.
    static std::string CDplayerMemory() { return writeCurrent(playerMemory); }
    static std::string PlayerMemoryAdd(const std::string& Id, int32_t type, const std::string& name,
                                       int64_t baozhu, int64_t gold, int64_t rmb, int32_t freeHeroCount,
                                       int64_t recruitTime, int32_t signId, const std::string& signTime,
                                       int32_t taskId, int32_t guide, int32_t taskStatus, int32_t taskParam,
                                       int64_t baoshi, int32_t heroId, const std::string& rukouTime,
                                       int32_t zhandou, int32_t fangyu, int32_t hp);
    static std::string CDCityItemEffectMemory() { return writeCurrent(cityItemEffectMemory); }
    static std::string CDFightHeroMemory() { return writeCurrent(fightHeroMemory); }
    static std::string CDCityEffectMemory() { return writeCurrent(cityEffectMemory); }
    static std::string CDSignMemory() { return writeCurrent(signMemory); }
    static std::string CDCityMemory() { return writeCurrent(cityMemory); }
    static std::string CDFightCityMemory() { return writeCurrent(fightcityMemory); }

    static void InitplayerMemory(const std::string& text);
    static void InitCityItemEffectMemory(const std::string& text) { readCurrent(cityItemEffectMemory, text); }
    static void InitFightHeroMemory(const std::string& text) { readCurrent(fightHeroMemory, text); }
    static void InitCityEffectMemory(const std::string& text) { readCurrent(cityEffectMemory, text); }
    static void InitSignMemory(const std::string& text) { readCurrent(signMemory, text); }
    static void InitCityMemory(const std::string& text) { readCurrent(cityMemory, text); }
    static void InitFightCityMemory(const std::string& text) { readCurrent(fightcityMemory, text); }

    static std::string Get(std::string_view key);                    // "0" when the key is absent
    static void Save(std::string_view key, std::string_view value);  // set, then flush
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Every key of the store (backups are not keys), except the player keys while
    // writes are held: a stored save that has no backup is never wiped.
    static void DeleteaLL();

    // Writing is held back while a stored save that the game would lose (one
    // that failed to load, or that left entries out) has no backup yet.
    static void HoldWrites(bool hold) { writesHeld_ = hold; }
    static bool WritesHeld() { return writesHeld_; }

private:
    static std::string writeCurrent(std::string_view key);
    static void readCurrent(std::string_view key, const std::string& text);

    static inline bool writesHeld_ = false;
};
