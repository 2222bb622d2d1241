#include "game/state/GameNetwork.h"

// The state itself; the tick's save and the reset that undoes the tick live
// with the requests they call (game/core/GameNetworkSave.cpp), the tick's
// timer with the scene (game/scene/GameNetworkTick.cpp).
std::shared_ptr<::Player> GameNetwork::Player;
std::string GameNetwork::ClientGuId;
std::string GameNetwork::pid;
bool GameNetwork::IsConnected = false;
int GameNetwork::fightStatus = 0;
int GameNetwork::btnFightStatus = 0;

void GameNetwork::StartUpBegins() {
    savesHeld_ = true;
}

void GameNetwork::StartUpFinished() {
    savesHeld_ = false;
}
