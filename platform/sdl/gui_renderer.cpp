#include "platform/sdl/gui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/draw_list.h"
#include "platform/gui/image.h"
#include "platform/gui/text_field.h"

namespace tv::sdl {
namespace {

SDL_Color toSdl(gui::Color c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

uint8_t scaledAlpha(uint8_t a, float alpha) {
    return static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * a));
}

// Design rectangle to whole output pixels: both edges are rounded, so
// neighbouring nodes meet without gaps or overlaps.
SDL_Rect toOutput(const gui::Rect& r, const Viewport& v) {
    auto a = v.designToOutput(r.x, r.y);
    auto b = v.designToOutput(r.x + r.width, r.y + r.height);
    int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
    int x1 = static_cast<int>(std::lround(b.x)), y1 = static_cast<int>(std::lround(b.y));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// Scales inside the tree (a pulsing button) are rasterised at the nearest
// eighth and stretched the rest of the way, so an animation reuses a few
// textures instead of making one per frame; a node at rest is exact.
float quantiseScale(float s) {
    if (std::abs(s - 1.0f) < 1e-4f) return 1.0f;
    return std::max(std::round(s * 8.0f) / 8.0f, 0.125f);
}

void copy(SDL_Renderer* r, const Texture& t, const SDL_Rect& dst, float alpha, uint8_t shade, bool quick) {
    drawTexture(r, t, dst, scaledAlpha(255, alpha), shade, quick ? CopyWay::Quick : CopyWay::Plain);
}

// The part of `dst` that the opaque rectangle of `t` lands on when `t` is
// drawn stretched to `dst`, shrunk by a pixel for the filtering at its edges.
// Drawn at its own size (a picture at rest, a strip repeated at its own
// width) every pixel lands on one pixel: the opaque rectangle is exact, and
// a full-screen background hides the screen to its edges.
SDL_Rect opaquePart(const Texture& t, const SDL_Rect& dst) {
    if (SDL_RectEmpty(&t.opaqueRect) || t.width <= 0 || t.height <= 0) return {};
    if (t.tiled) {
        if (!t.opaque) return {};
        if (dst.w == t.width) return dst;
        if (dst.w <= 2 || dst.h <= 2) return {};
        return SDL_Rect{dst.x + 1, dst.y + 1, dst.w - 2, dst.h - 2};
    }
    if (dst.w == t.width && dst.h == t.height)
        return SDL_Rect{dst.x + t.opaqueRect.x, dst.y + t.opaqueRect.y, t.opaqueRect.w, t.opaqueRect.h};
    const double sx = static_cast<double>(dst.w) / t.width, sy = static_cast<double>(dst.h) / t.height;
    const SDL_Rect& o = t.opaqueRect;
    int x0 = dst.x + static_cast<int>(std::ceil(o.x * sx)) + 1;
    int y0 = dst.y + static_cast<int>(std::ceil(o.y * sy)) + 1;
    int x1 = dst.x + static_cast<int>(std::floor((o.x + o.w) * sx)) - 1;
    int y1 = dst.y + static_cast<int>(std::floor((o.y + o.h) * sy)) - 1;
    if (x1 <= x0 || y1 <= y0) return {};
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// What of a long input's text shows: as a one-line entry scrolls to its end,
// the last code points that surely fit its width (a Latin letter is at most
// about 0.7 of the font's size wide), after an ellipsis. A pasted save code
// of thousands of letters would otherwise be rasterised whole.
std::string inputTail(const gui::TextInput& input) {
    const std::string& text = input.text();
    const float size = std::max(1.0f, input.style().fontSize);
    const size_t fits = static_cast<size_t>(std::max(4.0f, input.width() / (size * 0.7f)));
    size_t points = 0;
    for (char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (points <= fits) return text;
    size_t skip = points - (fits - 1);
    size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && skip-- == 0) break;
    }
    return "…" + text.substr(i);
}

// The runs a text field shows: its text's colour runs, or an empty input's
// prompt, dimmed; a long input's end.
std::vector<ColourRun> shownRuns(const gui::TextField& field, const gui::TextInput* input) {
    std::vector<ColourRun> runs;
    if (input && input->text().empty()) {
        gui::Color dim = field.style().color;
        dim.a = static_cast<uint8_t>(dim.a / 2);
        if (!input->prompt().empty()) runs.push_back({input->prompt(), toSdl(dim)});
    } else if (input && field.style().singleLine) {
        runs.push_back({inputTail(*input), toSdl(field.style().color)});
    } else {
        for (const auto& run : field.runs())
            runs.push_back({run.text, toSdl(run.color)});
    }
    return runs;
}

// The field's text style in physical pixels under the quantised scale `q`.
TextStyle rasterStyle(const gui::TextField& field, const Viewport& v, float q) {
    const gui::TextStyle& ts = field.style();
    TextStyle style;
    style.font = field.fontName();
    style.pixelSize = std::max(1, static_cast<int>(std::lround(ts.fontSize * v.scale * q)));
    style.wrapWidth =
        ts.singleLine ? 0 : std::max(1, static_cast<int>(std::lround(field.width() * v.scale * q)));
    style.align = ts.align == gui::HAlign::Left     ? TextAlign::Left
                  : ts.align == gui::HAlign::Center ? TextAlign::Centre
                                                    : TextAlign::Right;
    style.lineGap = static_cast<int>(std::lround(ts.lineSpacing * v.scale * q));
    style.bold = ts.bold;
    return style;
}

}  // namespace

// One item while it is painted: its box in output pixels, the size its
// pictures are rasterised at, and what it has covered so far.
struct GuiRenderer::ItemFrame {
    const gui::DrawItem& item;
    const Viewport& v;
    Painted& out;
    bool paint = false;
    SDL_Rect clip{};
    SDL_Rect box{};
    // Pictures and shapes are rasterised at the node's size under the
    // quantised tree scale and stretched to the box, so a pulsing node
    // reuses a few textures instead of rasterising an SVG every frame.
    float qx = 1, qy = 1;
    int rasterW = 0, rasterH = 0;
    // Drawn at its own scale, not part way through growing or shrinking:
    // only such a size is worth a file in the raster cache.
    bool settled = true;
    uint8_t shade = 255;

