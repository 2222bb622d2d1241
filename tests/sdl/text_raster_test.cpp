#include "platform/sdl/text_raster.h"

#include <filesystem>
#include <fstream>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/sdl/font_cache.h"
#include "sdl/same_pixels.h"

namespace tv::sdl {
namespace {

struct Ink {
    int opaque = 0;    // pixels with visible alpha
    int coloured = 0;  // of those, pixels far from grey (emoji colour)
};

Ink inkOf(SDL_Surface* s) {
    Ink ink;
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = px[y * (s->pitch / 4) + x];
            int a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (a < 128) continue;
            ++ink.opaque;
            if (std::max({r, g, b}) - std::min({r, g, b}) > 80) ++ink.coloured;
        }
    }
    return ink;
}

class TextRasterTest : public ::testing::Test {
protected:
    FontCache fonts;
    TextStyle style() {
        TextStyle s;
        s.pixelSize = 32;
        return s;
    }
};

TEST_F(TextRasterTest, TheDesignFontResolvesToAFaceThatDrawsChinese) {
    FontFace face = resolveFont("W04");
    TTF_Font* font = fonts.get(face, 32);
    for (char32_t cp : {U'篝', U'火', U'柴', U'战', U'胜'}) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << face.file << " lacks U+" << std::hex << uint32_t(cp);
    }
}

// One face serves every size and style: switching back and forth draws each
// text exactly as a face opened at that size alone would.
TEST_F(TextRasterTest, SizesAndStylesOfOneFaceDoNotLeakIntoEachOther) {
    auto draw = [&](int size, bool bold) {
        TextStyle s = style();
        s.pixelSize = size;
        s.bold = bold;
        auto surface = rasteriseText({{"篝火 Tolvane", SDL_Color{255, 255, 255, 255}}}, s, fonts);
        return std::make_tuple(surface->w, surface->h, inkOf(surface.get()).opaque);
    };
    auto small = draw(20, false), large = draw(48, false), boldSmall = draw(20, true);
    EXPECT_GT(std::get<0>(large), 2 * std::get<0>(small));
    EXPECT_GT(std::get<2>(boldSmall), std::get<2>(small));
    EXPECT_EQ(draw(20, false), small);
    EXPECT_EQ(draw(48, false), large);
    EXPECT_EQ(draw(20, true), boldSmall);
    FontCache fresh;
    TextStyle s = style();
    s.pixelSize = 48;
    auto alone = rasteriseText({{"篝火 Tolvane", SDL_Color{255, 255, 255, 255}}}, s, fresh);
    EXPECT_EQ(std::make_tuple(alone->w, alone->h, inkOf(alone.get()).opaque), large);
}

TEST_F(TextRasterTest, ChineseTextLeavesInkAndWhiteTextStaysWhite) {
    auto s = rasteriseText({{"篝火生存", SDL_Color{255, 255, 255, 255}}}, style(), fonts);
    ASSERT_TRUE(s);
    Ink ink = inkOf(s.get());
    EXPECT_GT(ink.opaque, 200);
    EXPECT_EQ(ink.coloured, 0);
    // Four square glyphs side by side: wider than tall.
    EXPECT_GT(s->w, 3 * s->h);
}

TEST_F(TextRasterTest, EmojiComeFromTheColourFontAtTheLineHeight) {
    auto plain = rasteriseText({{"火火", SDL_Color{255, 255, 255, 255}}}, style(), fonts);
    auto mixed = rasteriseText({{"火🔥", SDL_Color{255, 255, 255, 255}}}, style(), fonts);
    ASSERT_TRUE(plain && mixed);
    if (!fonts.emoji()) GTEST_SKIP() << "no colour emoji font installed";
    EXPECT_GT(inkOf(mixed.get()).coloured, 50) << "the flame should be drawn in colour";
    // Scaled down from the 136 x 128 bitmap to the text's line.
    EXPECT_EQ(mixed->h, plain->h);
    EXPECT_LT(mixed->w, plain->w * 2);
}

// The emoji face is looked up and opened only for a text that may need it,
// and whether it is open already changes no pixel of any text.
TEST(TextRasterEmojiTest, TheEmojiFaceIsOpenedOnlyForTextThatMayNeedIt) {
    struct Case {
        const char* text;
        bool needsEmoji;
    } cases[] = {
        {"篝火生存，夜色里火是唯一的家。", false},
        {"HP:100 攻击:10 防御:5 「序章」…", false},
        {"\xFF broken bytes", false},
        {"开始🔥冒险", true},           // a pictograph
        {"\xE2\x9D\xA4\xEF\xB8\x8F 心", true},  // a plain heart asking for its emoji form
    };
    TextStyle style;
    style.pixelSize = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<ColourRun> runs{{c.text, SDL_Color{255, 255, 255, 255}}};
        FontCache lazy;
        auto first = rasteriseText(runs, style, lazy);
        ASSERT_TRUE(first);
        EXPECT_EQ(lazy.emojiLookedUp(), c.needsEmoji);
        FontCache eager;
        eager.emoji();
        auto withEmojiOpen = rasteriseText(runs, style, eager);
        ASSERT_TRUE(withEmojiOpen);
        EXPECT_TRUE(samePixels(first.get(), withEmojiOpen.get()));
        if (c.needsEmoji && eager.emoji()) {
            EXPECT_GT(inkOf(first.get()).coloured, 50) << "drawn in colour";
        }
    }
}

