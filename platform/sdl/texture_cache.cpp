#include "platform/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/text_raster_key.h"

namespace tv::sdl {

namespace {

enum Kind : uint32_t { TextKind = 1, SvgKind, BitmapKind, ShapeKind };

// A quarter of a phone-sized screen: backgrounds and full-screen art.
constexpr size_t kLargePicture = 512u << 10;

// A text still shown this many frames after it was made is written to the
// raster cache: a typewriter's or a countdown's passing texts are replaced
// sooner. Texts still waiting are written when the cache ends (the game
// quits), so a start that shows one frame and quits keeps its texts too.
constexpr uint64_t kTextSettledFrames = 8;
// Texts waiting to be written, at most: beyond it a new one is not kept.
constexpr size_t kMaxUnkeptTexts = 64;

size_t bytesOf(const Texture& t) {
    return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}

uint32_t packed(SDL_Color c) {
    return (static_cast<uint32_t>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a;
}

// Quarter-pixel steps are finer than any drawn difference of a radius or a border.
int32_t quarters(float v) {
    return static_cast<int32_t>(std::lround(v * 4));
}

bool rowOpaque(const SDL_Surface& s, int y, int x0, int x1) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
    for (int x = x0; x < x1; ++x)
        if ((row[x] >> 24) != 0xff) return false;
    return true;
}

bool rectOpaque(const SDL_Surface& s, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        if (!rowOpaque(s, y, r.x, r.x + r.w)) return false;
    return true;
}

// A large opaque rectangle of an ARGB8888 surface: the opaque runs through
// the centre row and column span a candidate, whose edges then move inwards
// one at a time while they cross a pixel that is not opaque (a rounded
// corner). A rounded window's inside, a picture's solid middle; not always
// the largest one there is, and empty when a hole is left inside.
SDL_Rect findOpaqueRectIn(const SDL_Surface& s) {
    if (s.w <= 0 || s.h <= 0) return {};
    const int cx = s.w / 2, cy = s.h / 2;
    auto alphaAt = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch)[x] >> 24;
    };
    auto columnOpaque = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (alphaAt(x, y) != 0xff) return false;
        return true;
    };
    if (alphaAt(cx, cy) != 0xff) return {};
    int l = cx, r = cx + 1, t = cy, b = cy + 1;
    while (l > 0 && alphaAt(l - 1, cy) == 0xff) --l;
    while (r < s.w && alphaAt(r, cy) == 0xff) ++r;
    while (t > 0 && alphaAt(cx, t - 1) == 0xff) --t;
    while (b < s.h && alphaAt(cx, b) == 0xff) ++b;
    for (bool moved = true; moved;) {
        moved = false;
        if (l >= r || t >= b) return {};
        if (!rowOpaque(s, t, l, r)) ++t, moved = true;
        if (t < b && !rowOpaque(s, b - 1, l, r)) --b, moved = true;
        if (t >= b) return {};
        if (!columnOpaque(l, t, b)) ++l, moved = true;
        if (l < r && !columnOpaque(r - 1, t, b)) --r, moved = true;
    }
    SDL_Rect rect{l, t, r - l, b - t};
    return rectOpaque(s, rect) ? rect : SDL_Rect{};
}

// A texture of an ARGB8888 surface; an opaque one is kept in the screen's
// format, so drawing it at full alpha copies rows instead of converting them.
SDL_Texture* textureOf(SDL_Renderer* renderer, SurfacePtr& surface, bool opaque, uint32_t screenFormat) {
    if (opaque && screenFormat == SDL_PIXELFORMAT_RGB888) {
        // Opaque ARGB8888 rows are already RGB888 byte for byte (the fourth
        // byte is not shown): straight into the texture, without a converted
        // copy.
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
        if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) == 0) return t;
        if (t) SDL_DestroyTexture(t);
    } else if (opaque) {
        if (SDL_Surface* plain = SDL_ConvertSurfaceFormat(surface.get(), screenFormat, 0)) surface.reset(plain);
    }
    return SDL_CreateTextureFromSurface(renderer, surface.get());
}

