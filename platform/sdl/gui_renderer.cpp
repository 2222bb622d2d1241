#include "platform/sdl/gui_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/button.h"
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

void copy(SDL_Renderer* r, const Texture& t, const SDL_Rect& dst, float alpha, uint8_t shade) {
    if (!t.texture || dst.w <= 0 || dst.h <= 0) return;
    SDL_SetTextureAlphaMod(t.texture, scaledAlpha(255, alpha));
    SDL_SetTextureColorMod(t.texture, shade, shade, shade);
    SDL_RenderCopy(r, t.texture, nullptr, &dst);
}

}  // namespace

GuiRenderer::Painted GuiRenderer::paintItem(const gui::Root& root, const gui::DrawItem& item,
                                            const Viewport& v, const SDL_Rect* damage, bool paint) {
    const gui::Node& node = *item.node;
    Painted out;
    out.node = &node;
    out.version = node.version();
    out.scaleX = item.scaleX;
    out.scaleY = item.scaleY;
    out.alpha = item.alpha;
    const SDL_Rect area =
        toOutput(gui::Rect{0, 0, static_cast<float>(v.designWidth), static_cast<float>(v.designHeight)}, v);
    SDL_Rect clip = area;
    if (item.clip) {
        SDL_Rect c = toOutput(*item.clip, v);
        if (!SDL_IntersectRect(&area, &c, &clip)) return out;
    }
    out.clip = clip;
    SDL_Rect paintClip = clip;
    if (damage && !SDL_IntersectRect(&clip, damage, &paintClip)) paint = false;
    if (paint) SDL_RenderSetClipRect(renderer_, &paintClip);
    // Everything the item covers, inside its clip: what must be repainted
    // when it changes or goes.
    auto cover = [&](const SDL_Rect& r) {
        SDL_Rect in{};
        if (!SDL_IntersectRect(&r, &clip, &in)) return;
        if (SDL_RectEmpty(&out.rect))
            out.rect = in;
        else
            SDL_UnionRect(&out.rect, &in, &out.rect);
    };
    SDL_Rect box = toOutput(item.bounds(), v);
    const float treeScale = std::abs(item.scaleY);
    // Pictures and shapes are rasterised at the node's size under the
    // quantised tree scale and stretched to the box, so a pulsing node
    // reuses a few textures instead of rasterising an SVG every frame.
    const float qx = quantiseScale(std::abs(item.scaleX)), qy = quantiseScale(treeScale);
    const int restW = std::max(1, static_cast<int>(std::lround(node.width() * v.scale * qx)));
    const int restH = std::max(1, static_cast<int>(std::lround(node.height() * v.scale * qy)));
    const bool atRest = qx == 1.0f && qy == 1.0f;
    const int rasterW = atRest ? box.w : restW, rasterH = atRest ? box.h : restH;
    const gui::Look& look = node.look();
    const gui::Button* button = node.asButton();
    const uint8_t shade = button && button->pressed() ? 200 : 255;
    out.shade = shade;

    // The look: fill, picture, border.
    bool rounded = look.cornerRadius > 0;
    bool hasBorder = look.border && look.borderWidth > 0;
    float radius = static_cast<float>(look.cornerRadius * v.scale * qy);
    if (look.fill && look.fill->a > 0) {
        cover(box);
        if (rounded) {
            ShapeSpec s{rasterW, rasterH, radius, 0, toSdl(*look.fill), {}};
            if (paint) copy(renderer_, textures_.shape(s), box, item.alpha, shade);
        } else {
            SDL_Color c = toSdl(*look.fill);
            if (paint) {
                SDL_SetRenderDrawColor(renderer_, c.r * shade / 255, c.g * shade / 255, c.b * shade / 255,
                                       scaledAlpha(c.a, item.alpha));
                SDL_RenderFillRect(renderer_, &box);
            }
        }
    }
    if (!look.imageFile.empty()) {
        cover(box);
        if (paint) copy(renderer_, textures_.image(look.imageFile, rasterW, rasterH), box, item.alpha, shade);
    }
    if (hasBorder) {
        cover(box);
        ShapeSpec s{rasterW,
                    rasterH,
                    radius,
                    static_cast<float>(std::max(1.0, look.borderWidth * v.scale * qy)),
                    SDL_Color{0, 0, 0, 0},
                    toSdl(*look.border)};
        if (paint) copy(renderer_, textures_.shape(s), box, item.alpha, 255);
    }

    // The kind's own content.
    if (const gui::MovieClip* clip = node.asMovieClip()) {
        auto file = clip->currentImageFile();
        if (!file.empty()) cover(box);
        if (!file.empty() && paint)
            copy(renderer_, textures_.image(file, rasterW, rasterH), box, item.alpha, 255);
        return out;
    }
    const gui::TextField* field = node.asTextField();
    if (!field) return out;
    const gui::TextStyle& ts = field->style();
    std::vector<ColourRun> runs;
    const auto* input =
        node.kind() == gui::Kind::TextInput ? static_cast<const gui::TextInput*>(field) : nullptr;
    if (input && input->text().empty()) {
        gui::Color dim = ts.color;
        dim.a = static_cast<uint8_t>(dim.a / 2);
        if (!input->prompt().empty()) runs.push_back({input->prompt(), toSdl(dim)});
    } else {
        for (const auto& run : field->runs())
            runs.push_back({run.text, toSdl(run.color)});
    }
    const bool caret = input && root.focus() == &node;
    out.caret = caret;
    if (runs.empty() && !caret) return out;
    const float q = qy;
    TextStyle style;
    style.font = field->fontName();
    style.pixelSize = std::max(1, static_cast<int>(std::lround(ts.fontSize * v.scale * q)));
    style.wrapWidth =
        ts.singleLine ? 0 : std::max(1, static_cast<int>(std::lround(node.width() * v.scale * q)));
    style.align = ts.align == gui::HAlign::Left     ? TextAlign::Left
                  : ts.align == gui::HAlign::Center ? TextAlign::Centre
                                                    : TextAlign::Right;
    style.lineGap = static_cast<int>(std::lround(ts.lineSpacing * v.scale * q));
    style.bold = ts.bold;
    const Texture& text = runs.empty() ? Texture{} : textures_.text(runs, style);
    int w = static_cast<int>(std::lround(text.width * std::abs(item.scaleX) / q));
    int h = static_cast<int>(std::lround(text.height * treeScale / q));
    if (!text.texture) {
        w = 0;
        h = static_cast<int>(std::lround(ts.fontSize * v.scale * treeScale * 1.2));
    }
    int x = ts.align == gui::HAlign::Left     ? box.x
            : ts.align == gui::HAlign::Center ? box.x + (box.w - w) / 2
                                              : box.x + box.w - w;
    int y = ts.valign == gui::VAlign::Top      ? box.y
            : ts.valign == gui::VAlign::Middle ? box.y + (box.h - h) / 2
                                               : box.y + box.h - h;
    if (text.texture) {
        cover(SDL_Rect{x, y, w, h});
        if (paint) copy(renderer_, text, SDL_Rect{x, y, w, h}, item.alpha, 255);
    }
    if (caret) {
        // A steady caret after the typed text (at the start while only the
        // prompt shows): it marks which field the keyboard writes into.
        bool typed = !input->text().empty();
        int cx = typed ? x + w + 1 : (ts.align == gui::HAlign::Left ? box.x : x);
        SDL_Color c = toSdl(ts.color);
        SDL_Rect bar{cx, y, std::max(1, static_cast<int>(std::lround(2 * v.scale))), h};
        cover(bar);
        if (paint) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, scaledAlpha(c.a, item.alpha));
            SDL_RenderFillRect(renderer_, &bar);
        }
    }
    return out;
}