    // Where it surely hides what lies beneath, inside its clip. Only at full
    // alpha and unpressed (a pressed button is shaded, still opaque, but rare).
    void hide(const SDL_Rect& r) {
        if (item.alpha < 1.0f || SDL_RectEmpty(&r)) return;
        SDL_Rect in{};
        if (!SDL_IntersectRect(&r, &clip, &in)) return;
        if (areaOf(in) > areaOf(out.opaque)) out.opaque = in;
    }
    static int64_t areaOf(const SDL_Rect& r) { return SDL_RectEmpty(&r) ? 0 : static_cast<int64_t>(r.w) * r.h; }

    // A texture stretched to its destination may sample its pixels another
    // way when clipped: such an item is only ever painted whole.
    void drew(const Texture& t, const SDL_Rect& dst) {
        if (t.texture && (t.width != dst.w || (!t.tiled && t.height != dst.h))) out.exact = false;
    }

    // Everything the item covers, inside its clip: what must be repainted
    // when it changes or goes.
    void cover(const SDL_Rect& r) {
        SDL_Rect in{};
        if (!SDL_IntersectRect(&r, &clip, &in)) return;
        if (SDL_RectEmpty(&out.rect))
            out.rect = in;
        else
            SDL_UnionRect(&out.rect, &in, &out.rect);
    }
};

GuiRenderer::Painted GuiRenderer::paintItem(const gui::Root& root, const gui::DrawItem& item,
                                            const Viewport& v, const SDL_Rect* damage, bool paint,
                                            const std::vector<SDL_Rect>* covers) {
    const gui::Node& node = *item.node;
    Painted out;
    out.node = &node;
    out.version = node.version();
    out.content = node.contentVersion();
    out.scaleX = item.scaleX;
    out.scaleY = item.scaleY;
    out.alpha = item.alpha;
    ItemFrame f{item, v, out, paint};
    if (!placeItem(f, damage)) return out;
    // Everything but a text stays inside its box; a text may spill out of it
    // (a long line), so before it is laid out only its clip bounds it.
    if (covers) {
        SDL_Rect reach = f.clip;
        if (!node.asTextField() && !SDL_IntersectRect(&f.box, &f.clip, &reach)) reach = {};
        if (coveredBy(*covers, reach)) {
            out.culled = true;
            return out;
        }
    }
    paintLook(f);
    if (const gui::MovieClip* clip = node.asMovieClip())
        paintMovieClip(f, *clip);
    else if (const gui::TextField* field = node.asTextField())
        paintText(f, root, *field);
    if (covers && coveredBy(*covers, out.rect)) {
        out.culled = true;
        out.rect = out.opaque = {};
    }
    return out;
}

bool GuiRenderer::coveredBy(const std::vector<SDL_Rect>& covers, const SDL_Rect& r) {
    if (SDL_RectEmpty(&r)) return false;
    for (const SDL_Rect& c : covers)
        if (contains(c, r)) return true;
    return false;
}

bool GuiRenderer::placeItem(ItemFrame& f, const SDL_Rect* damage) {
    const gui::DrawItem& item = f.item;
    const Viewport& v = f.v;
    const SDL_Rect area =
        toOutput(gui::Rect{0, 0, static_cast<float>(v.designWidth), static_cast<float>(v.designHeight)}, v);
    f.clip = area;
    if (item.clip) {
        SDL_Rect c = toOutput(*item.clip, v);
        if (!SDL_IntersectRect(&area, &c, &f.clip)) return false;
    }
    f.out.clip = f.clip;
    SDL_Rect paintClip = f.clip;
    if (damage && !SDL_IntersectRect(&f.clip, damage, &paintClip)) f.paint = false;
    if (f.paint) SDL_RenderSetClipRect(renderer_, &paintClip);
    f.box = toOutput(item.bounds(), v);
    f.out.box = f.box;
    f.qx = quantiseScale(std::abs(item.scaleX));
    f.qy = quantiseScale(std::abs(item.scaleY));
    const int restW = std::max(1, static_cast<int>(std::lround(item.node->width() * v.scale * f.qx)));
    const int restH = std::max(1, static_cast<int>(std::lround(item.node->height() * v.scale * f.qy)));
    f.settled = std::abs(std::abs(item.scaleX) - 1.0f) < 1e-4f && std::abs(std::abs(item.scaleY) - 1.0f) < 1e-4f;
    // Only a node at its own scale is rasterised at its box: a pulse within
    // an eighth of it is its rest-size raster stretched, as its texts are, so
    // its steps share one texture instead of holding one each.
    f.rasterW = f.settled ? f.box.w : restW;
    f.rasterH = f.settled ? f.box.h : restH;
    const gui::Button* button = item.node->asButton();
    f.shade = button && button->pressed() ? 200 : 255;
    f.out.shade = f.shade;
    f.out.exact = f.settled;
    return true;
}

// What every kind has: fill, picture, border.
void GuiRenderer::paintLook(ItemFrame& f) {
    const gui::Look& look = f.item.node->look();
    const float alpha = f.item.alpha;
    const bool rounded = look.cornerRadius > 0;
    const float radius = static_cast<float>(look.cornerRadius * f.v.scale * f.qy);
    if (look.fill && look.fill->a > 0) {
        f.cover(f.box);
        if (rounded) {
            ShapeSpec s{f.rasterW, f.rasterH, radius, 0, toSdl(*look.fill), {}};
            const Texture& t = textures_.shape(s);
            const uint8_t a = scaledAlpha(255, alpha);
            if (f.paint &&
                !(quick_ && a < 255 && look.fill->a == 255 && fadeByFill(t, f.box, s.fill, a, f.shade)))
                copy(renderer_, t, f.box, alpha, f.shade, quick_);
            f.drew(t, f.box);
            f.hide(opaquePart(t, f.box));
        } else if (!f.paint) {
            if (look.fill->a == 255) f.hide(f.box);
        } else {
            SDL_Color c = toSdl(*look.fill);
            const uint8_t a = scaledAlpha(c.a, alpha);
            SDL_SetRenderDrawColor(renderer_, c.r * f.shade / 255, c.g * f.shade / 255, c.b * f.shade / 255,
                                   a);
            // An opaque fill blended gives its own colour, at the cost of a
            // blend a pixel: it is written straight.
            const bool straight = quick_ && a == 255;
            if (straight) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &f.box);
            if (straight) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
    }
    if (!look.imageFile.empty()) {
        f.cover(f.box);
        const Texture& t = textures_.image(look.imageFile, f.rasterW, f.rasterH, f.settled);
        if (f.paint) copy(renderer_, t, f.box, alpha, f.shade, quick_);
        f.drew(t, f.box);
        f.hide(opaquePart(t, f.box));
    }
    if (look.border && look.borderWidth > 0) {
        f.cover(f.box);
        ShapeSpec s{f.rasterW,
                    f.rasterH,
                    radius,
                    static_cast<float>(std::max(1.0, look.borderWidth * f.v.scale * f.qy)),
                    SDL_Color{0, 0, 0, 0},
                    toSdl(*look.border)};
        if (f.paint) copy(renderer_, textures_.shape(s), f.box, alpha, 255, quick_);
    }
}

bool GuiRenderer::fadeByFill(const Texture& t, const SDL_Rect& dst, SDL_Color colour, uint8_t alpha,
                             uint8_t shade) {
    constexpr int64_t kWorthIt = 64 * 64;
    const SDL_Rect& o = t.opaqueRect;
    const int64_t area = static_cast<int64_t>(t.width) * t.height;
    if (!software_ || !t.texture || t.tiled || dst.w != t.width || dst.h != t.height || area < kWorthIt ||
        static_cast<int64_t>(o.w) * o.h * 2 < area || !fillFadesAsCopy(colour, alpha, shade))
        return false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r * shade / 255, colour.g * shade / 255, colour.b * shade / 255,
                           alpha);
    const SDL_Rect inside{dst.x + o.x, dst.y + o.y, o.w, o.h};
    SDL_RenderFillRect(renderer_, &inside);
    SDL_SetTextureAlphaMod(t.texture, alpha);
    SDL_SetTextureColorMod(t.texture, shade, shade, shade);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect bands[] = {
        {0, 0, t.width, o.y},
        {0, o.y + o.h, t.width, t.height - o.y - o.h},
        {0, o.y, o.x, o.h},
        {o.x + o.w, o.y, t.width - o.x - o.w, o.h},
    };
    for (const SDL_Rect& band : bands) {
        if (SDL_RectEmpty(&band)) continue;
        const SDL_Rect to{dst.x + band.x, dst.y + band.y, band.w, band.h};
        SDL_RenderCopy(renderer_, t.texture, &band, &to);
    }
    return true;
}

