#pragma once
#include <SDL2/SDL.h>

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
class GuiRenderer {
public:
    GuiRenderer(SDL_Renderer* renderer, TextureCache& textures) : renderer_(renderer), textures_(textures) {}

    void draw(const gui::Root& root, const Viewport& viewport);
    // Number of nodes painted by the last draw.
    size_t lastItemCount() const { return lastItems_; }

private:
    SDL_Renderer* renderer_;
    TextureCache& textures_;
    size_t lastItems_ = 0;
};

// The colour of the bars around the design area.
inline constexpr SDL_Color kLetterboxColour{12, 10, 9, 255};

}  // namespace tv::sdl
