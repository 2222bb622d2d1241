#include "platform/sdl/text_raster.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "platform/sdl/line_breaking.h"
#include "platform/sdl/utf8.h"

namespace tv::sdl {
namespace {

// One code point (or an emoji with its modifiers) ready to place.
struct Atom {
    std::string utf8;
    char32_t cp = 0;
    bool emoji = false;
    int colourIndex = 0;
};

struct Line {
    std::vector<Atom> atoms;
    int width = 0;
};

// The runs joined into one text, so that the line-breaking rules see across
// colour changes (a comma in another colour still stays with its word).
struct Source {
    std::string text;             // broken bytes replaced by U+FFFD
    std::vector<size_t> runEnds;  // where each run ends in `text`

    int runAt(size_t offset) const {
        return static_cast<int>(std::upper_bound(runEnds.begin(), runEnds.end(), offset) - runEnds.begin());
    }
};

Source joinRuns(const std::vector<ColourRun>& runs) {
    Source src;
    for (const auto& run : runs) {
        size_t i = 0;
        while (i < run.text.size()) {
            size_t begin = i;
            bool broken = decodeUtf8(run.text, i) == 0xFFFD && i - begin == 1;
            if (broken) {
                src.text += "\xEF\xBF\xBD";
            } else {
                src.text.append(run.text, begin, i - begin);
            }
        }
        src.runEnds.push_back(src.text.size());
    }
    return src;
}

// The text face is opened for every text; the emoji face (a fontconfig
// lookup and a large colour font) only once a text holds a code point that
// may be drawn from it, so plain text never pays for it.
struct Fonts {
    TTF_Font* text = nullptr;
    FontCache* cache = nullptr;
    int lineHeight = 0;
    // The emoji bitmap is 136 x 128; it is shrunk to the text's line height.
    int emojiHeight = 0;
    int emojiWidth = 0;

    TTF_Font* emoji() const { return cache->emoji(); }
    // Whether cp is drawn from the emoji face: a pictograph, or a code point
    // the text face lacks, that the emoji face has.
    bool drawsAsEmoji(char32_t cp) const {
        if (!isEmojiCodePoint(cp) && TTF_GlyphIsProvided32(text, cp)) return false;
        TTF_Font* e = emoji();
        return e && TTF_GlyphIsProvided32(e, cp);
    }
};

Fonts openFonts(const TextStyle& style, FontCache& cache) {
    Fonts f;
    f.text =
        cache.get(resolveFont(style.font), style.pixelSize, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    f.cache = &cache;
    f.lineHeight = TTF_FontHeight(f.text);
    f.emojiHeight = f.lineHeight;
    f.emojiWidth = (f.lineHeight * 136 + 64) / 128;
    return f;
}

// A line as it will be drawn: consecutive atoms of one font and colour make
// one piece (rendered together, so kerning and hinting apply inside it).
struct Piece {
    std::string text;
    const Atom* first = nullptr;
    int width = 0;
};

std::vector<Piece> piecesOf(const Line& line, const Fonts& f) {
    std::vector<Piece> pieces;
    size_t k = 0;
    while (k < line.atoms.size()) {
        Piece p;
        p.first = &line.atoms[k];
        if (p.first->emoji) {
            p.width = f.emojiWidth;
            ++k;
        } else {
            while (k < line.atoms.size() && !line.atoms[k].emoji &&
                   line.atoms[k].colourIndex == p.first->colourIndex) {
                p.text += line.atoms[k].utf8;
                ++k;
            }
            TTF_SizeUTF8(f.text, p.text.c_str(), &p.width, nullptr);
        }
        pieces.push_back(std::move(p));
    }
    return pieces;
}

// The atoms of source.text[span], each with its font and colour, and the
// width the line's pieces really take. Line breaking measures candidate
// lines with this too, so a line is judged by exactly what will be drawn.
Line lineOf(const Source& src, LineSpan span, const Fonts& f) {
    Line line;
    const std::string& s = src.text;
    size_t i = span.begin;
    bool afterJoiner = false;
    while (i < span.end) {
        size_t begin = i;
        char32_t cp = decodeUtf8(s, i);
        if (cp == '\n' || cp == '\r') continue;
        if (isJoiner(cp) || afterJoiner) {
            // Modifiers and joined parts belong to the emoji before them; the
            // font cannot shape a joined sequence, so its first part stands
            // for it. A variation selector also turns a plain symbol into
            // its emoji form.
            afterJoiner = cp == 0x200D;
            if (cp == 0xFE0F && !line.atoms.empty() && !line.atoms.back().emoji && f.emoji() &&
                TTF_GlyphIsProvided32(f.emoji(), line.atoms.back().cp)) {
                line.atoms.back().emoji = true;
            }
            continue;
        }
        Atom a;
        a.utf8 = s.substr(begin, i - begin);
        a.cp = cp;
        a.colourIndex = src.runAt(begin);
        a.emoji = f.drawsAsEmoji(cp);
        line.atoms.push_back(std::move(a));
    }
    for (const auto& p : piecesOf(line, f))
        line.width += p.width;
    return line;
}

std::vector<Line> layout(const std::vector<ColourRun>& runs, const TextStyle& style, const Fonts& f) {
    Source src = joinRuns(runs);
    auto measure = [&](std::string_view piece) {
        size_t begin = static_cast<size_t>(piece.data() - src.text.data());
        return lineOf(src, {begin, begin + piece.size()}, f).width;
    };
    std::vector<Line> lines;
    for (LineSpan span : breakLines(src.text, style.wrapWidth, measure))
        lines.push_back(lineOf(src, span, f));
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
        for (const Piece& piece : piecesOf(line, f)) {
            if (piece.first->emoji) {
                SurfacePtr glyph(
                    TTF_RenderGlyph32_Blended(f.emoji(), piece.first->cp, SDL_Color{255, 255, 255, 255}));
                if (glyph) {
                    SDL_SetSurfaceBlendMode(glyph.get(), SDL_BLENDMODE_NONE);
                    SDL_Rect dst{x, y, f.emojiWidth, f.emojiHeight};
                    SDL_BlitScaled(glyph.get(), nullptr, out.get(), &dst);
                }
            } else {
                SurfacePtr rendered(TTF_RenderUTF8_Blended(f.text, piece.text.c_str(),
                                                           runs[piece.first->colourIndex].colour));
                if (rendered) {
                    // A plain copy: blending onto the transparent surface would
                    // darken the glyph edges a second time when the texture is drawn.
                    SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_NONE);
                    SDL_Rect dst{x, y, rendered->w, rendered->h};
                    SDL_BlitSurface(rendered.get(), nullptr, out.get(), &dst);
                }
            }
            x += piece.width;
        }
        y += step;
    }
    return out;
}

}  // namespace tv::sdl
