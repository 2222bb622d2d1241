#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/sdl/font_cache.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/shape_raster.h"
#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// How a flat translucent strip is blended (see TextureCache::image).
enum class FlatDraw : uint8_t {
    PixelAlpha,     // the texture's own per-pixel alpha: everything else too
    ConstantAlpha,  // an opaque strip of the colour, faded by a constant alpha
    Fill,           // a blended fill of the colour; the strip's pixels are not read
};

struct Texture {
    SDL_Texture* texture = nullptr;  // null: nothing to draw (empty text, unreadable image)
    int width = 0;                   // physical pixels
    int height = 0;
    // Every pixel opaque: kept in the screen's own pixel format without
    // alpha, so drawing it at full alpha is a straight copy, not a blend.
    bool opaque = false;
    // A rectangle of the texture (its own pixels) where every pixel is opaque,
    // empty when none was found: what it hides of the nodes beneath it.
    SDL_Rect opaqueRect{};
    // A strip of a flat colour (an SVG that is one filled rectangle), drawn
    // repeated down the box at its own height instead of stretched: a few
    // rows stand in for a full-size raster of the same colour.
    bool tiled = false;
    // How a flat strip is blended; for the ways that do not read its pixels'
    // alpha, the veil's colour and alpha.
    FlatDraw flatDraw = FlatDraw::PixelAlpha;
    SDL_Color flatColour{};
};

// A large rectangle of an ARGB8888 surface where every pixel is opaque (a
// rounded window's inside), empty when none is found.
SDL_Rect opaqueRectOf(const SDL_Surface& s);

// Quick: a picture drawn at its own size and full alpha copies its opaque
// rectangle straight and blends only the rest; Plain blends all of it. The
// pixels are the same.
enum class CopyWay : uint8_t { Quick, Plain };

// Draws `t` stretched to `dst` (a tiled strip repeated down it) at alpha `a`,
// its colours multiplied by `shade`.
void drawTexture(SDL_Renderer* r, const Texture& t, const SDL_Rect& dst, uint8_t a, uint8_t shade,
                 CopyWay way = CopyWay::Quick);

