#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/sdl/font_cache.h"
#include "platform/sdl/shape_raster.h"
#include "platform/sdl/text_raster.h"

namespace tv::sdl {

struct Texture {
    SDL_Texture* texture = nullptr;  // null: nothing to draw (empty text, unreadable image)
    int width = 0;                   // physical pixels
    int height = 0;
};

// Textures for what the tree draws, kept between frames: a text is rasterised
// once per (text, colours, font, size, wrap, alignment) and an SVG once per
// physical size, so an unchanged screen never re-renders its text (SDL2_ttf's
// own glyph cache is too small for Chinese). Entries unused for a while are
// dropped once the cache grows past its budget.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer, size_t budget = 2048, size_t byteBudget = 256u << 20);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const Texture& text(const std::vector<ColourRun>& runs, const TextStyle& style);
    // An image at its drawn physical size (SVG) or as stored (PNG). An image
    // that cannot be read is logged once and then drawn as nothing.
    const Texture& image(const std::filesystem::path& file, int width, int height);

    // A rounded or bordered rectangle, per size, radius and colours.
    const Texture& shape(const ShapeSpec& shape);

    // Call once per drawn frame: ages entries and trims the cache.
    void endFrame();
    void clear();

    FontCache& fonts() { return fonts_; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }
    uint64_t rasterisations() const { return rasterisations_; }

private:
    struct Entry {
        Texture tex;
        uint64_t lastUsed = 0;
    };
    const Texture& store(std::string key, SurfacePtr surface);

    SDL_Renderer* renderer_;
    size_t budget_;
    size_t byteBudget_;
    size_t bytes_ = 0;
    FontCache fonts_;
    std::unordered_map<std::string, Entry> entries_;
    uint64_t frame_ = 0;
    uint64_t rasterisations_ = 0;
};

}  // namespace tv::sdl