bool GuiRenderer::fillFadesAsCopy(SDL_Color c, uint8_t alpha, uint8_t shade) {
    const uint64_t key =
        uint64_t{c.r} << 32 | uint64_t{c.g} << 24 | uint64_t{c.b} << 16 | uint64_t{alpha} << 8 | shade;
    if (auto it = fillFades_.find(key); it != fillFades_.end()) return it->second;
    // Two rows of every grey level: one gets the texture, the other the fill.
    bool same = false;
    const uint32_t format = textures_.screenFormat();
    SDL_Surface* rows = SDL_CreateRGBSurfaceWithFormat(0, 256, 2, 32, format);
    SDL_Renderer* probe = rows ? SDL_CreateSoftwareRenderer(rows) : nullptr;
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex = nullptr;
    if (probe && plain) {
        SDL_FillRect(plain, nullptr, SDL_MapRGBA(plain->format, c.r, c.g, c.b, 255));
        tex = SDL_CreateTextureFromSurface(probe, plain);
    }
    if (tex) {
        for (int y = 0; y < 2; ++y)
            for (int d = 0; d < 256; ++d) {
                const auto level = static_cast<uint8_t>(d);
                static_cast<uint32_t*>(rows->pixels)[y * rows->pitch / 4 + d] =
                    SDL_MapRGB(rows->format, level, level, level);
            }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_SetTextureColorMod(tex, shade, shade, shade);
        const SDL_Rect top{0, 0, 256, 1}, bottom{0, 1, 256, 1};
        SDL_RenderCopy(probe, tex, nullptr, &top);
        SDL_SetRenderDrawBlendMode(probe, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(probe, c.r * shade / 255, c.g * shade / 255, c.b * shade / 255, alpha);
        SDL_RenderFillRect(probe, &bottom);
        SDL_RenderFlush(probe);
        const auto* px = static_cast<const uint8_t*>(rows->pixels);
        same = true;
        for (int d = 0; d < 256 && same; ++d) {
            uint8_t a[3], b[3];
            SDL_GetRGB(reinterpret_cast<const uint32_t*>(px)[d], rows->format, &a[0], &a[1], &a[2]);
            SDL_GetRGB(reinterpret_cast<const uint32_t*>(px + rows->pitch)[d], rows->format, &b[0], &b[1],
                       &b[2]);
            same = a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
        }
        SDL_DestroyTexture(tex);
    }
    if (probe) SDL_DestroyRenderer(probe);
    if (plain) SDL_FreeSurface(plain);
    if (rows) SDL_FreeSurface(rows);
    return fillFades_.emplace(key, same).first->second;
}

void GuiRenderer::paintMovieClip(ItemFrame& f, const gui::MovieClip& clip) {
    auto file = clip.currentImageFile();
    if (file.empty()) return;
    f.cover(f.box);
    f.out.exact = false;  // its frames are not looked at before they are painted
    if (f.paint)
        copy(renderer_, textures_.image(file, f.rasterW, f.rasterH, f.settled), f.box, f.item.alpha, 255,
             quick_);
}

// A text field's text, aligned in its box; an input's prompt and caret.
void GuiRenderer::paintText(ItemFrame& f, const gui::Root& root, const gui::TextField& field) {
    const gui::TextStyle& ts = field.style();
    const auto* input =
        field.kind() == gui::Kind::TextInput ? static_cast<const gui::TextInput*>(&field) : nullptr;
    const std::vector<ColourRun> runs = shownRuns(field, input);
    const bool caret = input && root.focus() == &field;
    f.out.caret = caret;
    if (runs.empty() && !caret) return;
    const float q = f.qy;
    const Texture& text = runs.empty() ? Texture{} : textures_.text(runs, rasterStyle(field, f.v, q), &field);
    int w = static_cast<int>(std::lround(text.width * std::abs(f.item.scaleX) / q));
    int h = static_cast<int>(std::lround(text.height * std::abs(f.item.scaleY) / q));
    if (!text.texture) {
        w = 0;
        h = static_cast<int>(std::lround(ts.fontSize * f.v.scale * std::abs(f.item.scaleY) * 1.2));
    }
    const SDL_Rect& box = f.box;
    int x = ts.align == gui::HAlign::Left     ? box.x
            : ts.align == gui::HAlign::Center ? box.x + (box.w - w) / 2
                                              : box.x + box.w - w;
    int y = ts.valign == gui::VAlign::Top      ? box.y
            : ts.valign == gui::VAlign::Middle ? box.y + (box.h - h) / 2
                                               : box.y + box.h - h;
    if (text.texture) {
        f.cover(SDL_Rect{x, y, w, h});
        if (f.paint) copy(renderer_, text, SDL_Rect{x, y, w, h}, f.item.alpha, 255, quick_);
        f.drew(text, SDL_Rect{x, y, w, h});
    }
    if (caret) {
        // A steady caret after the typed text (at the start while only the
        // prompt shows): it marks which field the keyboard writes into.
        bool typed = !input->text().empty();
        int cx = typed ? x + w + 1 : (ts.align == gui::HAlign::Left ? box.x : x);
        paintCaret(f, SDL_Rect{cx, y, std::max(1, static_cast<int>(std::lround(2 * f.v.scale))), h},
                   toSdl(ts.color));
    }
}

void GuiRenderer::paintCaret(ItemFrame& f, const SDL_Rect& bar, SDL_Color c) {
    f.cover(bar);
    if (!f.paint) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, scaledAlpha(c.a, f.item.alpha));
    SDL_RenderFillRect(renderer_, &bar);
}

