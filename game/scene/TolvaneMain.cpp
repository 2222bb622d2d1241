#include "game/scene/TolvaneMain.h"

#include "game/ads/GGUtils.h"
#include "game/core/InOptUtils.h"
#include "game/data/TolvaneTables.h"
#include "game/state/GameNetwork.h"
#include "game/ui/LoginPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/RegisterScreens.h"
#include "platform/engine/log.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"

TolvaneMain::TolvaneMain() : Behaviour("TolvaneMain") {
    exposeMethod("ggReceive", [this](const std::string& text) { ggReceive(text); });
}

void TolvaneMain::onEnable() {
    GameNetwork::fightStatus = 1;
    GameNetwork::RegisterTick();
    RegisterScreenHooks();
}

void TolvaneMain::start() {
    // An error anywhere below leaves saves held for the rest of the process:
    // the tick and quitting then never write a half-loaded game over the save.
    GameNetwork::StartUpBegins();
    auto& root = tv::gui::Root::inst();
    root.setContentScaleFactor(ManualWidth, ManualHeight, tv::gui::ScreenMatch::MatchWidthOrHeight);
    root.setDefaultFont(DefaultFont);
    // The screens' package needs no table: it is listed while the tables may
    // still be on their way in (LoadStaticData waits for them). A package
    // that cannot be listed is reported where the first screen needs it,
    // after the tables, as it always was.
    try {
        tv::gui::Package::addPackage(ScreensPackage);
    } catch (const tv::gui::PackageError&) {
    }
    LoadStaticData();
    GameNetwork::ClientGuId = "1";
    GameNetwork::IsConnected = true;
    if (LoginFirst)
        PanelManager::Open<LoginPanel>({});
    else
        InOptUtils::SendStart();
    GameNetwork::StartUpFinished();
}

void TolvaneMain::ggReceive(const std::string& text) {
    GGUtils::Receive(text);
}

void TolvaneMain::LoadStaticData() {
    // The app begins the load while SDL sets up; this is where it is needed.
    FinishLoadStaticTables();
}
