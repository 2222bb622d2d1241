#pragma once
#include <gtest/gtest.h>

#include "game/data/TolvaneTables.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "support/screens_reset.h"

// The whole game as it ships (the tables, the package "Main"), on a fresh
// in-memory store and a seeded random generator, with nothing started yet:
// the fixture of the tests that play through the real screens. Everything is
// undone at the end, so the next test starts with no screen and no player.
class ShippedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameNetwork::Reset();
        ResetScreensOverShippedPackage();
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        tv::engine::seedRandom(12);
        LoadStaticTables();
        GameNetwork::ClientGuId = "1";
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        GameNetwork::Reset();
        ClearStaticTables();
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    }
};