namespace {
bool sameViewport(const Viewport& a, const Viewport& b) {
    return a.outputWidth == b.outputWidth && a.outputHeight == b.outputHeight && a.scale == b.scale &&
           a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}
int64_t areaOf(const SDL_Rect& r) {
    return static_cast<int64_t>(r.w) * r.h;
}

constexpr size_t kMaxDamageRects = 8;

// Items at least this large (output pixels) are painted in pieces round
// what covers them; for smaller ones the pieces cost more than they save.
constexpr int64_t kLargeItem = 160 * 160;
constexpr size_t kMaxPieces = 8;

// The parts of `r` that the opaque rectangles `covers` leave showing, as a
// few rectangles that do not overlap (none: it is wholly covered); nothing
// when no cover takes a large bite out of it or the parts would be too many
// (then it is painted whole). A small cover (an icon) is ignored: it would
// cut the item into many pieces to save a few pixels.
std::optional<std::vector<SDL_Rect>> showingParts(const SDL_Rect& r, const std::vector<SDL_Rect>& covers) {
    std::vector<SDL_Rect> parts{r}, next;
    bool cut = false;
    for (const SDL_Rect& c : covers) {
        next.clear();
        for (const SDL_Rect& p : parts) {
            SDL_Rect in{};
            if (!SDL_IntersectRect(&p, &c, &in) || areaOf(in) * 4 < areaOf(p)) {
                next.push_back(p);
                continue;
            }
            cut = true;
            const SDL_Rect around[] = {
                {p.x, p.y, p.w, in.y - p.y},
                {p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h},
                {p.x, in.y, in.x - p.x, in.h},
                {in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h},
            };
            for (const SDL_Rect& a : around)
                if (!SDL_RectEmpty(&a)) next.push_back(a);
        }
        std::swap(parts, next);
        if (parts.size() > kMaxPieces) return std::nullopt;
        if (parts.empty()) break;
    }
    if (!cut) return std::nullopt;
    return parts;
}
// Kept pixels of repainted rectangles, in screens of the output: three
// looping pulses of a dozen steps each fit.
constexpr size_t kKeptScreens = 4;

// Adds `r` to a set of rectangles that never overlap: it swallows every one
// it overlaps (and grows by them, so that may repeat). Past a few
// rectangles they are joined into one.
void addDamage(std::vector<SDL_Rect>& damage, SDL_Rect r) {
    if (SDL_RectEmpty(&r)) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t k = 0; k < damage.size(); ++k) {
            if (!SDL_HasIntersection(&damage[k], &r)) continue;
            SDL_UnionRect(&damage[k], &r, &r);
            damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(k));
            merged = true;
            break;
        }
    }
    damage.push_back(r);
    if (damage.size() > kMaxDamageRects) {
        SDL_Rect all = damage.front();
        for (const SDL_Rect& d : damage)
            SDL_UnionRect(&all, &d, &all);
        damage = {all};
    }
}
}  // namespace

