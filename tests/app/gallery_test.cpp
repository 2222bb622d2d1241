// The designer's gallery: one picture per component of the shipped package,
// each the size of the component (with a margin when it is smaller than the
// screen), and the popups drawn over the home screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include "app/gallery.h"
#include "platform/engine/resources.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int w = 0, h = 0;
    Uint32 corner = 0;
};

Picture readPng(const fs::path& file) {
    Picture p;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    p.w = rgba->w;
    p.h = rgba->h;
    p.corner = static_cast<Uint32*>(rgba->pixels)[2 * rgba->pitch / 4 + 2];
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    return p;
}

}  // namespace

TEST(Gallery, WritesOnePicturePerComponentOfTheShippedPackage) {
    tv::gui::Root::reset();
    tv::gui::Package::removeAllPackages();
    tv::engine::setResourceRoot(std::string(TV_SOURCE_DIR) + "/resources");
    tv::gui::Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
    const fs::path dir = fs::temp_directory_path() / ("tolvane_gallery_" + std::to_string(::getpid()));
    fs::remove_all(dir);

    ASSERT_EQ(tv::app::runGallery(dir), 0);

    tv::gui::Package& pkg = tv::gui::Package::addPackage("Main");
    size_t files = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    const char* videoShots[] = {"advideo-start", "advideo-mid", "advideo-end"};
    EXPECT_EQ(files, pkg.componentNames().size() + std::size(videoShots));
    for (const std::string& name : pkg.componentNames()) {
        Picture p = readPng(dir / (name + ".png"));
        tv::gui::Component* c = pkg.create(name);
        ASSERT_NE(c, nullptr) << name;
        if (c->width() >= 640) {
            EXPECT_EQ(p.w, 640) << name;
            EXPECT_EQ(p.h, 1136) << name;
        } else {
            EXPECT_GT(p.w, c->width()) << name;
        }
        c->release();
    }
    // a popup is drawn over the camp, not over black: its dimmed corner is not empty
    Picture home = readPng(dir / "panel_home.png");
    Picture popup = readPng(dir / "panel_sign_1.png");
    EXPECT_NE(popup.corner & 0x00ffffffu, 0u);
    EXPECT_NE(popup.corner, home.corner) << "the backdrop does not dim the camp";
    // the advertisement video covers the whole screen: the camp does not show through
    for (const char* shot : videoShots) {
        Picture v = readPng(dir / (std::string(shot) + ".png"));
        EXPECT_EQ(v.w, 640) << shot;
        EXPECT_EQ(v.h, 1136) << shot;
        EXPECT_NE(v.corner, home.corner) << shot;
        EXPECT_NE(v.corner, popup.corner) << shot;
    }

    fs::remove_all(dir);
    tv::gui::Root::reset();
    tv::gui::Package::removeAllPackages();
}
