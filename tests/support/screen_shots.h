#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_image.h>

#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/sdl/sdl_host.h"
#include "support/screens_reset.h"

// Where a screen test writes its pictures: $TOLVANE_SCREENSHOT_DIR, or a
// folder of the test's own under the system's temporary folder.
inline std::filesystem::path ScreenshotDir(const std::string& fallback) {
    const char* env = std::getenv("TOLVANE_SCREENSHOT_DIR");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / fallback;
    std::filesystem::create_directories(dir);
    return dir;
}

// The shipped tables and package drawn by a headless host, for a player of
// hero 101 with more firewood than any screen can show: the fixture of the
// tests that photograph screens filled with their longest real texts.
class ShippedScreenShots : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreens();
        tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
        tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
        tv::gui::Root::inst().setDefaultFont("W04");
        tv::engine::seedRandom(3);
        LoadStaticTables();
        player = std::make_shared<Player>("1", 0, "守火人");
        player->baseInfo.heroId = 101;
        player->baseInfo.Gold = 9876543210;
        player->fightHeroMemory.Add(std::make_shared<Hero>(std::vector<std::string>{"101", "101"}, *player));
        GameNetwork::Player = player;
    }
    void TearDown() override {
        host.reset();
        ResetScreens();
        GameNetwork::Player.reset();
        ClearStaticTables();
    }
    // `seconds` of frames first, so a notice that floats in has arrived; the
    // picture is the design's size.
    void draw(const std::filesystem::path& file, double seconds = 0) {
        if (!host) host = std::make_unique<tv::sdl::SdlHost>(loop, tv::sdl::HostOptions{.headless = true});
        host->step(0);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            host->step(16'667);
        host->draw();
        host->screenshot(file);
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr) << file;
        EXPECT_EQ(s->w, 640);
        EXPECT_EQ(s->h, 1136);
        SDL_FreeSurface(s);
    }

    std::shared_ptr<Player> player;
    tv::engine::AppLoop loop;
    std::unique_ptr<tv::sdl::SdlHost> host;
};