// A strip of a flat colour: its own alpha in every pixel, or opaque when it
// is to be faded by a constant alpha (or filled) instead.
SurfacePtr flatStrip(int width, int height, SDL_Color c, FlatDraw way) {
    SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (strip)
        SDL_FillRect(strip.get(), nullptr,
                     SDL_MapRGBA(strip->format, c.r, c.g, c.b, way == FlatDraw::PixelAlpha ? c.a : 255));
    return strip;
}

uint8_t faded(uint8_t alpha, uint8_t by) {
    return static_cast<uint8_t>((alpha * by + 127) / 255);
}

}  // namespace

SDL_Rect opaqueRectOf(const SDL_Surface& s) {
    return findOpaqueRectIn(s);
}

size_t TextureCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = 1469598103934665603ull;
    for (uint64_t v : {uint64_t{k.kind}, uint64_t{k.id}, static_cast<uint64_t>(static_cast<uint32_t>(k.a)),
                       static_cast<uint64_t>(static_cast<uint32_t>(k.b)),
                       static_cast<uint64_t>(static_cast<uint32_t>(k.c)),
                       static_cast<uint64_t>(static_cast<uint32_t>(k.d)), uint64_t{k.e}, uint64_t{k.f}}) {
        h ^= v;
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
}

TextureCache::TextureCache(SDL_Renderer* renderer, size_t budget, size_t byteBudget, uint32_t surfaceFormat)
    : renderer_(renderer), budget_(budget), byteBudget_(byteBudget) {
    // Opaque pictures are kept in the format of the surface the renderer
    // draws into, so SDL copies their rows instead of converting them.
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    uint32_t format = window ? SDL_GetWindowPixelFormat(window) : surfaceFormat;
    if (format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_ALPHA(format) && SDL_BYTESPERPIXEL(format) == 4) {
        screenFormat_ = format;
        opaqueTarget_ = true;
    }
    SDL_RendererInfo info{};
    softwareRenderer_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                        (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache() {
    keepSettledTexts(0);
    clear();
}

void TextureCache::keepScreenTextureReady(int width, int height) {
    // Only where a stored raster is read straight into a texture of the
    // screen's own format (fromRasterCache); elsewhere nothing would take it.
    dropSpare();
    if (!softwareRenderer_ || !rasterCache() || screenFormat_ != SDL_PIXELFORMAT_RGB888 || width <= 0 ||
        height <= 0)
        return;
    spare_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!spare_) return;
    spareWidth_ = width;
    spareHeight_ = height;
}

void TextureCache::dropSpare() {
    if (spare_) SDL_DestroyTexture(spare_);
    spare_ = nullptr;
}

void TextureCache::clear() {
    dropSpare();
    for (auto& [key, e] : entries_) {
        if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
    }
    entries_.clear();
    interned_.clear();
    flat_.clear();
    lastTextOf_.clear();
    replaced_.clear();
    unkeptTexts_.clear();
    bytes_ = 0;
}

namespace {

// The build's baking of the first screens (cmake/bake_rasters.cmake) names a
// file in TOLVANE_TEXT_MANIFEST: each text written to the raster cache is
// listed there with its raster's file name, so a test can draw every shipped
// text again and compare.
void listKeptText(const std::filesystem::path& raster, const std::vector<ColourRun>& runs, const TextStyle& style) {
    static const char* manifest = std::getenv("TOLVANE_TEXT_MANIFEST");
    if (!manifest || !*manifest) return;
    nlohmann::json line;
    line["raster"] = raster.filename().string();
    for (const ColourRun& run : runs)
        line["runs"].push_back({{"text", run.text}, {"rgba", {run.colour.r, run.colour.g, run.colour.b, run.colour.a}}});
    line["font"] = style.font;
    line["pixelSize"] = style.pixelSize;
    line["wrapWidth"] = style.wrapWidth;
    line["align"] = static_cast<int>(style.align);
    line["lineGap"] = style.lineGap;
    line["bold"] = style.bold;
    std::ofstream(manifest, std::ios::app) << line.dump() << '\n';
}

}  // namespace

void TextureCache::keepSettledTexts(uint64_t minFrames) {
    RasterCache* cache = rasterCache();
    std::erase_if(unkeptTexts_, [&](UnkeptText& t) {
        if (!entries_.contains(t.key)) return true;
        if (frame_ - t.madeAt < minFrames) return false;
        if (cache && cache->writable()) {
            cache->keep(t.content, 1, 1, *t.surface, ArtKind::Text);
            listKeptText(cache->fileFor(t.content, 1, 1, ArtKind::Text), t.runs, t.style);
        }
        return true;
    });
}

uint32_t TextureCache::intern(std::string_view text) {
    auto it = interned_.find(text);
    if (it != interned_.end()) return it->second;
    // Ids are never reused, so a key made before a trim never names a newer text.
    static uint32_t next = 0;
    return interned_.emplace(std::string(text), ++next).first->second;
}

const Texture* TextureCache::find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second.tex;
}

