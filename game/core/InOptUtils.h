#pragma once

// The outgoing requests. The game keeps the shape of a client talking to a
// server, but each request runs its local handler (OutOptUtils) at once, in the
// same call.
class InOptUtils {
public:
    static void SendStart();          // load or create the player, open the main screen
    static void SendGetPlayerInfo();  // ready the hero in play, open the main screen
};
