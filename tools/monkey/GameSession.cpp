/*
 * Starts and ends the real game within one process, so it can be restarted many times.
 * SetUpProcess comes first and fixes what outlives a session; each GameSession then builds loop,
 * host and console, and its destructor also clears the game's static state.
 */
#include "tools/monkey/GameSession.h"

#include "app/game_scenes.h"
#include "game/data/TolvaneTables.h"
#include "game/scene/TolvaneMain.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/dates.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "support/screens_reset.h"

namespace tv::monkey {

engine::VirtualClock& SetUpProcess(uint64_t seed, const std::string& date) {
    engine::seedRandom(seed);
    engine::fixDate(date);
    engine::setPrefs(engine::PrefsStore::openInMemory());
    auto clock = std::make_unique<engine::VirtualClock>();
    // Moving the unique_ptr leaves the clock object in place, so this reference stays valid.
    engine::VirtualClock& held = *clock;
    engine::setClock(std::move(clock));
    return held;
}

GameSession::GameSession(engine::VirtualClock& clock, std::ostream& out, std::ostream& err) {
    loop_ = std::make_unique<engine::AppLoop>();
    TolvaneMain::LoginFirst = false;
    app::registerGameScenes(*loop_);
    host_ = std::make_unique<sdl::SdlHost>(*loop_, sdl::HostOptions{.headless = true});
    loop_->loadScene(app::kStartScene);
    console_ = std::make_unique<app::Console>(*host_, *loop_, clock, out, err);
    console_->runStartup();
}

GameSession::~GameSession() {
    // The loop shuts down while console and host still exist; they go first afterwards because
    // they were built on the loop.
    loop_->quit();
    loop_->shutdown();
    console_.reset();
    host_.reset();
    loop_.reset();
    ResetScreens();
    MsgListenerMgr::Reset();
    ClearStaticTables();
    GameNetwork::Reset();
    engine::clearLifecycleListeners();
}

void GameSession::run(const std::string& line) {
    if (auto command = app::parseConsoleLine(line, 1)) console_->execute(*command);
}

}  // namespace tv::monkey