const Texture& TextureCache::store(const Key& key, SurfacePtr surface) {
    Entry e;
    e.lastUsed = frame_;
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (surface) {
        SDL_Rect whole{0, 0, surface->w, surface->h};
        e.tex.opaqueRect = findOpaqueRectIn(*surface);
        e.tex.opaque = !SDL_RectEmpty(&whole) && SDL_RectEquals(&e.tex.opaqueRect, &whole);
        e.tex.texture = textureOf(renderer_, surface, e.tex.opaque, screenFormat_);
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
    return entries_.insert_or_assign(key, e).first->second.tex;
}

const Texture& TextureCache::text(const std::vector<ColourRun>& runs, const TextStyle& style, const void* owner) {
    // The runs and the font name as one interned text; the numbers beside it.
    scratch_.clear();
    scratch_ += style.font;
    for (const auto& r : runs) {
        scratch_ += '\0';
        uint32_t colour = packed(r.colour);
        scratch_.append(reinterpret_cast<const char*>(&colour), sizeof colour);
        uint32_t size = static_cast<uint32_t>(r.text.size());
        scratch_.append(reinterpret_cast<const char*>(&size), sizeof size);
        scratch_ += r.text;
    }
    Key key{TextKind,      intern(scratch_),   style.pixelSize,
            style.wrapWidth, static_cast<int32_t>(style.align), style.lineGap,
            style.bold ? 1u : 0u, 0};
    if (owner) {
        auto [it, fresh] = lastTextOf_.try_emplace(owner, key);
        if (!fresh && !(it->second == key)) {
            replaced_.push_back(it->second);
            it->second = key;
        }
    }
    if (const Texture* t = find(key)) return *t;
    // Under the software renderer a text an earlier run (or the build) made
    // is read back instead of laid out and drawn again: the first frames'
    // Chinese glyphs, each loaded and rendered by FreeType, and the emoji
    // font opened for an icon, cost a start milliseconds.
    std::string content;
    if (rasterCache() && softwareRenderer_) {
        content = textRasterKey(runs, style);
        if (const Texture* t = fromRasterCacheContent(key, content, ArtKind::Text)) return *t;
    }
    SurfacePtr surface = rasteriseText(runs, style, fonts_);
    if (!surface || content.empty() || unkeptTexts_.size() >= kMaxUnkeptTexts) return store(key, std::move(surface));
    // The texture takes a copy of the pixels; the surface waits to be written.
    SurfacePtr kept(SDL_DuplicateSurface(surface.get()));
    const Texture& t = store(key, std::move(surface));
    if (kept) unkeptTexts_.push_back(UnkeptText{key, std::move(content), std::move(kept), frame_, runs, style});
    return t;
}

void TextureCache::forgetOwner(const void* owner) {
    auto it = lastTextOf_.find(owner);
    if (it == lastTextOf_.end()) return;
    replaced_.push_back(it->second);
    lastTextOf_.erase(it);
}

std::optional<SDL_Color> TextureCache::flatColour(const std::filesystem::path& file) {
    auto it = flat_.find(file.native());
    if (it != flat_.end()) return it->second;
    // Only a small file can be one rectangle; the art is not read twice.
    constexpr uintmax_t kLargestFlat = 1024;
    std::optional<SDL_Color> colour;
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size <= kLargestFlat) {
        std::ifstream in(file, std::ios::binary);
        std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in && !svg.empty()) colour = flatSvgColour(svg);
    }
    return flat_.emplace(file.native(), colour).first->second;
}

