/*
 * Paints a plain page over the design area, then a heading and a smaller detail text below it.
 * Positions are in design units, while textures are measured in output pixels, so the code
 * converts between the two.
 */
#include "platform/sdl/error_screen.h"

#include <cmath>

namespace tv::sdl {
namespace {

int px(double design, const Viewport& v) {
    return static_cast<int>(std::lround(design * v.scale));
}

void drawCentred(SDL_Renderer* renderer, const Texture& t, const Viewport& v, double designTop) {
    if (!t.texture) return;
    auto top = v.designToOutput(0, designTop);
    // The texture is already in output pixels and is not scaled again: 400 wide on a 1000 pixel
    // page, it starts 300 from the page's left edge.
    SDL_Rect dst{v.offsetX + (px(v.designWidth, v) - t.width) / 2, static_cast<int>(std::lround(top.y)),
                 t.width, t.height};
    SDL_RenderCopy(renderer, t.texture, nullptr, &dst);
}

}  // namespace

void drawErrorScreen(SDL_Renderer* renderer, TextureCache& textures, const Viewport& v,
                     const engine::ErrorScreen& error) {
    SDL_Rect page{v.offsetX, v.offsetY, px(v.designWidth, v), px(v.designHeight, v)};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 28, 22, 20, 255);
    SDL_RenderFillRect(renderer, &page);

    TextStyle title;
    title.pixelSize = px(34, v);
    title.wrapWidth = px(560, v);
    title.align = TextAlign::Centre;
    title.lineGap = px(8, v);
    const Texture& heading = textures.text({{error.title, SDL_Color{255, 214, 153, 255}}}, title);
    drawCentred(renderer, heading, v, 420);

    TextStyle detail = title;
    detail.pixelSize = px(20, v);
    detail.lineGap = px(4, v);
    const Texture& body = textures.text({{error.detail, SDL_Color{190, 180, 170, 255}}}, detail);
    // The heading's height goes back to design units: 90 pixels at scale 1.5 are 60, so the detail
    // starts at 520.
    double below = 420 + heading.height / v.scale + 40;
    drawCentred(renderer, body, v, below);
}

}  // namespace tv::sdl
