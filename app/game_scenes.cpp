#include "app/game_scenes.h"

#include "game/scene/AdTestCanvas.h"
#include "game/scene/GGMode.h"
#include "game/scene/SingleDemo.h"
#include "game/scene/TolvaneMain.h"
#include "game/ui/GuidePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/engine/behaviour.h"

namespace tv::app {

namespace {

// Opens the beginner's guide once, on the first frame the main screen is up
// (the start request opens it after the player is ready).
class GuideOpener : public engine::Behaviour {
public:
    GuideOpener() : Behaviour("GuideOpener") {}
    void update() override {
        if (done_) return;
        auto* main = PanelManager::Find(PanelClassName<MainPanel>());
        if (!main || !main->IsVisible || PanelManager::currShowPanel != main) return;
        done_ = true;
        PopupPanelManager::Open<GuidePanel>();
    }

private:
    bool done_ = false;
};

}  // namespace

void registerGameScenes(engine::AppLoop& loop, bool adTestCanvas, bool openGuide) {
    loop.registerScene(kStartScene, [] {
        auto scene = std::make_unique<engine::Scene>(kStartScene);
        scene->addBehaviour<SingleDemo>();
        return scene;
    });
    loop.registerScene(kGameScene, [adTestCanvas, openGuide] {
        auto scene = std::make_unique<engine::Scene>(kGameScene);
        scene->addBehaviour<TolvaneMain>();
        GGMode& ads = scene->addBehaviour<GGMode>();
        // After the controller, so it is started when the canvas hands it the status label.
        if (adTestCanvas) scene->addBehaviour<AdTestCanvas>(ads);
        if (openGuide) scene->addBehaviour<GuideOpener>();
        return scene;
    });
}

bool startupSettled(const engine::AppLoop& loop) {
    return loop.scene() && loop.scene()->name() == kGameScene && !loop.hasPendingWork();
}

}  // namespace tv::app
