#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/adventure/LastFight.h"
#include "game/data/TolvaneRecords.h"
#include "game/player/PlayStats.h"

struct FightReport;
class Hero;
class Player;

// One exit button a level shows: the button's name ("mup", "mdown", "mleft" or
// "mright") and the target level number as the table writes it (the board puts
// it in the button's user data).
struct CityExit {
    std::string direction;
    std::string target;
};

// What a tap on an exit did. When the target level is not open, `moved` is
// false, nothing changed and `notice` holds the floating notice to show.
struct MoveResult {
    bool moved = false;
    std::string notice;
};

// A clear the visit just made, for the summary over the city list: the city,
// the fights and time it took since it was last cleared (PlayStats), and
// whether it is the table's last city (the one whose clear ends the road).
struct CityClear {
    const TolvaneCity* city = nullptr;
    PlayStats::City took;
    bool lastCity = false;
};

// The state of one visit to a city, as the adventure board holds it, and the
// rules that change it: entering, building a level, moving through an exit and
// counting a resolved cell. Nothing here touches a screen: the board shows what
// these return, and opens the city list and closes itself when CountResolvedCell
// says the city is cleared.
struct CityRun {
    // The exit buttons' names; an exit entry with any other word shows no button.
    static constexpr std::array<std::string_view, 4> ExitWords{"mup", "mdown", "mleft", "mright"};

    const TolvaneCity* tolvaneCity = nullptr;
    int32_t cityNum = 0;    // the city's number of levels; the last level has this number
    int32_t currNum = 1;    // the level the hero stands on
    int32_t currNumOK = 0;  // cells counted since the counter was last reset
    int32_t currCount = 0;  // cells of the current level
    int32_t mapNum = 0;     // the current level's map picture, 0 to 9
    std::shared_ptr<::Hero> hero;  // the player's hero in play; null when the player has none
    std::optional<CityClear> lastClear;  // set by the counted cell that cleared the city
    int64_t markMicros = 0;              // the engine clock when the visit's time was last counted
    // The visit's newest fight, set by whoever fights on this run (the board),
    // none until the first fight of the visit. Enter clears it.
    std::optional<LastFight> lastFight;

    // Starts a visit: the city and its number of levels, level 1 (whatever levels
    // are already open) and the counter at 0. The hero is the player's hero whose
    // id is baseInfo.heroId, recomputed (AttributeUpdate) against the player;
    // null when the player holds no such hero. Builds no level: call BuildLevel.
    // The player's statistics remember level 1 of this city as where they stand.
    void Enter(Player& player, const TolvaneCity* city, int32_t levels);

    // The row of the current level, (city, currNum); null when there is none.
    const TolvaneCityLv* CurrentLevel() const;
    // Takes the current level's map number and cell count (a + b + c + d of
    // eventCount) and returns its row. When the level has no row, nothing changes
    // (the board keeps what it shows) and null is returned.
    const TolvaneCityLv* BuildLevel();

    // The exit buttons a level shows, in the order their words first appear in
    // mapBtn; a later entry for the same word overwrites the earlier target.
    // Entries with other words are left out. "0" or "" gives none.
    static std::vector<CityExit> Exits(const TolvaneCityLv& level);

    // The move rule. When `target` is open for this city in the player's
    // FightMapCityMemory, the hero stands on it (currNum = target; currNumOK is
    // kept) and the caller builds it (BuildLevel); otherwise nothing changes and
    // the notice names the current map: "<city>(<map>)您还没有挑战通过！！".
    // A move is remembered in the player's statistics as where they stand.
    MoveResult Move(Player& player, int32_t target);
    // The same with the target as the exit's user data holds it (decimal text;
    // a text that is not a number is a table error, tv::engine::DataError).
    MoveResult Move(Player& player, std::string_view target);

    // "<city name>(<map name of mapNum>)": the board's title.
    std::string Title() const;
    // Where the hero stands, for a label beside the title: the level row's own
    // name and "第<currNum>/<cityNum>层" ("营地外围·第1层　第1/71层"); the counter
    // alone when the level has no row or no name.
    std::string PlaceText() const;
    // "欢迎来到<city name>!!!": the message line when the board opens.
    std::string WelcomeText() const;
    // "<city name>(<map name of mapNum>)您还没有挑战通过！！".
    std::string ClosedExitNotice() const;

    // Counts one cell. When the count reaches the level's cells, the levels its
    // exits lead to are opened for `player` and the counter starts again. On the
    // city's last level every counted cell clears the city (adding it to the
    // player's cleared cities once); the return value is then true.
    // A clear is counted in the player's statistics and kept in lastClear; every
    // counted cell adds the time since the last count to the city's time.
    bool CountResolvedCell(Player& player);
    // The same for the current player; throws std::logic_error when there is none.
    bool CountResolvedCell();

    // A fight the rule settled on this visit, counted in the player's
    // statistics as the board reads it: won when the hero still stands
    // (HeroWon, or the rare Undecided end). Changes nothing of the fight.
    void CountFight(Player& player, const FightReport& report);

private:
    void countTime(Player& player);
};