namespace {
bool sameViewport(const Viewport& a, const Viewport& b) {
    return a.outputWidth == b.outputWidth && a.outputHeight == b.outputHeight && a.scale == b.scale &&
           a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}
int64_t areaOf(const SDL_Rect& r) {
    return static_cast<int64_t>(r.w) * r.h;
}
}  // namespace

void GuiRenderer::draw(const gui::Root& root, const Viewport& v, bool partial) {
    auto items = gui::collectDrawList(root);
    lastItems_ = items.size();
    // Work out what every item covers now; a frame whose items are the same
    // nodes in the same order repaints only where one of them changed.
    std::vector<Painted> now;
    now.reserve(items.size());
    for (const gui::DrawItem& item : items)
        now.push_back(paintItem(root, item, v, nullptr, false));
    bool whole = !partial || last_.size() != now.size() || !sameViewport(v, lastViewport_);
    SDL_Rect damage{};
    for (size_t i = 0; !whole && i < now.size(); ++i) {
        if (now[i].node != last_[i].node) {
            whole = true;
            break;
        }
        if (now[i] == last_[i]) continue;
        for (const SDL_Rect* r : {&now[i].rect, &last_[i].rect}) {
            if (SDL_RectEmpty(r)) continue;
            if (SDL_RectEmpty(&damage))
                damage = *r;
            else
                SDL_UnionRect(&damage, r, &damage);
        }
    }
    // Past half the screen a whole frame costs the same and is simpler.
    if (!whole && areaOf(damage) * 2 > static_cast<int64_t>(v.outputWidth) * v.outputHeight) whole = true;

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kLetterboxColour.r, kLetterboxColour.g, kLetterboxColour.b, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (whole) {
        SDL_RenderClear(renderer_);
        damage = SDL_Rect{0, 0, v.outputWidth, v.outputHeight};
    } else if (!SDL_RectEmpty(&damage)) {
        SDL_RenderFillRect(renderer_, &damage);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    lastPainted_ = areaOf(damage);
    if (!SDL_RectEmpty(&damage)) {
        for (size_t i = 0; i < items.size(); ++i) {
            SDL_Rect overlap{};
            if (!whole && !SDL_IntersectRect(&now[i].rect, &damage, &overlap)) continue;
            paintItem(root, items[i], v, whole ? nullptr : &damage, true);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    textures_.endFrame();
    last_ = std::move(now);
    lastViewport_ = v;
}

}  // namespace tv::sdl
