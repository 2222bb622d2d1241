// fontconfig's lookups and the text face's opening begun on a worker thread
// and asked for on this one, in every order: the answers are the ones a lookup
// in place gives, the face opened ahead draws as one opened here, and the
// worker is gone once the first answer is given. The TSan suite runs these.
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/background_work.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/text_raster.h"
#include "sdl/same_pixels.h"

namespace {

using tv::sdl::FontFace;

bool workersRun() {
    return tv::engine::BackgroundWork([] {}).started();
}

// The face opened and warmed on the worker, while this thread starts its own
// hold on SDL_ttf (a FontCache), is the one the cache's first request for it
// gets, and it draws exactly as the face opened in place: at the size it was
// opened at and at others, bold and not. SDL_ttf ends with the last hold,
// whichever of the prefetch and the cache lets go last.
TEST(FontPrefetch, TheFaceOpenedAheadDrawsAsOneOpenedInPlace) {
    ASSERT_EQ(TTF_WasInit(), 0);
    tv::sdl::prefetchFonts("W04", 40);
    {
        tv::sdl::FontCache fonts;
        const FontFace face = tv::sdl::resolveFont("W04");
        const SDL_Color white{255, 255, 255, 255};
        struct Case {
            int size;
            int style;
        };
        for (Case c : {Case{40, TTF_STYLE_BOLD}, Case{40, TTF_STYLE_NORMAL}, Case{17, TTF_STYLE_NORMAL},
                       Case{64, TTF_STYLE_BOLD}}) {
            TTF_Font* inPlace = TTF_OpenFontIndex(face.file.c_str(), c.size, face.index);
            ASSERT_TRUE(inPlace);
            TTF_SetFontHinting(inPlace, TTF_HINTING_LIGHT);
            TTF_SetFontStyle(inPlace, c.style);
            for (const char* text : {"序章", "跳过 Tolvane 100，夜色里火是唯一的家。"}) {
                tv::sdl::SurfacePtr expected(TTF_RenderUTF8_Blended(inPlace, text, white));
                tv::sdl::SurfacePtr ahead(TTF_RenderUTF8_Blended(fonts.get(face, c.size, c.style), text, white));
                EXPECT_TRUE(tv::sdl::samePixels(expected.get(), ahead.get())) << c.size << " px " << c.style << ": " << text;
            }
            TTF_CloseFont(inPlace);
        }
        // Handed over once: nothing is left to take.
        EXPECT_FALSE(tv::sdl::takePrefetchedFont(face));
        tv::sdl::finishFontPrefetch();
        EXPECT_GT(TTF_WasInit(), 0) << "the cache still holds SDL_ttf";
    }
    EXPECT_EQ(TTF_WasInit(), 0);
}

// What the worker opened is handed over only for its own face, and a face
// nobody took is closed when the prefetch finishes, before SDL_ttf ends with
// the prefetch's hold; with no program hold at all, SDL_ttf was up for the
// worker all the same.
TEST(FontPrefetch, TheFaceIsHandedOverOnlyForItselfAndClosedWhenNobodyTookIt) {
    ASSERT_EQ(TTF_WasInit(), 0);
    tv::sdl::prefetchFonts("W04", 24);
    if (!workersRun()) {
        EXPECT_EQ(TTF_WasInit(), 0) << "nothing is begun, so nothing is held";
        tv::sdl::finishFontPrefetch();
        GTEST_SKIP() << "this build begins no work on a thread";
    }
    EXPECT_GT(TTF_WasInit(), 0);
    const FontFace face = tv::sdl::resolveFont("W04");
    EXPECT_FALSE(tv::sdl::takePrefetchedFont(FontFace{face.file, face.index + 1}));
    EXPECT_FALSE(tv::sdl::takePrefetchedFont(FontFace{face.file + ".other", face.index}));
    tv::sdl::finishFontPrefetch();
    EXPECT_EQ(TTF_WasInit(), 0);
    EXPECT_FALSE(tv::sdl::takePrefetchedFont(face)) << "closed, not handed over later";

    // The same, taken: the caller owns it, at the size it was opened at.
    tv::sdl::prefetchFonts("W04", 24);
    auto taken = tv::sdl::takePrefetchedFont(face);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixelSize, 24);
    EXPECT_GT(TTF_FontHeight(taken->font), 0);
    EXPECT_FALSE(tv::sdl::takePrefetchedFont(face));
    TTF_CloseFont(taken->font);
    tv::sdl::finishFontPrefetch();
    EXPECT_EQ(TTF_WasInit(), 0);
}

TEST(FontPrefetch, AnswersAskedWhileTheWorkerRunsAreTheLookupsOwn) {
    // Asked at once, while the worker most likely still matches, then again.
    tv::sdl::prefetchFonts("W04", 24);
    const FontFace text = tv::sdl::resolveFont("W04");
    const std::optional<FontFace> emoji = tv::sdl::resolveEmojiFont();
    EXPECT_FALSE(text.file.empty());
    tv::sdl::prefetchFonts("W04", 24);
    tv::sdl::finishFontPrefetch();
    const FontFace again = tv::sdl::resolveFont("W04");
    EXPECT_EQ(again.file, text.file);
    EXPECT_EQ(again.index, text.index);
    EXPECT_EQ(tv::sdl::resolveEmojiFont().has_value(), emoji.has_value());
    tv::sdl::finishFontPrefetch();
}

TEST(FontPrefetch, AnOverrideSetWhileTheWorkerRunsWinsAndAnotherThreadMayAskToo) {
    tv::sdl::prefetchFonts("A family nobody has", 24);
    tv::sdl::setFontOverride(FontFace{"/tmp/override.ttc", 2});
    FontFace fromThread;
    std::thread other([&] { fromThread = tv::sdl::resolveFont("W04"); });
    const FontFace here = tv::sdl::resolveFont("A family nobody has");
    other.join();
    EXPECT_EQ(here.file, "/tmp/override.ttc");
    EXPECT_EQ(here.index, 2);
    EXPECT_EQ(fromThread.file, "/tmp/override.ttc");
    tv::sdl::setFontOverride(std::nullopt);
    tv::sdl::finishFontPrefetch();
}

}  // namespace
