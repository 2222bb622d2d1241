#include "platform/sdl/text_raster.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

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

bool isWordChar(char32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_' ||
           cp == '.' || cp == '-';
}

// Punctuation that must not open a line: it stays with the character before it.
bool isClosingPunctuation(char32_t cp) {
    static constexpr std::u32string_view closing = U"，。、；：？！）】」』》〉”’…,.;:?!)]}%";
    return closing.find(cp) != std::u32string_view::npos;
}

// Starts a new line before `next`, carrying over the end of the current line
// when breaking there would split a Latin word or put closing punctuation at
// the start of a line. A word longer than the whole line is split anyway.
void wrapBefore(std::vector<Line>& lines, const Atom& next) {
    Line& current = lines.back();
    size_t keep = current.atoms.size();
    if (isClosingPunctuation(next.cp) && keep > 1) --keep;  // the character before goes along
    if (isWordChar(next.cp) || keep < current.atoms.size()) {
        // ...and so does the whole word it ends.
        size_t start = keep;
        while (start > 0 && isWordChar(current.atoms[start - 1].cp))
            --start;
        if (start > 0) keep = start;
    }
    Line fresh;
    for (size_t k = keep; k < current.atoms.size(); ++k) {
        fresh.width += current.atoms[k].width;
        fresh.atoms.push_back(std::move(current.atoms[k]));
    }
    current.atoms.resize(keep);
    current.width = 0;
    for (const auto& a : current.atoms)
        current.width += a.width;
    lines.push_back(std::move(fresh));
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

// The width the pieces really take, which can differ by a pixel or two from
// the sum of single characters the line breaking used.
int measuredWidth(const Line& line, const Fonts& f) {
    int w = 0;
    for (const auto& p : piecesOf(line, f))
        w += p.width;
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
                wrapBefore(lines, a);
            }
            lines.back().width += a.width;
            lines.back().atoms.push_back(std::move(a));
        }
    }
    for (auto& line : lines)
        line.width = measuredWidth(line, f);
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
                    TTF_RenderGlyph32_Blended(f.emoji, piece.first->cp, SDL_Color{255, 255, 255, 255}));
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
