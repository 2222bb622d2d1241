#include "platform/sdl/image_loader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/gui/svg_check.h"
#include "platform/sdl/image_codec.h"
#include "platform/sdl/raster_cache.h"

namespace tv::sdl {

bool isSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

namespace {

struct Tag {
    std::string name;  // "/svg" for a closing tag
    std::map<std::string, std::string, std::less<>> attributes;
};

// The tags of a small SVG, comments and declarations left out; nothing when
// it is not plainly well formed.
std::optional<std::vector<Tag>> tagsOf(std::string_view svg) {
    std::vector<Tag> tags;
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (true) {
        while (i < svg.size() && space(svg[i]))
            ++i;
        if (i == svg.size()) return tags;
        if (svg[i] != '<') return std::nullopt;  // text between the tags
        if (svg.substr(i, 4) == "<!--") {
            size_t end = svg.find("-->", i + 4);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 3;
            continue;
        }
        if (svg.substr(i, 2) == "<?") {
            size_t end = svg.find("?>", i + 2);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 2;
            continue;
        }
        size_t end = svg.find('>', i);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view body = svg.substr(i + 1, end - i - 1);
        i = end + 1;
        bool selfClosing = !body.empty() && body.back() == '/';
        if (selfClosing) body.remove_suffix(1);
        Tag tag;
        size_t k = 0;
        while (k < body.size() && !space(body[k]))
            ++k;
        tag.name = std::string(body.substr(0, k));
        if (tag.name.empty() || tag.name[0] == '!') return std::nullopt;
        while (true) {
            while (k < body.size() && space(body[k]))
                ++k;
            if (k == body.size()) break;
            size_t eq = body.find('=', k);
            if (eq == std::string_view::npos || eq + 1 >= body.size()) return std::nullopt;
            std::string_view name = body.substr(k, eq - k);
            while (!name.empty() && space(name.back()))
                name.remove_suffix(1);
            char quote = body[eq + 1];
            if (quote != '"' && quote != '\'') return std::nullopt;
            size_t close = body.find(quote, eq + 2);
            if (close == std::string_view::npos) return std::nullopt;
            if (!tag.attributes.emplace(std::string(name), std::string(body.substr(eq + 2, close - eq - 2))).second)
                return std::nullopt;
            k = close + 1;
        }
        tags.push_back(tag);
        if (selfClosing) tags.push_back(Tag{"/" + tag.name, {}});
    }
}

// A plain number, as SVG writes lengths without units.
std::optional<double> numberOf(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

bool onlyAttributes(const Tag& tag, std::initializer_list<std::string_view> allowed) {
    for (const auto& [name, value] : tag.attributes)
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end() && name.rfind("xmlns", 0) != 0)
            return false;
    return true;
}

bool hexColour(std::string_view v) {
    if (v.size() != 4 && v.size() != 7) return false;
    if (v[0] != '#') return false;
    return std::all_of(v.begin() + 1, v.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// One <rect> (optionally after an empty <defs>) covering the view from its
// origin, filled with a hex colour, at most faded by opacity: nothing that
// could vary across its area or leave an edge half covered. Gives the view's
// size.
bool isFlatRectangle(std::string_view svg, double& viewW, double& viewH) {
    auto tags = tagsOf(svg);
    if (!tags) return false;
    std::vector<Tag>& t = *tags;
    size_t n = 0;
    if (t.size() < 4 || t[n].name != "svg" || t.back().name != "/svg") return false;
    const Tag& root = t[n++];
    if (!onlyAttributes(root, {"width", "height", "viewBox", "version"})) return false;
    if (t[n].name == "defs" && t[n + 1].name == "/defs" && t[n].attributes.empty()) n += 2;
    if (t.size() != n + 3 || t[n].name != "rect" || t[n + 1].name != "/rect") return false;
    const Tag& rect = t[n];
    if (!onlyAttributes(rect, {"x", "y", "width", "height", "fill", "opacity", "fill-opacity"})) return false;
    if (auto it = root.attributes.find("viewBox"); it != root.attributes.end()) {
        double x = -1, y = -1;
        if (std::sscanf(it->second.c_str(), "%lf %lf %lf %lf", &x, &y, &viewW, &viewH) != 4 || x != 0 || y != 0)
            return false;
    } else {
        auto w = root.attributes.find("width"), h = root.attributes.find("height");
        if (w == root.attributes.end() || h == root.attributes.end()) return false;
        auto nw = numberOf(w->second), nh = numberOf(h->second);
        if (!nw || !nh) return false;
        viewW = *nw;
        viewH = *nh;
    }
    auto value = [&](const char* name, double fallback) -> std::optional<double> {
        auto it = rect.attributes.find(name);
        return it == rect.attributes.end() ? std::optional<double>(fallback) : numberOf(it->second);
    };
    auto x = value("x", 0), y = value("y", 0), w = value("width", -1), h = value("height", -1);
    if (!x || !y || !w || !h || *x > 0 || *y > 0 || *x + *w < viewW || *y + *h < viewH) return false;
    if (viewW <= 0 || viewH <= 0) return false;
    if (auto it = rect.attributes.find("fill"); it != rect.attributes.end() && !hexColour(it->second)) return false;
    for (const char* name : {"opacity", "fill-opacity"})
        if (auto it = rect.attributes.find(name); it != rect.attributes.end() && !numberOf(it->second)) return false;
    return true;
}

}  // namespace

std::optional<SDL_Color> flatSvgColour(std::string_view svg) {
    double viewW = 0, viewH = 0;
    if (!isFlatRectangle(svg, viewW, viewH)) return std::nullopt;
    // The rasteriser keeps the view's shape inside the size asked for, so a
    // small raster of that shape (8 pixels across its short side) has its
    // middle pixel well inside the rectangle whichever way the view is long;
    // a much longer view is rasterised whole like any art.
    const double aspect = viewW / viewH;
    if (aspect > 64 || aspect < 1.0 / 64) return std::nullopt;
    const int width = static_cast<int>(std::lround(8 * std::max(1.0, aspect)));
    const int height = static_cast<int>(std::lround(8 * std::max(1.0, 1 / aspect)));
    // The rasteriser's own rounding of the colour and opacity, so the strip
    // matches the pixels of a full-size raster exactly; kept in the raster
    // cache like any raster, so a warm start opens no rasteriser for it.
    try {
        RasterCache* cache = rasterCache();
        SurfacePtr small = cache ? cache->load(svg, width, height, "flat rectangle")
                                 : rasteriseSvg(svg, width, height, "flat rectangle");
        if (!small || small->w <= 0 || small->h <= 0) return std::nullopt;
        SurfacePtr argb(SDL_ConvertSurfaceFormat(small.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!argb) return std::nullopt;
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + (argb->h / 2) * argb->pitch);
        uint32_t p = row[argb->w / 2];
        return SDL_Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                         static_cast<uint8_t>(p >> 24)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

SurfacePtr rasteriseSvg(std::string_view svg, int width, int height, const std::filesystem::path& source) {
    // Checked here rather than when the package is loaded, so a start opens
    // only the art it draws; a raster read back from the cache was checked
    // when it was made from the same bytes.
    if (std::string bad = gui::forbiddenSvgFeature(svg); !bad.empty())
        throw std::runtime_error(fmt::format("cannot draw image {}: it uses {}, which our renderer silently drops",
                                             source.string(), bad));
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw)
        throw std::runtime_error(fmt::format("cannot read image {}: {}", source.string(), SDL_GetError()));
    SurfacePtr loaded;
    try {
        loaded.reset(imageCodec().loadSizedSvg(rw, std::max(width, 1), std::max(height, 1)));
    } catch (...) {
        SDL_RWclose(rw);
        throw;
    }
    SDL_RWclose(rw);
    if (!loaded)
        throw std::runtime_error(fmt::format("cannot read image {}: {}", source.string(), SDL_GetError()));
    // In the texture cache's format from the start, so a raster read back
    // from the raster cache goes to a texture without another conversion.
    if (loaded->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (argb) loaded = std::move(argb);
    }
    return loaded;
}

std::string readArt(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot open image {}: {}", file.string(), std::strerror(errno)));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error(fmt::format("cannot read image {}", file.string()));
    return bytes;
}

SurfacePtr decodeBitmap(std::string_view bytes, int width, int height, const std::filesystem::path& source) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw std::runtime_error(fmt::format("cannot read image {}: {}", source.string(), SDL_GetError()));
    SurfacePtr loaded(imageCodec().load(rw, true));
    if (!loaded)
        throw std::runtime_error(fmt::format("cannot read image {}: {}", source.string(), SDL_GetError()));
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return loaded;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (argb->w == width && argb->h == height) return argb;
    // Scaled once here, not on every draw.
    SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (scaled && SDL_SoftStretchLinear(argb.get(), nullptr, scaled.get(), nullptr) == 0) return scaled;
    return argb;
}

SurfacePtr loadImage(const std::filesystem::path& file, int width, int height, RasterCache::Keep keep) {
    const bool svg = isSvg(file);
    const std::string bytes = readArt(file);
    if (RasterCache* cache = rasterCache())
        return cache->load(bytes, width, height, file, svg ? ArtKind::Svg : ArtKind::Bitmap, keep);
    return svg ? rasteriseSvg(bytes, width, height, file) : decodeBitmap(bytes, width, height, file);
}

}  // namespace tv::sdl
