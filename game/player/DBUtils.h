#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Writes the current player into the preference store and reads it back: seven
// text values under seven fixed keys, one delimited record for the player's
// scalar fields and one delimited list per saved collection ("0" when empty).
// Texts are written as they are, so the game's texts must not hold separators.
//
// cd() writes all seven keys in one transaction of the store, so a crash at any
// moment leaves either the previous save or the new one, never a mix. init()
// reads them back with every number checked at its field's width; a damaged value
// (a short record, a bad number, a malformed entry) throws and leaves no current
// player behind, so nothing half-loaded can ever be saved over the damaged keys.
// While a damaged save has not been copied to a backup, cd() and the CD...
// writers leave the player keys alone (they still build and return the texts).
//
// The basic wrappers (Get, Save, HasKey, DeleteKey, DeleteaLL) serve the keys of
// other parts of the game too.
class DBUtils {
public:
    static constexpr std::string_view basename = "korvu";
    static constexpr std::string_view playerMemory = "korvuplayerMemory";
    static constexpr std::string_view cityItemEffectMemory = "korvucityItemEffectMemory";
    static constexpr std::string_view fightHeroMemory = "korvufightHeroMemory";
    static constexpr std::string_view cityEffectMemory = "korvucityEffectMemory";
    static constexpr std::string_view signMemory = "korvusignMemory";
    static constexpr std::string_view cityMemory = "korvucityMemory";
    static constexpr std::string_view fightcityMemory = "korvufightcityMemory";

    static constexpr char opt = '#';  // declared, used by no format
    static constexpr char opt0 = '$';
    static constexpr char opt1 = '|';
    static constexpr char opt2 = ',';
    static constexpr std::string_view _opt = "#";
    static constexpr std::string_view _opt0 = "$";
    static constexpr std::string_view _opt1 = "|";
    static constexpr std::string_view _opt2 = ",";

    // The seven player keys in the order cd() writes and init() reads them.
    static constexpr std::string_view PlayerKeys[] = {playerMemory,     cityItemEffectMemory, fightHeroMemory,
                                                      cityEffectMemory, signMemory,           cityMemory,
                                                      fightcityMemory};

    static void cd();
    static void init();

    static std::string CDplayerMemory();
    static std::string PlayerMemoryAdd(const std::string& Id, int32_t type, const std::string& name,
                                       int64_t baozhu, int64_t gold, int64_t rmb, int32_t freeHeroCount,
                                       int64_t recruitTime, int32_t signId, const std::string& signTime,
                                       int32_t taskId, int32_t guide, int32_t taskStatus, int32_t taskParam,
                                       int64_t baoshi, int32_t heroId, const std::string& rukouTime,
                                       int32_t zhandou, int32_t fangyu, int32_t hp);
    static std::string CDCityItemEffectMemory();
    static std::string CDFightHeroMemory();
    static std::string CDCityEffectMemory();
    static std::string CDSignMemory();
    static std::string CDCityMemory();
    static std::string CDFightCityMemory();

    static void InitplayerMemory(const std::string& text);
    static void InitCityItemEffectMemory(const std::string& text);
    static void InitFightHeroMemory(const std::string& text);
    static void InitCityEffectMemory(const std::string& text);
    static void InitSignMemory(const std::string& text);
    static void InitCityMemory(const std::string& text);
    static void InitFightCityMemory(const std::string& text);

    static std::string Get(std::string_view key);                    // "0" when the key is absent
    static void Save(std::string_view key, std::string_view value);  // set, then flush
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Every key of the store (backups are not keys), except the player keys while
    // writes are held: a damaged save that has no backup is never wiped.
    static void DeleteaLL();

    // Writing is held back while a save that failed to load has no backup yet.
    static void HoldWrites(bool hold) { writesHeld_ = hold; }
    static bool WritesHeld() { return writesHeld_; }

private:
    static inline bool writesHeld_ = false;
};
