#include "platform/sdl/text_raster.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace tv::sdl {
namespace {

// One code point (or an emoji with its modifiers) ready to place.
struct Atom {
    std::string utf8;
    char32_t cp = 0;
    bool emoji = false;
    int colourIndex = 0;
    int width = 0;
};

struct Line {
    std::vector<Atom> atoms;
    int width = 0;
};

char32_t decodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;  // a broken byte draws as the replacement mark, not as garbage
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

bool isJoiner(char32_t cp) {
    return cp == 0xFE0F || cp == 0xFE0E || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

struct Fonts {
    TTF_Font* text;
    TTF_Font* emoji;
    int lineHeight;
    int emojiHeight;
    int emojiWidth;
};

Fonts openFonts(const TextStyle& style, FontCache& cache) {
    Fonts f{};
    f.text =
        cache.get(resolveFont(style.font), style.pixelSize, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    f.emoji = cache.emoji();
    f.lineHeight = TTF_FontHeight(f.text);
    // The emoji bitmap is 136 x 128; shrink it to the text's line height.
    f.emojiHeight = f.lineHeight;
    f.emojiWidth = f.emoji ? (f.lineHeight * 136 + 64) / 128 : 0;
    return f;
}

int atomWidth(const Atom& a, const Fonts& f) {
    if (a.emoji) return f.emojiWidth;
    int w = 0;
    TTF_SizeUTF8(f.text, a.utf8.c_str(), &w, nullptr);
    return w;
}

std::vector<Line> layout(const std::vector<ColourRun>& runs, const TextStyle& style, const Fonts& f) {
    std::vector<Line> lines(1);
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        size_t i = 0;
        bool afterJoiner = false;
        while (i < s.size()) {
            size_t begin = i;
            char32_t cp = decodeUtf8(s, i);
            if (cp == '\n') {
                lines.emplace_back();
                afterJoiner = false;
                continue;
            }
            if (cp == '\r') continue;
            Line& line = lines.back();
            if (isJoiner(cp) || afterJoiner) {
                // Modifiers and joined parts belong to the emoji before them; the
                // font cannot shape a joined sequence, so its first part stands
                // for it. A variation selector also turns a plain symbol into
                // its emoji form.
                afterJoiner = cp == 0x200D;
                if (cp == 0xFE0F && !line.atoms.empty() && f.emoji && !line.atoms.back().emoji &&
                    TTF_GlyphIsProvided32(f.emoji, line.atoms.back().cp)) {
                    line.width -= line.atoms.back().width;
                    line.atoms.back().emoji = true;
                    line.atoms.back().width = atomWidth(line.atoms.back(), f);
                    line.width += line.atoms.back().width;
                }
                continue;
            }
            Atom a;
            a.utf8 = s.substr(begin, i - begin);
            if (cp == 0xFFFD) a.utf8 = "\xEF\xBF\xBD";
            a.cp = cp;
            a.colourIndex = static_cast<int>(r);
            a.emoji = f.emoji && (isEmojiCodePoint(cp) || !TTF_GlyphIsProvided32(f.text, cp)) &&
                      TTF_GlyphIsProvided32(f.emoji, cp);
            a.width = atomWidth(a, f);
            if (style.wrapWidth > 0 && line.width + a.width > style.wrapWidth && !line.atoms.empty()) {
                lines.emplace_back();
            }
            lines.back().width += a.width;
            lines.back().atoms.push_back(std::move(a));
        }
    }
    return lines;
}

int blockWidth(const std::vector<Line>& lines) {
    int w = 0;
    for (const auto& l : lines)
        w = std::max(w, l.width);
    return w;
}

int lineStep(const Fonts& f, const TextStyle& style) {
    return f.lineHeight + style.lineGap;
}

}  // namespace

bool isEmojiCodePoint(char32_t cp) {
    // The pictographic planes; symbols below them (stars, hearts) take the emoji
    // font only when written with the emoji variation selector or when the
    // text font lacks them.
    return cp >= 0x1F000 && cp <= 0x1FAFF;
}

SDL_Point measureText(const std::vector<ColourRun>& runs, const TextStyle& style, FontCache& cache) {
    Fonts f = openFonts(style, cache);
    auto lines = layout(runs, style, f);
    int h = static_cast<int>(lines.size()) * lineStep(f, style) - style.lineGap;
    return {blockWidth(lines), std::max(h, 0)};
}

SurfacePtr rasteriseText(const std::vector<ColourRun>& runs, const TextStyle& style, FontCache& cache) {
    Fonts f = openFonts(style, cache);
    auto lines = layout(runs, style, f);
    int width = blockWidth(lines);
    int step = lineStep(f, style);
    int height = static_cast<int>(lines.size()) * step - style.lineGap;
    if (width <= 0 || height <= 0) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) throw std::runtime_error(fmt::format("cannot create a text surface: {}", SDL_GetError()));
    SDL_FillRect(out.get(), nullptr, 0);
    int y = 0;
    for (const auto& line : lines) {
        int x = style.align == TextAlign::Left     ? 0
                : style.align == TextAlign::Centre ? (width - line.width) / 2
                                                   : width - line.width;
        // Consecutive atoms of one font and colour render as one piece, so the
        // font's kerning applies inside it.
        size_t k = 0;
        while (k < line.atoms.size()) {
            const Atom& first = line.atoms[k];
            if (first.emoji) {
                SurfacePtr glyph(TTF_RenderGlyph32_Blended(f.emoji, first.cp, SDL_Color{255, 255, 255, 255}));
                if (glyph) {
                    SDL_SetSurfaceBlendMode(glyph.get(), SDL_BLENDMODE_NONE);
                    SDL_Rect dst{x, y, f.emojiWidth, f.emojiHeight};
                    SDL_BlitScaled(glyph.get(), nullptr, out.get(), &dst);
                }
                x += first.width;
                ++k;
                continue;
            }
            std::string piece;
            int pieceWidth = 0;
            size_t end = k;
            while (end < line.atoms.size() && !line.atoms[end].emoji &&
                   line.atoms[end].colourIndex == first.colourIndex) {
                piece += line.atoms[end].utf8;
                pieceWidth += line.atoms[end].width;
                ++end;
            }
            SurfacePtr rendered(
                TTF_RenderUTF8_Blended(f.text, piece.c_str(), runs[first.colourIndex].colour));
            if (rendered) {
                // A plain copy: blending onto the transparent surface would
                // darken the glyph edges a second time when the texture is drawn.
                SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_NONE);
                SDL_Rect dst{x, y, rendered->w, rendered->h};
                SDL_BlitSurface(rendered.get(), nullptr, out.get(), &dst);
            }
            x += pieceWidth;
            k = end;
        }
        y += step;
    }
    return out;
}

}  // namespace tv::sdl