void GuiRenderer::draw(const gui::Root& root, const Viewport& v, bool partial) {
    auto items = gui::collectDrawList(root);
    lastItems_ = items.size();
    // Work out what every item covers now; a frame whose items are the same
    // nodes in the same order repaints only where one of them changed.
    //
    // From the top down, so that what an item hides is known before the
    // items beneath it are looked at: one wholly behind the opaque part of an
    // item painted after it (a screen under a popup's window or a full-screen
    // picture) is never seen, so it is not painted and its texts and
    // pictures are not even made.
    //
    // A large item partly behind them (the screen round a popup's window, the
    // popup's own dimmed backdrop) is painted only in the pieces that show.
    std::vector<Painted> now(items.size());
    std::vector<std::vector<SDL_Rect>> pieces(items.size());
    std::vector<SDL_Rect> covers;
    for (size_t k = items.size(); k-- > 0;) {
        const bool culling = quick_;
        Painted& p = now[k];
        p = paintItem(root, items[k], v, nullptr, false, culling ? &covers : nullptr);
        if (culling && p.exact && !p.culled && areaOf(p.rect) >= kLargeItem) {
            if (auto shown = showingParts(p.rect, covers)) {
                if (shown->empty()) {
                    p.culled = true;
                    p.rect = p.opaque = {};
                }
                pieces[k] = std::move(*shown);
            }
        }
        if (!SDL_RectEmpty(&p.opaque)) covers.push_back(p.opaque);
    }
    bool sameNodes = last_.size() == now.size() && sameViewport(v, lastViewport_);
    for (size_t i = 0; sameNodes && i < now.size(); ++i)
        sameNodes = now[i].node == last_[i].node;
    // Kept pixels name nodes by address: another screen drops them.
    if (!sameNodes) forgetKept();
    bool whole = !partial || !sameNodes;
    // An item under an unchanged opaque item painted after it cannot be seen,
    // however it changed (the camp's pulses behind a popup's window).
    auto underUnchanged = [&](size_t i, const SDL_Rect& r) {
        if (SDL_RectEmpty(&r)) return true;
        for (size_t j = i + 1; j < now.size(); ++j)
            if (!SDL_RectEmpty(&now[j].opaque) && contains(now[j].opaque, r) && now[j] == last_[j]) return true;
        return false;
    };
    // What changed, as a few separate rectangles: two pulses far apart
    // repaint two small areas, not everything between them.
    std::vector<SDL_Rect> damage;
    for (size_t i = 0; !whole && i < now.size(); ++i) {
        if (now[i] == last_[i]) continue;
        if (underUnchanged(i, now[i].rect) && underUnchanged(i, last_[i].rect)) continue;
        for (const SDL_Rect* r : {&now[i].rect, &last_[i].rect})
            addDamage(damage, *r);
    }
    int64_t damaged = 0;
    for (const SDL_Rect& r : damage)
        damaged += areaOf(r);
    // Past half the screen a whole frame costs the same and is simpler.
    if (!whole && damaged * 2 > static_cast<int64_t>(v.outputWidth) * v.outputHeight) whole = true;

    auto clearTo = [&](const SDL_Rect* r) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kLetterboxColour.r, kLetterboxColour.g, kLetterboxColour.b, 255);
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (r)
            SDL_RenderFillRect(renderer_, r);
        else
            SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    };
    if (whole) {
        clearTo(nullptr);
        damage = {SDL_Rect{0, 0, v.outputWidth, v.outputHeight}};
        damaged = areaOf(damage.front());
    }
    lastPainted_ = damaged;
    // The rectangles never overlap, so nothing is blended twice.
    for (const SDL_Rect& region : damage) {
        Region key;
        uint64_t hash = 0;
        if (!whole) {
            key = regionOf(region, now);
            hash = hashOf(key);
            if (copyKept(hash, key)) {
                ++regionsReused_;
                continue;
            }
            clearTo(&region);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            SDL_Rect overlap{};
            if (now[i].culled || (!whole && !SDL_IntersectRect(&now[i].rect, &region, &overlap))) continue;
            if (pieces[i].empty()) {
                paintItem(root, items[i], v, whole ? nullptr : &region, true);
                continue;
            }
            for (const SDL_Rect& piece : pieces[i]) {
                SDL_Rect part = piece;
                if (whole || SDL_IntersectRect(&piece, &region, &part))
                    paintItem(root, items[i], v, &part, true);
            }
        }
        if (!whole) keep(hash, std::move(key), v);
    }
    lastDamage_ = std::move(damage);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Another screen, or one now covered or uncovered: the pictures this
    // frame did not ask for belong to what cannot be seen.
    const size_t coveredCount =
        static_cast<size_t>(std::count_if(now.begin(), now.end(), [](const Painted& p) { return p.culled; }));
    const bool sceneChanged = !sameNodes || coveredCount != lastCovered_;
    lastCovered_ = coveredCount;
    textures_.endFrame(sceneChanged ? TextureCache::Unseen::Release : TextureCache::Unseen::Keep);
    // Which nodes are out of sight, for the loop's waking: an item is hidden
    // when its rectangle lies inside the opaque part of a later item. A hidden
    // animation that moves on (the loop woke for something else) and comes
    // out from under the cover is painted and judged again by that draw.
    lastHidden_.clear();
    for (size_t i = 0; i < now.size(); ++i) {
        const SDL_Rect& r = now[i].rect;
        bool hiddenHere = SDL_RectEmpty(&r);
        for (size_t j = i + 1; j < now.size() && !hiddenHere; ++j)
            hiddenHere = !SDL_RectEmpty(&now[j].opaque) && contains(now[j].opaque, r);
        auto [it, fresh] = lastHidden_.try_emplace(now[i].node, hiddenHere);
        if (!fresh) it->second = it->second && hiddenHere;
    }
    last_ = std::move(now);
    lastViewport_ = v;
}

