#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>

class Player;

// The process-wide state of the game: the one current player and the account
// and player ids, and the game's one periodic job. Static members only; it is
// never instantiated. The player is set once by the start request (new or
// loaded) and then stays the same object for the life of the process.
//
// The job is a 20-second frame timer of the UI toolkit, registered once by
// RegisterTick() (the entry behaviour's enable step calls it, before the
// start-up sequence): each tick grants the idle resources and then saves the
// whole player. The same save runs when the application goes to the background
// or quits, so closing the game loses nothing.
class GameNetwork {
public:
    static constexpr double TickSeconds = 20.0;

    static std::shared_ptr<::Player> Player;
    static std::string ClientGuId;  // the account id
    static std::string pid;         // the current player's id
    static bool IsConnected;        // nothing reads it
    static int fightStatus;         // 1 once the entry behaviour is enabled; nothing reads it
    static int btnFightStatus;      // neither set nor read

    // Registers the tick and the save on background and quit; later calls do
    // nothing. It is the one part that needs the toolkit's timers, so it is
    // built with the scene layer (GameNetworkTick.cpp), not with the rules.
    static void RegisterTick();
    // The tick: grant, then save; nothing at all while there is no player. A
    // failing grant (a broken screen listening to its messages, a bad resource
    // row) is logged and the save still runs.
    static void OnDongFu(const std::any& object);
    // The tick's save on its own: the whole player in one transaction, with
    // the date's daily backup when it is the first save of the date
    // (SaveBackups). Nothing while saves are held (below).
    static void SaveNow();

    // Saves are held from the moment a start-up begins until it has finished,
    // and for good when it fails: the tables may then be partial (an empty
    // item table would save a player without his items) and a player in
    // memory may be half-made, and a save would write either over the stored
    // one. The entry behaviour's start-up calls these; a rule or test that
    // never starts the game saves as usual.
    static void StartUpBegins();
    static void StartUpFinished();
    static bool SavesHeld() { return savesHeld_; }

    // Back to the initial values, the tick and the lifecycle listener removed,
    // for tests.
    static void Reset();
    // Whether the 20-second tick is registered (once a start-up registered it).
    static bool TickRegistered() { return static_cast<bool>(unregisterTick_); }

private:
    // Undoes RegisterTick; empty while no tick is registered.
    static inline std::function<void()> unregisterTick_;
    static inline bool savesHeld_ = false;
};
