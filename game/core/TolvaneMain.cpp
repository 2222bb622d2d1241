#include "game/core/TolvaneMain.h"

#include "game/ads/GGUtils.h"
#include "game/core/GameNetwork.h"
#include "game/core/InOptUtils.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/log.h"
#include "platform/gui/root.h"

namespace {

// The ad bridge's Receive arrives with the advertising road; until then the
// text is logged so a result is never dropped silently.
template <typename Bridge = GGUtils>
void handToAdBridge(const std::string& text) {
    if constexpr (requires { Bridge::Receive(text); }) {
        Bridge::Receive(text);
    } else {
        tv::engine::logf("ad result received, no ad bridge to take it yet: {}", text);
    }
}

}  // namespace

TolvaneMain::TolvaneMain() : Behaviour("TolvaneMain") {
    exposeMethod("ggReceive", [this](const std::string& text) { ggReceive(text); });
}

void TolvaneMain::onEnable() {
    GameNetwork::fightStatus = 1;
    GameNetwork::RegisterTick();
}

void TolvaneMain::start() {
    auto& root = tv::gui::Root::inst();
    root.setContentScaleFactor(ManualWidth, ManualHeight, tv::gui::ScreenMatch::MatchWidthOrHeight);
    root.setDefaultFont(DefaultFont);
    LoadStaticData();
    GameNetwork::ClientGuId = "1";
    GameNetwork::IsConnected = true;
    InOptUtils::SendStart();
}

void TolvaneMain::ggReceive(const std::string& text) {
    handToAdBridge(text);
}

void TolvaneMain::LoadStaticData() {
    LoadStaticTables();
}
