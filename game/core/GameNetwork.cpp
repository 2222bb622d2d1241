#include "game/core/GameNetwork.h"

std::shared_ptr<::Player> GameNetwork::Player;
std::string GameNetwork::ClientGuId;
std::string GameNetwork::pid;
bool GameNetwork::IsConnected = false;
int GameNetwork::fightStatus = 0;
int GameNetwork::btnFightStatus = 0;

void GameNetwork::Reset() {
    Player.reset();
    ClientGuId.clear();
    pid.clear();
    IsConnected = false;
    fightStatus = 0;
    btnFightStatus = 0;
}