// SDL's software renderer blends a translucent colour in ways that each
// round their own way: a constant alpha over an opaque strip divides by 256
// (and is about two and a half times as fast as the others), a blended fill
// and a strip's own pixel alpha truncate twice. The pixel alpha lands up to
// two and a half levels off true compositing (white); a constant alpha stays
// within a level for black at every alpha, a fill for a colour whose
// channels are all 0 or 255. Before a cheaper way is taken for such a colour
// it draws it once over a row of every background level, through the same
// drawing code the screen uses, and must land within a level of
// dst * (1 - a) + src * a everywhere; any other colour keeps its pixel alpha.
FlatDraw TextureCache::flatDrawFor(SDL_Color colour) {
    if (auto it = flatDraws_.find(packed(colour)); it != flatDraws_.end()) return it->second;
    auto every = [&](auto&& is) { return is(colour.r) && is(colour.g) && is(colour.b); };
    std::vector<FlatDraw> ways;
    if (every([](uint8_t v) { return v == 0; })) ways.push_back(FlatDraw::ConstantAlpha);
    if (every([](uint8_t v) { return v == 0 || v == 255; })) ways.push_back(FlatDraw::Fill);
    FlatDraw chosen = FlatDraw::PixelAlpha;
    SurfacePtr row(ways.empty() ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, screenFormat_));
    SDL_Renderer* probe = row ? SDL_CreateSoftwareRenderer(row.get()) : nullptr;
    for (size_t i = 0; probe && i < ways.size() && chosen == FlatDraw::PixelAlpha; ++i) {
        auto* pixels = static_cast<uint32_t*>(row->pixels);
        for (int d = 0; d < 256; ++d) {
            const auto level = static_cast<uint8_t>(d);
            pixels[d] = SDL_MapRGB(row->format, level, level, level);
        }
        SurfacePtr strip = flatStrip(256, 1, colour, ways[i]);
        Texture t;
        t.texture = strip ? textureOf(probe, strip, true, screenFormat_) : nullptr;
        if (!t.texture) continue;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        t.width = 256;
        t.height = 1;
        t.tiled = true;
        t.flatDraw = ways[i];
        t.flatColour = colour;
        drawTexture(probe, t, SDL_Rect{0, 0, 256, 1}, 255, 255);
        SDL_RenderFlush(probe);
        SDL_DestroyTexture(t.texture);
        const double a = colour.a / 255.0;
        const uint8_t src[3] = {colour.r, colour.g, colour.b};
        bool within = true;
        for (int d = 0; d < 256 && within; ++d) {
            uint8_t got[3];
            SDL_GetRGB(pixels[d], row->format, &got[0], &got[1], &got[2]);
            for (int k = 0; k < 3; ++k)
                within = within && std::abs(got[k] - (d * (1 - a) + src[k] * a)) <= 1.0 + 1e-9;
        }
        if (within) chosen = ways[i];
    }
    if (probe) SDL_DestroyRenderer(probe);
    return flatDraws_.emplace(packed(colour), chosen).first->second;
}

