#pragma once
#include "game/data/TolvaneTables.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/sdk/verification.h"
#include "support/screens_reset.h"

// Where a test of the real start-up begins: no lifecycle listener, an empty
// in-memory store, no screen, no table, no player and the verification
// stand-in at its defaults, as a fresh process has them.
inline void ResetStartUp() {
    tv::engine::clearLifecycleListeners();
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    ResetScreens();
    ClearStaticTables();
    GameNetwork::Reset();
    tv::sdk::verificationSettings() = {};
}
