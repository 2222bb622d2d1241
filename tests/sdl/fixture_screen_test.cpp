#include <filesystem>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/resources.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/sdl/sdl_host.h"

namespace tv::sdl {
namespace {

// The fixture package's panel as the game would show it: drawn from its
// package file with SVG pictures, a bordered rounded frame, colour markup, an
// emoji and a list with more rows than fit.
class FixtureScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui::Root::reset();
        gui::Package::removeAllPackages();
        engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/resources");
        gui::Root::inst().setDefaultFont("W04");
    }
    void TearDown() override {
        gui::Root::reset();
        gui::Package::removeAllPackages();
        engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
    }
};

TEST_F(FixtureScreenTest, ThePanelDrawsAndItsListClipsItsRows) {
    gui::Package::addPackage("Main");
    gui::Component* view = gui::Package::createObjectChecked("Main", "panel_fixture");
    gui::Root::inst().addChild(view);
    auto* list = view->require<gui::List>("frame/list");
    for (int i = 0; i < 14; ++i) {
        gui::Node* row = list->addItemFromPool();
        row->asComponent()->require<gui::TextField>("label")->setText("第" + std::to_string(i + 1) +
                                                                      "行 木柴×3");
    }
    engine::AppLoop loop;
    SdlHost host(loop, HostOptions{.headless = true});
    host.step(0);
    auto file = std::filesystem::path(::testing::TempDir()) / "tolvane_fixture_panel.png";
    host.screenshot(file);
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_TRUE(shot);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    auto pixel = [&](int x, int y) {
        return static_cast<uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x];
    };
    auto whiteIn = [&](SDL_Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if ((pixel(x, y) & 0xffffff) > 0xe0e0e0 && ((pixel(x, y) >> 8) & 255) > 0xe0) ++n;
        return n;
    };
    // Rows inside the list's rectangle have white text; the list stops at
    // its bottom edge (y = 80 + 270 + 560 = 910), so nothing white spills below.
    EXPECT_GT(whiteIn(SDL_Rect{86, 352, 400, 40}), 100);
    EXPECT_EQ(whiteIn(SDL_Rect{70, 912, 500, 24}), 0);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace tv::sdl