GuiRenderer::Region GuiRenderer::regionOf(const SDL_Rect& rect, const std::vector<Painted>& items) const {
    Region r;
    r.rect = rect;
    for (size_t i = 0; i < items.size(); ++i)
        if (SDL_HasIntersection(&items[i].rect, &rect)) r.items.emplace_back(i, items[i]);
    return r;
}

uint64_t GuiRenderer::hashOf(const Region& r) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t x) { h = (h ^ x) * 1099511628211ull + (h >> 29); };
    auto mixRect = [&](const SDL_Rect& q) {
        mix(static_cast<uint32_t>(q.x) | static_cast<uint64_t>(static_cast<uint32_t>(q.y)) << 32);
        mix(static_cast<uint32_t>(q.w) | static_cast<uint64_t>(static_cast<uint32_t>(q.h)) << 32);
    };
    auto bits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    mixRect(r.rect);
    for (const auto& [index, p] : r.items) {
        mix(index);
        mix(reinterpret_cast<uintptr_t>(p.node));
        mix(p.content);
        mixRect(p.clip);
        mixRect(p.rect);
        mixRect(p.box);
        mix(bits(p.scaleX) | static_cast<uint64_t>(bits(p.scaleY)) << 32);
        mix(bits(p.alpha) | static_cast<uint64_t>(p.shade) << 32 | static_cast<uint64_t>(p.caret) << 40);
    }
    return h;
}

