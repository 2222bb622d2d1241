// uipack_icons ICONS.json IMAGES_DIR
//
// Writes one PNG per icon of ICONS.json: the named card picture (an SVG of the
// package) with a colour emoji centred on it and, when the entry names a third
// text, a small badge emoji in the corner. The emoji font is a fixed bitmap
// font, so each glyph is drawn once at its own size and scaled onto the card.
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/sdl/font_cache.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/text_raster.h"

namespace {

constexpr int kCard = 160;   // baked size: the largest the package draws an icon, doubled
constexpr int kGlyph = 112;  // the emoji's box on the card
constexpr int kBadge = 56;   // a second, smaller emoji in the top-right corner

// Draws `emoji` scaled into a `box` square (its aspect kept), centred in `area`.
void stamp(SDL_Surface* onto, const std::string& out, const std::string& emoji, int box, SDL_Rect area,
           tv::sdl::FontCache& fonts) {
    tv::sdl::TextStyle style;
    style.pixelSize = box;
    auto glyph = tv::sdl::rasteriseText({{emoji, {255, 255, 255, 255}}}, style, fonts);
    if (!glyph) throw std::runtime_error("icon " + out + ": the emoji " + emoji + " draws nothing");
    double k = std::min(double(box) / glyph->w, double(box) / glyph->h);
    SDL_Rect dst{0, 0, int(glyph->w * k), int(glyph->h * k)};
    dst.x = area.x + (area.w - dst.w) / 2;
    dst.y = area.y + (area.h - dst.h) / 2;
    SDL_SetSurfaceBlendMode(glyph.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(glyph.get(), nullptr, onto, &dst);
}

// A badge tells two icons apart that would otherwise show the same emoji
// (the wolf pack's king and its hungry wolves).
void bake(const std::filesystem::path& images, const std::string& out, const std::string& card,
          const std::string& emoji, const std::string& badge, tv::sdl::FontCache& fonts) {
    auto surface = tv::sdl::loadImage(images / ("iconcard_" + card + ".svg"), kCard, kCard);
    stamp(surface.get(), out, emoji, kGlyph, {0, 4, kCard, kCard}, fonts);
    if (!badge.empty())
        stamp(surface.get(), out, badge, kBadge, {kCard - 12 - kBadge, 12, kBadge, kBadge}, fonts);
    tv::sdl::savePng(surface.get(), images / (out + ".png"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: uipack_icons ICONS.json IMAGES_DIR\n");
        return 2;
    }
    try {
        SDL_Init(0);
        std::ifstream in(argv[1]);
        auto icons = nlohmann::json::parse(in);
        std::filesystem::path images = argv[2];
        tv::sdl::FontCache fonts;
        int count = 0;
        for (const auto& [group, prefix] : {std::pair{"board", "icon_"}, std::pair{"item", "item_"}}) {
            for (const auto& [name, entry] : icons.at(group).items()) {
                bake(images, prefix + name, entry.at(0).get<std::string>(), entry.at(1).get<std::string>(),
                     entry.size() > 2 ? entry.at(2).get<std::string>() : std::string(), fonts);
                ++count;
            }
        }
        std::printf("%d icons written to %s\n", count, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uipack_icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
