#include "app/gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include <SDL2/SDL.h>

#include "platform/engine/clock.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/sdl/gui_renderer.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/viewport.h"
#include "platform/sdk/video_overlay.h"

namespace tv::app {
namespace {

constexpr int kMargin = 16;  // around a component smaller than the screen
constexpr int kSampleItems = 3;
constexpr const char* kHomeScreen = "panel_home";

// A component whose children are all hidden pictures: one picture per icon,
// of which a screen shows one at a time.
bool isIconSet(const gui::Component& c) {
    if (c.numChildren() == 0) return false;
    return std::all_of(c.children().begin(), c.children().end(),
                       [](const gui::Node* n) { return n->asImage() && !n->visible(); });
}

// Lays an icon set out as a sheet, square cells in rows, and grows it to hold them.
void spreadIconSet(gui::Component& set) {
    const int count = set.numChildren();
    const float cell = set.width();
    const int cols = std::max(1, std::min(count, int(600 / (cell + 4))));
    const int rows = (count + cols - 1) / cols;
    for (int i = 0; i < count; ++i) {
        gui::Node* n = set.getChildAt(i);
        n->setPosition((i % cols) * (cell + 4), (i / cols) * (cell + 4));
        n->setVisible(true);
    }
    set.setSize(cols * (cell + 4) - 4, rows * (cell + 4) - 4);
}

// Fills what a screen fills at run time, so the picture shows the design in use:
// the icon sets inside show one icon each (a different one per set), and lists
// get a few of their default items.
void fillStandIns(gui::Component& c, int& iconCounter) {
    for (gui::Node* child : std::vector<gui::Node*>(c.children())) {
        gui::Component* sub = child->asComponent();
        if (!sub) continue;
        // Buttons a screen reveals one by one (level markers, ingredient slots)
        // are shown, so their placement can be judged.
        if (sub->asButton() && !sub->visible()) sub->setVisible(true);
        if (isIconSet(*sub)) {
            sub->getChildAt(iconCounter++ % sub->numChildren())->setVisible(true);
            continue;
        }
        if (gui::List* list = sub->asList();
            list && !list->defaultItem().empty() && list->numChildren() == 0) {
            for (int i = 0; i < kSampleItems; ++i) {
                gui::Node* item = list->addItemFromPool();
                if (gui::Component* ic = item->asComponent()) fillStandIns(*ic, iconCounter);
            }
            continue;
        }
        fillStandIns(*sub, iconCounter);
    }
}

SDL_Rect cropFor(const gui::Component& c) {
    const int w = int(std::ceil(c.width())), h = int(std::ceil(c.height()));
    if (w >= gui::Root::kDesignWidth || h >= gui::Root::kDesignHeight)
        return {0, 0, int(gui::Root::kDesignWidth), int(gui::Root::kDesignHeight)};
    return {0, 0, std::min(w + 2 * kMargin, int(gui::Root::kDesignWidth)),
            std::min(h + 2 * kMargin, int(gui::Root::kDesignHeight))};
}

// A popup view covers the whole screen and its first child is the dimmed
// backdrop: it is drawn over the package's home screen, as the player sees it.
bool isPopupView(const gui::Component& c) {
    if (c.width() < gui::Root::kDesignWidth || c.height() < gui::Root::kDesignHeight || c.numChildren() < 2)
        return false;
    const gui::Node* first = c.getChildAt(0);
    return first->asImage() && first->width() >= c.width() && first->height() >= c.height() &&
           first->look().image.find("dim") != std::string::npos;
}

void renderOne(gui::Package& package, const std::string& name, SDL_Renderer* renderer,
               sdl::GuiRenderer& painter, sdl::TextureCache& textures, const std::filesystem::path& file) {
    gui::Root& root = gui::Root::inst();
    gui::Component* view = package.create(name);
    if (!view) throw std::runtime_error("the package lists " + name + " but cannot create it");
    gui::Component* underlay = nullptr;
    if (isPopupView(*view) && name != kHomeScreen && package.hasComponent(kHomeScreen)) {
        underlay = package.create(kHomeScreen);
        root.addChild(underlay);
    }
    int icons = 0;
    if (isIconSet(*view))
        spreadIconSet(*view);
    else
        fillStandIns(*view, icons);
    const SDL_Rect crop = cropFor(*view);
    view->setPosition(crop.w > view->width() ? kMargin : 0, crop.h > view->height() ? kMargin : 0);
    root.addChild(view);
    root.advance(0);  // lets lists lay their items out

    const sdl::Viewport vp = sdl::fitViewport(640, 1136, 640, 1136, 640, 1136);
    painter.draw(root, vp);
    textures.endFrame();
    sdl::SurfacePtr full = sdl::readRendererPixels(renderer);
    sdl::SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, crop.w, crop.h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Rect src = crop;
    SDL_BlitSurface(full.get(), &src, out.get(), nullptr);
    sdl::savePng(out.get(), file);

    view->release();
    if (underlay) underlay->release();
    root.advance(0);
}

// The advertising video is drawn in code, not by the package: it is shown over
// the home screen at its start, mid-countdown with the skip button, and at the
// end with a watch-again offer, on a clock of its own.
void renderAdVideo(gui::Package& package, SDL_Renderer* renderer, sdl::GuiRenderer& painter,
                   sdl::TextureCache& textures, const std::filesystem::path& dir) {
    gui::Root& root = gui::Root::inst();
    auto owned = std::make_unique<engine::VirtualClock>();
    engine::VirtualClock* clock = owned.get();
    engine::setClock(std::move(owned));
    gui::Component* underlay = package.hasComponent(kHomeScreen) ? package.create(kHomeScreen) : nullptr;
    if (underlay) root.addChild(underlay);
    sdk::VideoEvents events;
    events.title = "篝火小贴士";
    events.askAgain = [](std::function<void(const sdk::PlayAgainCondition&)> answer) {
        answer({true, "金币", "2个"});
    };
    events.playAgain = [] {};
    sdk::openVideoOverlay(std::move(events));
    const sdl::Viewport vp = sdl::fitViewport(640, 1136, 640, 1136, 640, 1136);
    auto shot = [&](const char* name) {
        root.advance(0);
        painter.draw(root, vp);
        textures.endFrame();
        sdl::savePng(sdl::readRendererPixels(renderer).get(), dir / name);
    };
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            clock->advance(16667);
            root.advance(16667);
        }
    };
    shot("advideo-start.png");
    run(sdk::adSettings().skipAfterSeconds + 2);
    shot("advideo-mid.png");
    run(sdk::adSettings().videoSeconds);
    shot("advideo-end.png");
    sdk::closeVideoOverlay();
    if (underlay) underlay->release();
    root.advance(0);
    engine::setClock(std::make_unique<engine::RealClock>());
}

}  // namespace

int runGallery(const std::filesystem::path& dir, const std::string& packageName) {
    try {
        std::filesystem::create_directories(dir);
        gui::Package& package = gui::Package::addPackage(packageName);
        // Every component is drawn: a broken one stops the gallery before its
        // first picture, as the whole package's check does.
        package.checkComponents();
        gui::Root& root = gui::Root::inst();
        if (root.defaultFont().empty()) root.setDefaultFont("W04");

        sdl::SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas.get());
        if (!renderer) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
        int written = 0;
        {
            sdl::TextureCache textures(renderer);
            sdl::GuiRenderer painter(renderer, textures);
            for (const std::string& name : package.componentNames()) {
                renderOne(package, name, renderer, painter, textures, dir / (name + ".png"));
                ++written;
            }
            renderAdVideo(package, renderer, painter, textures, dir);
            written += 3;
        }
        SDL_DestroyRenderer(renderer);
        std::printf("gallery: %d pictures (the components of %s and the advertising video) written to %s\n", written, packageName.c_str(),
                    dir.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gallery: %s\n", e.what());
        return 1;
    }
}

}  // namespace tv::app
