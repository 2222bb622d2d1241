// Frames painted the quick way (hidden things left out, opaque parts written
// without blending) are the frames painted the plain way. The real screens on
// the shipped tables and package, played as a player's taps play them: the
// camp with its pulsing buttons, the hotpot over it, the advertisement's
// video over the hotpot (counting down, then closed, so what it hid comes
// back), the board, a fight's playback (its flash fading) and an event list.
// The host paints each frame as the window would (only what changed, the
// quick way); beside it a renderer of its own paints the same tree whole, the
// plain way, every time: the two must agree to the last pixel.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "game/core/InOptUtils.h"
#include "game/player/CityFight.h"
#include "game/state/GameNetwork.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/CityPanel.h"
#include "game/ui/CreatePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/RongLianHuoGuoPanel.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/gui/button.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/sdk/video_overlay.h"
#include "platform/sdl/gui_renderer.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/texture_cache.h"
#include "same_pixels.h"
#include "support/shipped_game.h"

namespace tv::sdl {
namespace {

// The same tree painted the plain way into a surface of the host's size and format.
struct PlainPainter {
    SurfacePtr surface;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<GuiRenderer> painter;

    PlainPainter(int width, int height, uint32_t format) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
        renderer = SDL_CreateSoftwareRenderer(surface.get());
        textures = std::make_unique<TextureCache>(renderer, 2048, 256u << 20, format);
        painter = std::make_unique<GuiRenderer>(renderer, *textures, GuiRenderer::Painting::Plain);
    }
    ~PlainPainter() {
        painter.reset();
        textures.reset();
        SDL_DestroyRenderer(renderer);
    }
};

class QuickFrames : public ShippedGameTest {
protected:
    void SetUp() override {
        ShippedGameTest::SetUp();
        auto owned = std::make_unique<engine::VirtualClock>();
        clock = owned.get();
        engine::setClock(std::move(owned));
        host = std::make_unique<SdlHost>(loop, HostOptions{.headless = true});
        const Viewport& v = host->viewport();
        plain = std::make_unique<PlainPainter>(v.outputWidth, v.outputHeight,
                                               SDL_GetWindowPixelFormat(host->window()));
        GameNetwork::RegisterTick();
        InOptUtils::SendStart();
        // A new player starts on the story: skipped, it opens the camp.
        tap(PanelManager::Get<CreatePanel>()->view->require<gui::Node>("n9"));
    }
    void TearDown() override {
        plain.reset();
        host.reset();
        engine::setClock(nullptr);
        ShippedGameTest::TearDown();
    }

    bool tap(gui::Node* node) { return gui::Root::inst().click(node); }

    // `seconds` of frames at 60 a second; every fourth one, and the last, is
    // painted both ways and compared.
    void play(const std::string& what, double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 1; i <= frames; ++i) {
            clock->advance(16'667);
            host->step(16'667);
            if (i % 4 == 0 || i == frames) compare(what + ", frame " + std::to_string(i), true);
        }
        compare(what + ", repainted whole", false);
    }
    void compare(const std::string& what, bool partial) {
        if (mismatches > 3) return;  // one fault shows in every frame after it
        host->draw(partial);
        SurfacePtr got = readRendererPixels(host->renderer());
        plain->painter->draw(gui::Root::inst(), host->viewport());
        SurfacePtr want = readRendererPixels(plain->renderer);
        ++compared;
        if (samePixels(got.get(), want.get())) return;
        ++mismatches;
        ADD_FAILURE() << what << ": the frame differs from the one painted the plain way";
    }

    // The first cell of the board's level holding a monster (or an event).
    gui::Button* cellOf(bool monster) {
        for (gui::Button* cell : PopupPanelManager::Get<CityFightPanel>()->mCom) {
            if (!cell->visible()) continue;
            const auto* data = std::any_cast<std::vector<std::any>>(&cell->userData());
            if (!data || data->empty()) continue;
            if (monster == (std::any_cast<std::shared_ptr<Monster>>(&data->at(0)) != nullptr)) return cell;
        }
        return nullptr;
    }

    engine::VirtualClock* clock = nullptr;
    engine::AppLoop loop;
    std::unique_ptr<SdlHost> host;
    std::unique_ptr<PlainPainter> plain;
    int compared = 0;
    int mismatches = 0;
};

TEST_F(QuickFrames, EveryScreenPaintsAsThePlainWay) {
    MainPanel* camp = PanelManager::Get<MainPanel>();
    ASSERT_NE(camp, nullptr);
    play("the camp", 1);

    ASSERT_TRUE(tap(camp->btnHuoGuo));
    auto* hotpot = PopupPanelManager::Get<RongLianHuoGuoPanel>();
    play("the hotpot over the camp", 0.6);

    sdk::VideoEvents video;
    video.title = "篝火生存";
    video.seconds = 2;
    video.skipAfter = 1;
    sdk::openVideoOverlay(std::move(video));
    play("the video over the hotpot", 2.5);
    // The video's opaque backdrop hides the whole screen beneath it.
    EXPECT_TRUE(host->guiRenderer().hidden(*hotpot->view));
    EXPECT_TRUE(host->guiRenderer().hidden(*camp->view));
    ASSERT_TRUE(tap(sdk::videoOverlayNode()->asComponent()->require<gui::Node>("close")));
    play("the hotpot after the video", 0.5);
    EXPECT_FALSE(host->guiRenderer().hidden(*hotpot->view));

    hotpot->Close();
    play("the camp again", 0.5);

    ASSERT_TRUE(tap(camp->btnCity));
    ASSERT_TRUE(
        tap(PopupPanelManager::Get<CityPanel>()->lsItems->getChildAt(0)->asComponent()->require<gui::Node>(
            "n7")));
    play("the board", 1);
    // The board's window hides the camp's pulsing buttons (its background
    // shows, dimmed, round the window).
    EXPECT_TRUE(host->guiRenderer().hidden(*camp->btnCity));
    EXPECT_TRUE(host->guiRenderer().hidden(*camp->btnHuoGuo));

    gui::Button* monster = cellOf(true);
    ASSERT_NE(monster, nullptr);
    ASSERT_TRUE(tap(monster));
    play("a fight's playback", 1.5);

    gui::Button* event = cellOf(false);
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(tap(event));
    play("the event list over the board", 0.8);

    EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace tv::sdl
