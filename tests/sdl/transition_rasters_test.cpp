// What an animated picture leaves in the raster cache's folder: the sizes it
// passes through on its way are drawn from memory, and only the size it comes
// to rest at is written, so the next start finds it and nothing else.
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/resources.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/transition.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_host.h"
#include "sdl/fixture_package.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

std::set<std::string> rastersIn(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored))
        if (entry.path().extension() == ".raster") names.insert(entry.path().filename().string());
    return names;
}

class TransitionRastersTest : public FixturePackageTest {
protected:
    TransitionRastersTest() : FixturePackageTest("tv_transition_rasters_") {}

    // A panel whose picture grows from `from` to `to` of its size over half
    // a second, drawn at 60 frames a second until it has stood still a while.
    // Gives the rasters the frames made.
    uint64_t play(float from, float to, int side) {
        auto* panel = new gui::Component();
        panel->setSize(640, 1136);
        auto* picture = new gui::Image();
        picture->setName("picture");
        picture->setImage("ember");
        picture->setSize(static_cast<float>(side), static_cast<float>(side));
        picture->setPosition(100, 200);
        panel->addChild(picture);
        gui::Root::inst().addChild(panel);
        gui::TransitionTrack grow;
        grow.target = "picture";
        grow.property = gui::TrackProperty::Scale;
        grow.keys = {{0, from, gui::Ease::Linear}, {0.5f, to, gui::Ease::BackOut}};
        panel->addTransition(std::make_unique<gui::Transition>(*panel, "open", std::vector{grow})).play();
        engine::AppLoop loop;
        SdlHost host(loop, HostOptions{.headless = true});
        for (int frame = 0; frame < 60; ++frame) {
            host.step(16'667);
            host.draw();
        }
        return host.textures().rasterisations();
    }

};

TEST_F(TransitionRastersTest, AnOpeningLeavesOnlyTheSizeItSettlesAt) {
    const uint64_t made = play(0.2f, 1.0f, 240);
    EXPECT_GT(made, 5u) << "the opening drew its picture at many sizes";
    const std::string ember = readArt(gui::Package::findImage("ember"));
    // Headless, the design's own pixels: the picture rests at 240x240.
    const auto names = rastersIn(dir / "rasters");
    EXPECT_EQ(names, std::set<std::string>{rasterCache()->fileFor(ember, 240, 240).filename().string()});
    EXPECT_EQ(rasterCache()->counts().rasterised - rasterCache()->counts().unkept, 1u);

    // The next start draws its rest from the file, making nothing.
    gui::Root::reset();
    setRasterCache(std::make_unique<RasterCache>(dir / "rasters"));
    auto* picture = new gui::Image();
    picture->setImage("ember");
    picture->setSize(240, 240);
    gui::Root::inst().addChild(picture);
    engine::AppLoop loop;
    SdlHost host(loop, HostOptions{.headless = true});
    host.step(0);
    host.draw();
    EXPECT_EQ(rasterCache()->counts().hits, 1u);
    EXPECT_EQ(rasterCache()->counts().rasterised, 0u);
}

// A pulse that stays within an eighth of the picture's own size (the camp's
// buttons breathe by 4 %) stretches the picture's raster, as it does its
// texts, instead of holding a texture for each step.
TEST_F(TransitionRastersTest, APulseWithinAnEighthSharesOneRaster) {
    EXPECT_LE(play(1.0f, 1.04f, 240), 2u) << "its own size and the one it is stretched from";
}

// A picture that stays scaled (an animation ending at half size) is never at
// its own scale: it is drawn, and nothing is written for it.
TEST_F(TransitionRastersTest, APictureThatStaysScaledWritesNothing) {
    play(1.0f, 0.5f, 240);
    EXPECT_TRUE(rastersIn(dir / "rasters").empty());
    EXPECT_GT(rasterCache()->counts().unkept, 0u);
}

}  // namespace
}  // namespace tv::sdl