const Texture& TextureCache::image(const std::filesystem::path& file, int width, int height, bool settled) {
    const bool svg = isSvg(file);
    if (std::optional<SDL_Color> flat = svg ? flatColour(file) : std::nullopt) {
        // One strip per drawn width, whatever the height.
        constexpr int kStripRows = 16;
        Key key{SvgKind, intern(file.native()), std::max(width, 1), 0, 1, 0, 0, 0};
        if (const Texture* t = find(key)) return *t;
        // Accelerated renderers blend a strip's own alpha cheaply; the
        // software one does better by other means for black and white, over
        // pixels with no alpha of their own (SDL's quicker blends write an
        // opaque alpha).
        const FlatDraw way = softwareRenderer_ && opaqueTarget_ && flat->a > 0 && flat->a < 255
                                 ? flatDrawFor(*flat)
                                 : FlatDraw::PixelAlpha;
        const Texture& t = store(key, flatStrip(key.a, kStripRows, *flat, way));
        Texture& kept = entries_.at(key).tex;
        kept.tiled = true;
        if (way != FlatDraw::PixelAlpha) {
            // Opaque pixels, but a translucent veil: it hides nothing beneath it.
            kept.opaque = false;
            kept.opaqueRect = {};
            kept.flatDraw = way;
            kept.flatColour = *flat;
        }
        return t;
    }
    Key key{svg ? SvgKind : BitmapKind, intern(file.native()), std::max(width, 1), std::max(height, 1), 0, 0, 0, 0};
    const auto keep = settled ? RasterCache::Keep::Stored : RasterCache::Keep::InMemory;
    if (auto it = entries_.find(key); it != entries_.end()) {
        Entry& e = it->second;
        e.lastUsed = frame_;
        if (e.unkept && settled) {
            // A size an animation passed through is where the picture stays:
            // made once more for the raster cache, so the next start reads it.
            try {
                loadImage(file, key.a, key.b, keep);
            } catch (const std::exception&) {
                // The texture in hand stands; loading it said why it could not be made.
            }
            e.unkept = false;
        }
        return e.tex;
    }
    if (static_cast<size_t>(key.a) * static_cast<size_t>(key.b) * 4 >= kLargePicture) makeRoomForLarge();
    if (const Texture* t = fromRasterCache(key, file, svg ? ArtKind::Svg : ArtKind::Bitmap)) return *t;
    SurfacePtr surface;
    try {
        // A bitmap comes scaled to the drawn size: once here, not on every draw.
        surface = loadImage(file, key.a, key.b, keep);
    } catch (const std::exception& e) {
        engine::logLine(e.what());
    }
    // A large picture just made is already in the raster cache's file: read
    // back from there straight into its texture once its surface is gone, it
    // never takes its size twice over (the frame that first shows a screen
    // is where memory peaks).
    if (surface && settled && bytesOf(Texture{nullptr, surface->w, surface->h}) >= kLargePicture) {
        RasterCache* cache = rasterCache();
        if (cache && cache->writable()) {
            surface.reset();
            if (const Texture* t = fromRasterCache(key, file, svg ? ArtKind::Svg : ArtKind::Bitmap)) return *t;
            try {
                surface = loadImage(file, key.a, key.b, keep);
            } catch (const std::exception& e) {
                engine::logLine(e.what());
            }
        }
    }
    const Texture& t = store(key, std::move(surface));
    entries_.at(key).unkept = !settled && rasterCache();
    return t;
}

const Texture* TextureCache::fromRasterCache(const Key& key, const std::filesystem::path& file, ArtKind kind) {
    if (!rasterCache() || !softwareRenderer_) return nullptr;
    std::string svg;
    try {
        svg = readArt(file);
    } catch (const std::exception&) {
        return nullptr;  // loadImage says why
    }
    return fromRasterCacheContent(key, svg, kind);
}