// Textures for what the tree draws, kept between frames: a text is rasterised
// once per (text, colours, font, size, wrap, alignment) and a picture once per
// physical size (an SVG rasterised at it, a bitmap scaled to it once), so an
// unchanged screen never re-renders its text (SDL2_ttf's own glyph cache is
// too small for Chinese) and every picture is drawn unscaled. Entries are
// keyed by numbers: the texts, font names and file names in a key are
// interned once into ids. Entries unused for a while are dropped once the
// cache grows past its budget.
class TextureCache {
public:
    // `surfaceFormat`: for a renderer drawing into a surface rather than a
    // window, the surface's format, when it is known (a veil is blended more
    // cheaply only over pixels known to have no alpha of their own).
    explicit TextureCache(SDL_Renderer* renderer, size_t budget = 2048, size_t byteBudget = 256u << 20,
                          uint32_t surfaceFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // `owner` (the field that shows it) lets a text that the owner has
    // replaced go at the end of the frame unless something else drew it in
    // that frame: a typewriter's or a countdown's earlier texts do not pile up.
    const Texture& text(const std::vector<ColourRun>& runs, const TextStyle& style, const void* owner = nullptr);
    // The owner is gone (a released row's field): its last text goes at the
    // end of the frame unless something else drew it, as a replaced one does.
    // Rows rebuilt with new figures (the hotpot's held counts) then do not pile up.
    void forgetOwner(const void* owner);
    // An image at its drawn physical size. An image that cannot be read is
    // logged once and then drawn as nothing. `settled`: the picture is drawn
    // at its own scale, where it stays; a size it only passes through (scaled
    // by an animation) is made in memory and never written to the raster
    // cache, and is written once the picture is drawn settled at that size.
    const Texture& image(const std::filesystem::path& file, int width, int height, bool settled = true);

    // A rounded or bordered rectangle, per size, radius and colours.
    const Texture& shape(const ShapeSpec& shape);

    // Under the software renderer, makes ready the texture a screen-sized
    // opaque picture (a background) will be read into, while the caller has
    // time to spare: its fresh memory, about a millisecond of page faults for
    // a phone-sized screen, is then paid before the first frame instead of
    // in it. The first drawn frame takes it or it goes at that frame's end.
    void keepScreenTextureReady(int width, int height);
    bool screenTextureReady() const { return spare_ != nullptr; }

    // What a frame does with the pictures it did not ask for.
    enum class Unseen : uint8_t {
        Keep,     // they age as usual (the same screen, drawn again)
        Release,  // they belong to what can no longer be seen: they go
    };
    // Call once per drawn frame: ages entries and trims the cache. With
    // Unseen::Release (the screen changed, or an opaque window now covers a
    // part of it), a picture the frame did not ask for goes when it can be had
    // again without keeping it: its raster is in the raster cache (read back
    // in about a millisecond when its screen shows again), or it is a size an
    // animation passed through, made again if the animation plays again.
    // Texts and shapes stay: they are small, and only their own drawing can
    // make them again.
    void endFrame(Unseen unseen = Unseen::Keep);
    void clear();

    FontCache& fonts() { return fonts_; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }
    uint64_t rasterisations() const { return rasterisations_; }

    // The id of a text, stable for the life of the cache.
    uint32_t intern(std::string_view text);

    // The pixel format of what the renderer draws into, as far as it is known.
    uint32_t screenFormat() const { return screenFormat_; }

private:
    struct Key {
        uint32_t kind = 0;
        uint32_t id = 0;  // interned text, runs or file
        int32_t a = 0, b = 0, c = 0, d = 0;
        uint32_t e = 0, f = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Texture tex;
        uint64_t lastUsed = 0;
        // Made in memory only, with no file in the raster cache behind it.
        bool unkept = false;
    };
    const Texture* find(const Key& key);
    // The flat colour of an SVG file (see flatSvgColour), looked at once per file.
    std::optional<SDL_Color> flatColour(const std::filesystem::path& file);
    const Texture& store(const Key& key, SurfacePtr surface);
    // The cheapest way this renderer blends `colour` within a level of true
    // compositing, tried once per colour.
    FlatDraw flatDrawFor(SDL_Color colour);
    // A picture that can be dropped and had again: its raster is in the
    // raster cache, or it is a size only passed through (made again if needed).
    bool restorable(const Key& key, const Entry& e) const;
    // Before a large picture is made, the large pictures this frame has not
    // asked for go (another screen's background): a screen that gives way to
    // another never holds both at once, even within the frame that changes.
    // One still needed further down the frame is read back from its raster.
    void makeRoomForLarge();
    // An SVG's raster read from the raster cache straight into a texture,
    // with no surface in between; null when the cache has no usable file.
    const Texture* fromRasterCache(const Key& key, const std::filesystem::path& file, ArtKind kind);
    // The same for the raster of `content` (an art file's bytes, a text's key).
    const Texture* fromRasterCacheContent(const Key& key, std::string_view content, ArtKind kind);
    // A text made here, to be written to the raster cache once it has been
    // shown for a while (see keepSettledTexts); a typewriter's passing texts
    // are replaced before then and never written.
    struct UnkeptText {
        Key key;
        std::string content;  // textRasterKey
        SurfacePtr surface;
        uint64_t madeAt = 0;  // frame_
        std::vector<ColourRun> runs;
        TextStyle style;
    };
    std::vector<UnkeptText> unkeptTexts_;
    // Writes the texts made at least `minFrames` frames ago that are still
    // shown; drops those gone.
    void keepSettledTexts(uint64_t minFrames);

    SDL_Renderer* renderer_;
    size_t budget_;
    size_t byteBudget_;
    size_t bytes_ = 0;
    FontCache fonts_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> interned_;
    std::unordered_map<std::string, std::optional<SDL_Color>> flat_;
    std::unordered_map<uint32_t, FlatDraw> flatDraws_;
    // The text each owner showed last, and the texts replaced this frame.
    std::unordered_map<const void*, Key> lastTextOf_;
    std::vector<Key> replaced_;
    void erase(const Key& key);
    std::string scratch_;
    uint32_t screenFormat_ = SDL_PIXELFORMAT_RGB888;
    // SDL's software renderer: a locked texture is its own pixels.
    bool softwareRenderer_ = false;
    // What the renderer draws into is known to be opaque: screenFormat_ is its format.
    bool opaqueTarget_ = false;
    uint64_t frame_ = 0;
    uint64_t rasterisations_ = 0;
    // keepScreenTextureReady's texture (RGB888, streaming) and its size.
    SDL_Texture* spare_ = nullptr;
    int spareWidth_ = 0, spareHeight_ = 0;
    void dropSpare();
};

}  // namespace tv::sdl
