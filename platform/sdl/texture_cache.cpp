#include "platform/sdl/texture_cache.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/sdl/image_loader.h"

namespace tv::sdl {

TextureCache::TextureCache(SDL_Renderer* renderer, size_t budget, size_t byteBudget)
    : renderer_(renderer), budget_(budget), byteBudget_(byteBudget) {}

namespace {
size_t bytesOf(const Texture& t) {
    return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}
}  // namespace

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [key, e] : entries_) {
        if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
    }
    entries_.clear();
    bytes_ = 0;
}

const Texture& TextureCache::store(std::string key, SurfacePtr surface) {
    Entry e;
    e.lastUsed = frame_;
    if (surface) {
        e.tex.texture = SDL_CreateTextureFromSurface(renderer_, surface.get());
        e.tex.width = surface->w;
        e.tex.height = surface->h;
        if (e.tex.texture) {
            SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
        } else {
            engine::logf("cannot make a texture: {}", SDL_GetError());
        }
    }
    ++rasterisations_;
    bytes_ += bytesOf(e.tex);
    return entries_.insert_or_assign(std::move(key), e).first->second.tex;
}

const Texture& TextureCache::text(const std::vector<ColourRun>& runs, const TextStyle& style) {
    std::string key = fmt::format("T{}|{}|{}|{}|{}|{}", style.font, style.pixelSize, style.wrapWidth,
                                  static_cast<int>(style.align), style.lineGap, style.bold ? 1 : 0);
    for (const auto& r : runs) {
        fmt::format_to(std::back_inserter(key), "|{:02x}{:02x}{:02x}{:02x}{}:{}", r.colour.r, r.colour.g,
                       r.colour.b, r.colour.a, r.text.size(), r.text);
    }
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    return store(std::move(key), rasteriseText(runs, style, fonts_));
}

const Texture& TextureCache::image(const std::filesystem::path& file, int width, int height) {
    bool svg = isSvg(file);
    std::string key = svg ? fmt::format("S{}x{}|{}", width, height, file.string()) : "P" + file.string();
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    SurfacePtr surface;
    try {
        surface = loadImage(file, width, height);
    } catch (const std::exception& e) {
        engine::logLine(e.what());
    }
    return store(std::move(key), std::move(surface));
}

const Texture& TextureCache::shape(const ShapeSpec& s) {
    auto packed = [](SDL_Color c) { return (c.r << 24) | (c.g << 16) | (c.b << 8) | c.a; };
    std::string key =
        fmt::format("R{}x{}|{:.2f}|{:.2f}|{:08x}|{:08x}", s.width, s.height, s.radius, s.borderWidth,
                    static_cast<uint32_t>(packed(s.fill)), static_cast<uint32_t>(packed(s.border)));
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    return store(std::move(key), rasteriseShape(s));
}

void TextureCache::endFrame() {
    ++frame_;
    if (entries_.size() <= budget_ && bytes_ <= byteBudget_) return;
    // Trim to three quarters of both budgets in one go, so the sort runs rarely.
    std::vector<std::pair<uint64_t, std::string>> ages;
    ages.reserve(entries_.size());
    for (const auto& [key, e] : entries_)
        ages.emplace_back(e.lastUsed, key);
    std::sort(ages.begin(), ages.end());
    for (const auto& [used, key] : ages) {
        if (entries_.size() <= budget_ * 3 / 4 && bytes_ <= byteBudget_ / 4 * 3) break;
        if (used + 1 >= frame_) break;  // never drop what the last frame drew
        auto it = entries_.find(key);
        if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
        bytes_ -= bytesOf(it->second.tex);
        entries_.erase(it);
    }
}

}  // namespace tv::sdl
