// A screen covered by an opaque one (the board, a popup's solid window over
// the camp) gives up the textures of its pictures, and has them back from the
// raster cache the frame it shows again, that frame whole; a screen only
// dimmed keeps them, and what an opaque window covers in part still shows
// around it.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/resources.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_host.h"
#include "sdl/fixture_package.h"
#include "sdl/same_pixels.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

constexpr size_t kScreenBytes = 640u * 1136u * 4u;

class CoveredScreenTest : public FixturePackageTest {
protected:
    CoveredScreenTest() : FixturePackageTest("tv_covered_screen_") {}
    void SetUp() override {
        FixturePackageTest::SetUp();
        host = std::make_unique<SdlHost>(loop, HostOptions{.headless = true});
        camp = screen();
        picture(*camp, "backdrop", 0, 0, 640, 1136);
        picture(*camp, "ember", 100, 200, 160, 160);
        picture(*camp, "ember", 420, 900, 90, 90);
        gui::Root::inst().addChild(camp);
    }
    void TearDown() override {
        host.reset();
        FixturePackageTest::TearDown();
    }

    static gui::Component* screen() {
        auto* c = new gui::Component();
        c->setSize(640, 1136);
        return c;
    }
    static void picture(gui::Component& parent, const char* image, float x, float y, float w, float h) {
        auto* p = new gui::Image();
        p->setImage(image);
        p->setPosition(x, y);
        p->setSize(w, h);
        parent.addChild(p);
    }
    // A popup over the whole screen: a veil of `veilAlpha` and a solid
    // window of w x h at (x, y), with a picture of its own.
    static gui::Component* popup(uint8_t veilAlpha, float x, float y, float w, float h) {
        gui::Component* view = screen();
        view->setFill(gui::Color{0, 0, 0, veilAlpha});
        auto* window = new gui::Component();
        window->setPosition(x, y);
        window->setSize(w, h);
        window->setFill(gui::Color{52, 40, 30, 255});
        view->addChild(window);
        picture(*view, "ember", x + 20, y + 20, 64, 64);
        return view;
    }

    // One frame as the window draws it: only what changed repainted.
    SurfacePtr frame() {
        host->step(16'667);
        host->draw(true);
        return readRendererPixels(host->renderer());
    }
    uint64_t hits() const { return rasterCache()->counts().hits; }

    engine::AppLoop loop;
    std::unique_ptr<SdlHost> host;
    gui::Component* camp = nullptr;
};

TEST_F(CoveredScreenTest, ACoveredScreenGivesUpItsPicturesAndShowsThemAgainWhole) {
    const SurfacePtr before = frame();
    ASSERT_GE(host->textures().bytes(), kScreenBytes) << "the backdrop is held while it shows";

    gui::Component* board = popup(255, 0, 0, 640, 1136);
    gui::Root::inst().addChild(board);
    frame();
    EXPECT_TRUE(host->guiRenderer().hidden(*camp));
    // Only the board's own picture is left (its window is a plain fill).
    EXPECT_LT(host->textures().bytes(), kScreenBytes / 8) << host->textures().size() << " textures";
    frame();
    EXPECT_LT(host->textures().bytes(), kScreenBytes / 8) << "a covered screen asks for nothing back";

    const uint64_t readBefore = hits();
    gui::Root::inst().removeChild(board);
    delete board;
    const SurfacePtr after = frame();
    EXPECT_TRUE(samePixels(before.get(), after.get())) << "the first frame after the board closes is whole";
    EXPECT_EQ(hits() - readBefore, 3u) << "the backdrop and both embers, read back from the raster cache";
}

TEST_F(CoveredScreenTest, ADimmedScreenKeepsItsPictures) {
    frame();
    const size_t held = host->textures().bytes();
    gui::Component* settings = popup(140, 120, 300, 400, 500);
    gui::Root::inst().addChild(settings);
    frame();
    EXPECT_FALSE(host->guiRenderer().hidden(*camp));
    EXPECT_GE(host->textures().bytes(), held) << "everything the camp shows is still drawn";
    const uint64_t readBefore = hits();
    gui::Root::inst().removeChild(settings);
    delete settings;
    frame();
    EXPECT_EQ(hits(), readBefore) << "nothing had gone, so nothing is read back";
}

// Around a solid window the screen beneath shows as it did: an ember under
// the window's edge is cut by it, not left out, and the window's inside is
// its own fill.
TEST_F(CoveredScreenTest, AWindowCoversOnlyWhatLiesWhollyUnderIt) {
    const SurfacePtr camped = frame();
    const SDL_Rect window{150, 250, 300, 500};  // over the large ember's right part
    gui::Root::inst().addChild(popup(0, window.x, window.y, window.w, window.h));
    const SurfacePtr covered = frame();
    ASSERT_TRUE(covered && camped);
    int outsideDiffers = 0, insideWrong = 0;
    const uint32_t fill = SDL_MapRGB(covered->format, 52, 40, 30);
    for (int y = 0; y < covered->h; ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(camped->pixels) + y * camped->pitch);
        const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(covered->pixels) + y * covered->pitch);
        for (int x = 0; x < covered->w; ++x) {
            const SDL_Point p{x, y};
            const SDL_Rect ember{window.x + 20, window.y + 20, 64, 64};
            if (SDL_PointInRect(&p, &ember)) continue;
            if (SDL_PointInRect(&p, &window))
                insideWrong += (b[x] & 0xffffff) != (fill & 0xffffff);
            else
                outsideDiffers += a[x] != b[x];
        }
    }
    EXPECT_EQ(outsideDiffers, 0);
    EXPECT_EQ(insideWrong, 0);
}

}  // namespace
}  // namespace tv::sdl