// The cache reads a face's file through its own pages: the glyphs are
// exactly those of the face SDL_ttf opens from the file, at several sizes
// (each re-read through the pages it keeps), and a file that is missing,
// empty or not a font is refused with its name.
TEST(FontCacheTest, AFaceReadInPagesDrawsAsTheFileAndBadFilesAreRefused) {
    FontCache fonts;
    const FontFace face = resolveFont("W04");
    const SDL_Color white{255, 255, 255, 255};
    for (int size : {40, 17, 64}) {
        TTF_Font* fromFile = TTF_OpenFontIndex(face.file.c_str(), size, face.index);
        ASSERT_TRUE(fromFile);
        TTF_SetFontHinting(fromFile, TTF_HINTING_LIGHT);
        for (const char* text : {"序章", "跳过 Tolvane 100", "篝火生存，夜色里火是唯一的家。攻击防御背包"}) {
            SurfacePtr expected(TTF_RenderUTF8_Blended(fromFile, text, white));
            SurfacePtr paged(TTF_RenderUTF8_Blended(fonts.get(face, size), text, white));
            ASSERT_TRUE(expected && paged);
            EXPECT_TRUE(samePixels(expected.get(), paged.get())) << size << " px: " << text;
        }
        TTF_CloseFont(fromFile);
    }

    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "font_cache_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "text.ttf") << "not a font at all, only some words";
    for (const char* name : {"missing.ttf", "empty.ttf", "text.ttf"}) {
        const std::string file = (dir / name).string();
        try {
            fonts.get(FontFace{file, 0}, 24);
            ADD_FAILURE() << name << " was opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    // The good face is still served after the refusals.
    EXPECT_TRUE(fonts.get(face, 24));
}

TEST_F(TextRasterTest, ColourRunsKeepTheirColours) {
    auto s =
        rasteriseText({{"红", SDL_Color{255, 0, 0, 255}}, {"绿", SDL_Color{0, 255, 0, 255}}}, style(), fonts);
    ASSERT_TRUE(s);
    auto* px = static_cast<uint32_t*>(s->pixels);
    int red = 0, green = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = px[y * (s->pitch / 4) + x];
            if ((p >> 24) < 200) continue;
            bool left = x < s->w / 2;
            if (((p >> 16) & 255) > 200 && ((p >> 8) & 255) < 50) red += left ? 1 : -1000;
            if (((p >> 8) & 255) > 200 && ((p >> 16) & 255) < 50) green += left ? -1000 : 1;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
}

TEST_F(TextRasterTest, LinesBreakAtNewlinesAndAtTheWrapWidth) {
    TextStyle s = style();
    SDL_Point one = measureText({{"一二三四五六", {}}}, s, fonts);
    SDL_Point two = measureText({{"一二三\n四五六", {}}}, s, fonts);
    EXPECT_GT(two.y, one.y * 3 / 2);
    EXPECT_LT(two.x, one.x);
    s.wrapWidth = one.x / 2 + 2;
    SDL_Point wrapped = measureText({{"一二三四五六", {}}}, s, fonts);
    EXPECT_EQ(wrapped.y, two.y);
    EXPECT_LE(wrapped.x, s.wrapWidth);
    auto surface = rasteriseText({{"一二三四五六", {}}}, s, fonts);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, wrapped.x);
    EXPECT_EQ(surface->h, wrapped.y);
}

TEST_F(TextRasterTest, WrappingKeepsWordsAndClosingPunctuationWhole) {
    TextStyle s = style();
    auto width = [&](const char* text) { return measureText({{text, {}}}, s, fonts).x; };
    int oneWord = width("expected ");
    s.wrapWidth = width("expected ex");
    SDL_Point words = measureText({{"expected expected", {}}}, s, fonts);
    EXPECT_LE(words.x, oneWord) << "a Latin word was split across lines";
    s.wrapWidth = 0;
    int five = width("一二三四五");
    int lineHeight = measureText({{"一", {}}}, s, fonts).y;
    s.wrapWidth = five;
    // The comma in its own colour still stays with the character before it.
    SDL_Point punct = measureText({{"一二三四五", {}}, {"，", {0, 255, 0, 255}}}, s, fonts);
    EXPECT_LT(punct.x, five) << "the comma would open the second line alone";
    EXPECT_GT(punct.y, lineHeight);
    // A number longer than the line is cut between digits, never clipped.
    s.wrapWidth = width("12345");
    SDL_Point number = measureText({{"12345678901234567890", {}}}, s, fonts);
    EXPECT_LE(number.x, s.wrapWidth);
    EXPECT_GE(number.y, 4 * lineHeight);
}

TEST_F(TextRasterTest, TheLastCharacterIsNeverCutOff) {
    // The surface is as wide as the rendered pieces, not the sum of single
    // characters, so the final digit keeps its ink at the right edge.
    for (const char* text : {"verification failure code 1004", "验证失败，错误码 1004", "HP:100"}) {
        auto surface = rasteriseText({{text, SDL_Color{255, 255, 255, 255}}}, style(), fonts);
        ASSERT_TRUE(surface);
        auto* px = static_cast<uint32_t*>(surface->pixels);
        int ink = 0;
        for (int y = 0; y < surface->h; ++y)
            for (int x = surface->w - 6; x < surface->w; ++x)
                ink += (px[y * (surface->pitch / 4) + x] >> 24) > 100;
        EXPECT_GT(ink, 3) << text;
    }
}

TEST_F(TextRasterTest, NothingToDrawGivesNoSurfaceAndBrokenUtf8DoesNotCrash) {
    EXPECT_FALSE(rasteriseText({}, style(), fonts));
    EXPECT_FALSE(rasteriseText({{"", {}}}, style(), fonts));
    EXPECT_TRUE(rasteriseText({{std::string("a\xff\xe7\x81", 4), {}}}, style(), fonts));
}

}  // namespace
}  // namespace tv::sdl
