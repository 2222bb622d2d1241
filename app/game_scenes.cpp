#include "app/game_scenes.h"

#include "game/ads/GGMode.h"
#include "game/core/SingleDemo.h"
#include "game/core/TolvaneMain.h"

namespace tv::app {

void registerGameScenes(engine::AppLoop& loop) {
    loop.registerScene(kStartScene, [] {
        auto scene = std::make_unique<engine::Scene>(kStartScene);
        scene->addBehaviour<SingleDemo>();
        return scene;
    });
    loop.registerScene(kGameScene, [] {
        auto scene = std::make_unique<engine::Scene>(kGameScene);
        scene->addBehaviour<TolvaneMain>();
        scene->addBehaviour<GGMode>();
        return scene;
    });
}

}  // namespace tv::app
