#pragma once
#include <SDL2/SDL.h>

#include <unordered_map>
#include <vector>

#include "platform/gui/draw_list.h"
#include "platform/gui/root.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/viewport.h"

namespace tv::sdl {

// Paints the toolkit's tree into the renderer: letterbox bars, then every node
// of the draw list (fills, rounded frames, pictures, movie clip frames, text
// in colour runs), with the tree's alpha, scale, list clipping and sorting
// order. Text and SVG pictures are rasterised at the physical size they cover,
// so they stay crisp at any window size; the texture cache keeps them between
// frames. It only reads the tree.
//
// With `partial` the renderer may repaint only the rectangles where the tree
// changed since its last draw (a pulsing button, a moving notice) and keep the
// rest of the previous frame: only for a target that keeps its pixels between
// frames (SDL's software renderer); anything else must draw whole frames.
class GuiRenderer {
public:
    GuiRenderer(SDL_Renderer* renderer, TextureCache& textures) : renderer_(renderer), textures_(textures) {}

    void draw(const gui::Root& root, const Viewport& viewport, bool partial = false);
    // The next draw paints the whole frame (the target lost its pixels).
    void invalidate() { last_.clear(); }
    // Number of nodes in the last draw list, and the output pixels it repainted.
    size_t lastItemCount() const { return lastItems_; }
    int64_t lastPaintedPixels() const { return lastPainted_; }
    // The output rectangles the last draw repainted (none overlap).
    const std::vector<SDL_Rect>& lastDamage() const { return lastDamage_; }
    // True when nothing of `node` and its subtree showed in the last draw:
    // not drawn at all, or wholly behind opaque pictures and fills painted
    // after it.
    bool hidden(const gui::Node& node) const;

private:
    // What one node of the draw list painted, to tell next time whether it changed.
    struct Painted {
        const gui::Node* node = nullptr;
        uint64_t version = 0;
        SDL_Rect clip{};
        SDL_Rect rect{};  // everything it covered, inside its clip
        float scaleX = 1, scaleY = 1;
        float alpha = 1;
        uint8_t shade = 255;
        bool caret = false;
        // Where it is surely opaque (output pixels, inside its clip): what it hides.
        SDL_Rect opaque{};
        bool operator==(const Painted& o) const {
            return node == o.node && version == o.version && SDL_RectEquals(&clip, &o.clip) &&
                   SDL_RectEquals(&rect, &o.rect) && scaleX == o.scaleX && scaleY == o.scaleY &&
                   alpha == o.alpha && shade == o.shade && caret == o.caret;
        }
    };
    // Paints one item (or, with `paint` false, only works out what it would
    // cover) and describes it.
    Painted paintItem(const gui::Root& root, const gui::DrawItem& item, const Viewport& v,
                      const SDL_Rect* damage, bool paint);
    // The parts of paintItem, one per kind of content.
    struct ItemFrame;
    // Its clip, box and raster size; false when it lies wholly outside its clip.
    bool placeItem(ItemFrame& f, const SDL_Rect* damage);
    void paintLook(ItemFrame& f);
    void paintMovieClip(ItemFrame& f, const gui::MovieClip& clip);
    void paintText(ItemFrame& f, const gui::Root& root, const gui::TextField& field);
    void paintCaret(ItemFrame& f, const SDL_Rect& bar, SDL_Color colour);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    size_t lastItems_ = 0;
    int64_t lastPainted_ = 0;
    std::vector<SDL_Rect> lastDamage_;
    std::vector<Painted> last_;
    Viewport lastViewport_{};
    // The nodes of the last draw list, each with whether it was hidden.
    std::unordered_map<const gui::Node*, bool> lastHidden_;
};

// The colour of the bars around the design area.
inline constexpr SDL_Color kLetterboxColour{12, 10, 9, 255};

}  // namespace tv::sdl
