/*
 * Passes each request on as a plain call, so an exception from the handler reaches the sender.
 */
#include "game/core/InOptUtils.h"

#include "game/core/OutOptUtils.h"

void InOptUtils::SendStart() {
    OutOptUtils::HandleGameStart();
}

void InOptUtils::SendGetPlayerInfo() {
    OutOptUtils::HandleGetPlayer();
}