const Texture* TextureCache::fromRasterCacheContent(const Key& key, std::string_view svg, ArtKind kind) {
    RasterCache* cache = rasterCache();
    if (!cache || !softwareRenderer_) return nullptr;
    Texture tex;
    auto place = [&](const RasterCache::Stored& s, int* pitch) -> void* {
        SDL_Rect whole{0, 0, s.width, s.height};
        tex.opaqueRect = s.opaque;
        tex.opaque = SDL_RectEquals(&s.opaque, &whole);
        // An opaque raster in another screen format needs converting: the surface way.
        if (tex.opaque && screenFormat_ != SDL_PIXELFORMAT_RGB888) return nullptr;
        // Opaque ARGB8888 rows are RGB888 byte for byte (the fourth byte is not shown).
        if (tex.opaque && spare_ && s.width == spareWidth_ && s.height == spareHeight_) {
            tex.texture = std::exchange(spare_, nullptr);
        } else {
            tex.texture = SDL_CreateTexture(renderer_, tex.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
        }
        void* pixels = nullptr;
        if (tex.texture && SDL_LockTexture(tex.texture, nullptr, &pixels, pitch) != 0) pixels = nullptr;
        if (!pixels && tex.texture) {
            SDL_DestroyTexture(tex.texture);
            tex.texture = nullptr;
        }
        tex.width = s.width;
        tex.height = s.height;
        return pixels;
    };
    auto done = [&](bool whole) {
        SDL_UnlockTexture(tex.texture);
        if (!whole) {
            SDL_DestroyTexture(tex.texture);
            tex.texture = nullptr;
        }
    };
    // A text is kept at its natural size, asked for as 1 x 1.
    const bool text = kind == ArtKind::Text;
    if (!cache->readInto(svg, text ? 1 : key.a, text ? 1 : key.b, place, done, kind) || !tex.texture) return nullptr;
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
    Entry e;
    e.tex = tex;
    e.lastUsed = frame_;
    ++rasterisations_;
    bytes_ += bytesOf(e.tex);
    return &entries_.insert_or_assign(key, e).first->second.tex;
}

const Texture& TextureCache::shape(const ShapeSpec& s) {
    Key key{ShapeKind,          0, s.width, s.height, quarters(s.radius), quarters(s.borderWidth),
            packed(s.fill), packed(s.border)};
    if (const Texture* t = find(key)) return *t;
    return store(key, rasteriseShape(s));
}

namespace {

// A picture drawn at its own size at full alpha whose opaque rectangle is most
// of it (a window with rounded corners, a card): that rectangle is copied
// straight, as blending opaque pixels would give them unchanged, and only the
// bands round it are blended. False when it is not worth it.
bool copyOpaqueApart(SDL_Renderer* r, const Texture& t, const SDL_Rect& dst) {
    constexpr int64_t kWorthIt = 64 * 64;
    const SDL_Rect& o = t.opaqueRect;
    const int64_t area = static_cast<int64_t>(t.width) * t.height;
    if (dst.w != t.width || dst.h != t.height || area < kWorthIt ||
        static_cast<int64_t>(o.w) * o.h * 2 < area)
        return false;
    auto part = [&](const SDL_Rect& from) {
        if (SDL_RectEmpty(&from)) return;
        SDL_Rect to{dst.x + from.x, dst.y + from.y, from.w, from.h};
        SDL_RenderCopy(r, t.texture, &from, &to);
    };
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    part(o);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    part(SDL_Rect{0, 0, t.width, o.y});
    part(SDL_Rect{0, o.y + o.h, t.width, t.height - o.y - o.h});
    part(SDL_Rect{0, o.y, o.x, o.h});
    part(SDL_Rect{o.x + o.w, o.y, t.width - o.x - o.w, o.h});
    return true;
}

}  // namespace

void drawTexture(SDL_Renderer* r, const Texture& t, const SDL_Rect& dst, uint8_t a, uint8_t shade,
                 CopyWay way) {
    if (!t.texture || dst.w <= 0 || dst.h <= 0) return;
    if (t.flatDraw == FlatDraw::Fill) {
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        uint8_t r0 = 0, g0 = 0, b0 = 0, a0 = 0;
        SDL_GetRenderDrawBlendMode(r, &mode);
        SDL_GetRenderDrawColor(r, &r0, &g0, &b0, &a0);
        const SDL_Color& c = t.flatColour;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, faded(c.r, shade), faded(c.g, shade), faded(c.b, shade), faded(c.a, a));
        SDL_RenderFillRect(r, &dst);
        SDL_SetRenderDrawBlendMode(r, mode);
        SDL_SetRenderDrawColor(r, r0, g0, b0, a0);
        return;
    }
    SDL_SetTextureAlphaMod(t.texture, t.flatDraw == FlatDraw::ConstantAlpha ? faded(t.flatColour.a, a) : a);
    SDL_SetTextureColorMod(t.texture, shade, shade, shade);
    // An opaque picture at full alpha covers what lies beneath: a plain copy.
    SDL_SetTextureBlendMode(t.texture, t.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!t.tiled) {
        if (way == CopyWay::Quick && a == 255 && !t.opaque && t.flatDraw == FlatDraw::PixelAlpha) {
            if (copyOpaqueApart(r, t, dst)) return;
        }
        SDL_RenderCopy(r, t.texture, nullptr, &dst);
        return;
    }
    // A flat strip, repeated down the box; only the rows the clip lets
    // through are sent.
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    const bool clipped = !SDL_RectEmpty(&clip);
    for (int y = dst.y; y < dst.y + dst.h; y += t.height) {
        const int rows = std::min(t.height, dst.y + dst.h - y);
        if (clipped && (y + rows <= clip.y || y >= clip.y + clip.h)) continue;
        SDL_Rect src{0, 0, t.width, rows}, to{dst.x, y, dst.w, rows};
        SDL_RenderCopy(r, t.texture, &src, &to);
    }
}