bool GuiRenderer::copyKept(uint64_t hash, const Region& key) {
    auto [it, end] = kept_.equal_range(hash);
    for (; it != end; ++it) {
        if (!(it->second.key == key)) continue;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return SDL_RenderCopy(renderer_, it->second.pixels.get(), nullptr, &key.rect) == 0;
    }
    return false;
}

void GuiRenderer::keep(uint64_t hash, Region key, const Viewport& v) {
    const SDL_Rect& r = key.rect;
    const size_t bytes = static_cast<size_t>(r.w) * r.h * 4;
    const size_t screen = static_cast<size_t>(v.outputWidth) * v.outputHeight * 4;
    // A widget's step, not a large change; a few screens' worth in all.
    if (bytes == 0 || bytes * 4 > screen || keptBytes_ + bytes > kKeptScreens * screen) return;
    // A change seen once (a new text, a scrolled list) may never come back:
    // only what is painted the same way a second time is kept.
    if (seenOnce_.size() > 4096) seenOnce_.clear();
    if (seenOnce_.insert(hash).second) return;
    // In the target's own format, so that reading it and copying it back are
    // plain copies: another format (a page's canvas is RGBX, not ARGB) would
    // convert every pixel both ways, on every step of a pulse.
    // Only a software renderer keeps its pixels, and its target is the
    // window's surface: once the region's drawing is flushed, that surface is
    // the one the renderer holds (asking for it then creates none).
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info{};
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (window && !SDL_GetRenderTarget(renderer_) && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 && SDL_RenderFlush(renderer_) == 0)
        if (SDL_Surface* surface = SDL_GetWindowSurface(window); surface && surface->format->BytesPerPixel == 4)
            format = surface->format->format;
    std::vector<uint32_t> pixels(static_cast<size_t>(r.w) * r.h);
    if (SDL_RenderReadPixels(renderer_, &r, format, pixels.data(), r.w * 4) != 0) return;
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, r.w, r.h);
    if (!t) return;
    KeptRegion kept;
    kept.pixels.reset(t);
    if (SDL_UpdateTexture(t, nullptr, pixels.data(), r.w * 4) != 0) return;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    kept.key = std::move(key);
    kept.bytes = bytes;
    keptBytes_ += bytes;
    kept_.emplace(hash, std::move(kept));
    ++regionsComposed_;
}

void GuiRenderer::forgetKept() {
    kept_.clear();
    seenOnce_.clear();
    keptBytes_ = 0;
}

bool GuiRenderer::hidden(const gui::Node& node) const {
    if (auto it = lastHidden_.find(&node); it != lastHidden_.end() && !it->second) return false;
    if (const gui::Component* com = node.asComponent())
        for (const gui::Node* child : com->children())
            if (!hidden(*child)) return false;
    return true;
}

}  // namespace tv::sdl
