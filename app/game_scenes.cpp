#include "app/game_scenes.h"

#include "game/ads/GGMode.h"
#include "game/core/SingleDemo.h"
#include "game/core/TolvaneMain.h"
#include "game/ui/AdTestCanvas.h"

namespace tv::app {

void registerGameScenes(engine::AppLoop& loop, bool adTestCanvas) {
    loop.registerScene(kStartScene, [] {
        auto scene = std::make_unique<engine::Scene>(kStartScene);
        scene->addBehaviour<SingleDemo>();
        return scene;
    });
    loop.registerScene(kGameScene, [adTestCanvas] {
        auto scene = std::make_unique<engine::Scene>(kGameScene);
        scene->addBehaviour<TolvaneMain>();
        GGMode& ads = scene->addBehaviour<GGMode>();
        // After the controller, so it is started when the canvas hands it the status label.
        if (adTestCanvas) scene->addBehaviour<AdTestCanvas>(ads);
        return scene;
    });
}

}  // namespace tv::app
