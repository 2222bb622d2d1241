#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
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
//
// The frame is painted the quick way: what lies wholly behind an opaque part
// of something painted after it (the screen under a popup's window, under a
// full-screen picture or the advertisement's video) is left out, textures
// and all, and a large item partly behind such parts is painted only where
// it shows; opaque fills and the opaque insides of pictures are written
// without blending, and the inside of a faded flat shape is filled. Every
// pixel is the same as the plain way gives, painting every item whole and
// blending all it draws.
class GuiRenderer {
public:
    // Plain: the way tests hold the quick frames to.
    enum class Painting : uint8_t { Quick, Plain };

    GuiRenderer(SDL_Renderer* renderer, TextureCache& textures, Painting painting = Painting::Quick)
        : renderer_(renderer), textures_(textures), quick_(painting == Painting::Quick) {
        SDL_RendererInfo info{};
        software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    void draw(const gui::Root& root, const Viewport& viewport, bool partial = false);
    // The next draw paints the whole frame (the target lost its pixels).
    void invalidate() { last_.clear(); }
    // Repainted rectangles composed from their parts and kept (a pulse step
    // seen again), and those copied back whole from what was kept, so far.
    uint64_t regionsComposed() const { return regionsComposed_; }
    uint64_t regionsReused() const { return regionsReused_; }
    // Bytes of the pixels kept for that.
    size_t keptBytes() const { return keptBytes_; }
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
        uint64_t content = 0;  // its content version: what it shows, wherever it stands
        SDL_Rect clip{};
        SDL_Rect rect{};  // everything it covered, inside its clip
        SDL_Rect box{};   // its whole box, unclipped
        float scaleX = 1, scaleY = 1;
        float alpha = 1;
        uint8_t shade = 255;
        bool caret = false;
        // Wholly behind items painted after it: not painted, and covers nothing.
        bool culled = false;
        // At rest, every texture drawn at its own size: it may be painted in pieces.
        bool exact = true;
        // Where it is surely opaque (output pixels, inside its clip): what it hides.
        SDL_Rect opaque{};
        bool operator==(const Painted& o) const {
            return node == o.node && version == o.version && SDL_RectEquals(&clip, &o.clip) &&
                   SDL_RectEquals(&rect, &o.rect) && scaleX == o.scaleX && scaleY == o.scaleY &&
                   alpha == o.alpha && shade == o.shade && caret == o.caret && culled == o.culled;
        }
        // Paints the same pixels as `o`, at another moment.
        bool looksLike(const Painted& o) const {
            return node == o.node && content == o.content && SDL_RectEquals(&clip, &o.clip) &&
                   SDL_RectEquals(&rect, &o.rect) && SDL_RectEquals(&box, &o.box) && scaleX == o.scaleX &&
                   scaleY == o.scaleY && alpha == o.alpha && shade == o.shade && caret == o.caret;
        }
    };
    // Paints one item (or, with `paint` false, only works out what it would
    // cover) and describes it. With `covers` (what the items after it hide),
    // one that lies wholly inside one of them is culled, as soon as that is
    // known: before its text is laid out or its picture made when its box
    // tells (its clip, for a text).
    Painted paintItem(const gui::Root& root, const gui::DrawItem& item, const Viewport& v,
                      const SDL_Rect* damage, bool paint, const std::vector<SDL_Rect>* covers = nullptr);
    static bool coveredBy(const std::vector<SDL_Rect>& covers, const SDL_Rect& r);
    // The parts of paintItem, one per kind of content.
    struct ItemFrame;
    // Its clip, box and raster size; false when it lies wholly outside its clip.
    bool placeItem(ItemFrame& f, const SDL_Rect* damage);
    void paintLook(ItemFrame& f);
    void paintMovieClip(ItemFrame& f, const gui::MovieClip& clip);
    void paintText(ItemFrame& f, const gui::Root& root, const gui::TextField& field);
    void paintCaret(ItemFrame& f, const SDL_Rect& bar, SDL_Color colour);
    // A faded rounded fill drawn at its own size: its opaque inside as a
    // blended fill of its colour, the edges round it from the texture. False
    // when that would not give the very pixels of copying it whole.
    bool fadeByFill(const Texture& t, const SDL_Rect& dst, SDL_Color colour, uint8_t alpha, uint8_t shade);
    // Whether this renderer blends a fill of `colour` at `alpha` exactly as
    // it blends an opaque texture of that colour shaded by `shade` and faded
    // to `alpha`, over every level beneath; tried once per colour, shade and alpha.
    bool fillFadesAsCopy(SDL_Color colour, uint8_t alpha, uint8_t shade);

    // A repainted rectangle's finished pixels, kept for the next time the
    // same items show the same way in it: a looping pulse comes back to the
    // same few steps, and each is then one opaque copy instead of its glow,
    // picture and texts blended again. Keyed on the rectangle and what every
    // item that touches it painted (the same test that decides damage), and
    // only kept while the draw list holds the same nodes.
    struct Region {
        SDL_Rect rect{};
        std::vector<std::pair<size_t, Painted>> items;
        bool operator==(const Region& o) const {
            if (!SDL_RectEquals(&rect, &o.rect) || items.size() != o.items.size()) return false;
            for (size_t k = 0; k < items.size(); ++k)
                if (items[k].first != o.items[k].first || !items[k].second.looksLike(o.items[k].second))
                    return false;
            return true;
        }
    };
    struct KeptRegion {
        Region key;
        std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> pixels{nullptr, SDL_DestroyTexture};
        size_t bytes = 0;
    };
    Region regionOf(const SDL_Rect& rect, const std::vector<Painted>& items) const;
    static uint64_t hashOf(const Region& r);
    // Copies the kept pixels of `key` into its rectangle; false when none are kept.
    bool copyKept(uint64_t hash, const Region& key);
    // Keeps the pixels just painted in `key`'s rectangle, when it was
    // painted the same way once before and the budget allows.
    void keep(uint64_t hash, Region key, const Viewport& v);
    void forgetKept();

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    bool quick_;
    // SDL's software renderer: the one fillFadesAsCopy's probe stands for.
    bool software_ = false;
    size_t lastItems_ = 0;
    int64_t lastPainted_ = 0;
    std::vector<SDL_Rect> lastDamage_;
    std::vector<Painted> last_;
    Viewport lastViewport_{};
    // The nodes of the last draw list, each with whether it was hidden.
    std::unordered_map<const gui::Node*, bool> lastHidden_;
    std::unordered_multimap<uint64_t, KeptRegion> kept_;
    std::unordered_set<uint64_t> seenOnce_;
    size_t keptBytes_ = 0;
    size_t lastCovered_ = 0;
    uint64_t regionsComposed_ = 0;
    uint64_t regionsReused_ = 0;
    std::unordered_map<uint64_t, bool> fillFades_;
};

// The colour of the bars around the design area.
inline constexpr SDL_Color kLetterboxColour{12, 10, 9, 255};

}  // namespace tv::sdl
