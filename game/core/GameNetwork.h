#pragma once
#include <memory>
#include <string>

class Player;

// The process-wide state of the game: the one current player and the account
// and player ids. Static members only; it is never instantiated. The player is
// set once by the start request (new or loaded) and then stays the same object
// for the life of the process.
class GameNetwork {
public:
    static std::shared_ptr<::Player> Player;
    static std::string ClientGuId;  // the account id
    static std::string pid;         // the current player's id
    static bool IsConnected;        // nothing reads it
    static int fightStatus;         // 1 once the entry behaviour is enabled; nothing reads it
    static int btnFightStatus;      // neither set nor read

    // Back to the initial values, for tests.
    static void Reset();
};