void TextureCache::erase(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
    bytes_ -= bytesOf(it->second.tex);
    entries_.erase(it);
}

bool TextureCache::restorable(const Key& key, const Entry& e) const {
    const RasterCache* cache = rasterCache();
    return (key.kind == SvgKind || key.kind == BitmapKind) && e.tex.texture && !e.tex.tiled &&
           (e.unkept || (cache && cache->writable()));
}

void TextureCache::makeRoomForLarge() {
    std::vector<Key> unseen;
    for (const auto& [key, e] : entries_)
        if (e.lastUsed != frame_ && !e.unkept && bytesOf(e.tex) >= kLargePicture && restorable(key, e))
            unseen.push_back(key);
    for (const Key& key : unseen)
        erase(key);
}

void TextureCache::endFrame(Unseen unseen) {
    // A text its owner replaced goes now, unless this frame drew it too.
    for (const Key& key : replaced_) {
        auto it = entries_.find(key);
        if (it == entries_.end() || it->second.lastUsed == frame_) continue;
        erase(key);
        const bool named = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const auto& e) { return e.first.id == key.id; });
        if (!named) std::erase_if(interned_, [&](const auto& item) { return item.second == key.id; });
    }
    replaced_.clear();
    keepSettledTexts(kTextSettledFrames);
    // A large picture (a screen's background) the frame did not draw goes
    // now when the raster cache keeps its pixels: it comes back in about a
    // millisecond if its screen opens again, and a start moving on from the
    // story to the camp never holds both backgrounds at once.
    if (RasterCache* cache = rasterCache(); cache && cache->writable()) {
        std::vector<Key> unseen;
        for (const auto& [key, e] : entries_)
            if (key.kind == SvgKind && !e.tex.tiled && e.lastUsed != frame_ && bytesOf(e.tex) >= kLargePicture)
                unseen.push_back(key);
        for (const Key& key : unseen)
            erase(key);
    }
    if (unseen == Unseen::Release) {
        std::vector<Key> gone;
        for (const auto& [key, e] : entries_)
            if (e.lastUsed != frame_ && restorable(key, e)) gone.push_back(key);
        for (const Key& key : gone)
            erase(key);
    }
    // Owners come and go with their screens; what they last showed is only
    // worth remembering while it is kept.
    if (lastTextOf_.size() > 4 * entries_.size() + 256)
        std::erase_if(lastTextOf_, [&](const auto& item) { return !entries_.contains(item.second); });
    // A first frame without a screen-sized background leaves it unused: it
    // is not kept for later.
    dropSpare();
    ++frame_;
    if (entries_.size() <= budget_ && bytes_ <= byteBudget_) return;
    // Trim to three quarters of both budgets in one go, so the sort runs rarely.
    std::vector<std::pair<uint64_t, Key>> ages;
    ages.reserve(entries_.size());
    for (const auto& [key, e] : entries_)
        ages.emplace_back(e.lastUsed, key);
    std::sort(ages.begin(), ages.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [used, key] : ages) {
        if (entries_.size() <= budget_ * 3 / 4 && bytes_ <= byteBudget_ / 4 * 3) break;
        if (used + 1 >= frame_) break;  // never drop what the last frame drew
        erase(key);
    }
    // The texts no entry names any more go with them.
    std::unordered_set<uint32_t> live;
    for (const auto& [key, e] : entries_)
        live.insert(key.id);
    std::erase_if(interned_, [&](const auto& item) { return !live.contains(item.second); });
}

}  // namespace tv::sdl

