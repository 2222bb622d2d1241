#pragma once
// The ad controller on the shipped package, the advertising stand-in and an
// engine loop of its own, driven frame by frame: a player with a little
// firewood as the current one, the hotpot ready to open, and helpers that run
// frames (the loop's posted work, then the toolkit's timers, where the video's
// countdown runs).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/scene/GGMode.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RongLianHuoGuoPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/node_path.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/sdk/ads.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

class GGModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        tv::sdk::resetAds();
        tv::sdk::adSettings() = {};
        GGMode::ResetClassValues();
        tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
        tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
        player = &PlayerBuilder("p1", 0, "守火人").makeCurrent();
        player->baseInfo.Gold = 5;
        auto virtualClock = std::make_unique<tv::engine::VirtualClock>();
        clock = virtualClock.get();
        tv::engine::setClock(std::move(virtualClock));
        mode = std::make_unique<GGMode>();
    }
    void TearDown() override {
        tv::sdk::resetAds();
        mode.reset();
        tv::sdk::adSettings() = {};
        GGMode::ResetClassValues();
        ResetScreens();
        MsgListenerMgr::Reset();
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
    }

    // Wakes and starts the controller as the scene would, and lets the SDK's
    // initialisation answer.
    void startMode() {
        mode->onEnable();
        mode->start();
        frames(1);
    }
    // n frames of 1/60 s; the stand-in's worker finishes its queue first, so
    // what it posted runs in the frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            tv::sdk::waitForAdWorker();
            loop.frame();
            clock->advance(kFrameMicros);
            tv::gui::Root::inst().advance(kFrameMicros);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60)); }

    RongLianHuoGuoPanel* openPot() { return PopupPanelManager::Open<RongLianHuoGuoPanel>({}); }
    bool pressAdButton() { return tv::gui::Root::inst().click(PopupPanelManager::Get<RongLianHuoGuoPanel>()->ggBtn); }
    tv::gui::Node* overlayNode(const char* path) {
        auto walk = tv::gui::walkPath(tv::gui::Root::inst(), path);
        return walk.reached() ? walk.node : nullptr;
    }
    bool clickOverlay(const char* path) {
        auto* node = overlayNode(path);
        return node && tv::gui::Root::inst().click(node);
    }
    // Notices on screen now (alive and not back in the pool).
    size_t noticesShowing() const { return TextPanelMgr::LiveCount() - TextPanelMgr::panels.size(); }

    static constexpr int64_t kFrameMicros = 1'000'000 / 60;
    TestTables tables;
    tv::engine::AppLoop loop;
    tv::engine::VirtualClock* clock = nullptr;
    Player* player = nullptr;
    std::unique_ptr<GGMode> mode;
};
