// fontconfig's lookups begun on a worker thread and asked for on this one,
// in every order: the answers are the ones a lookup in place gives, and the
// worker is gone once the first answer is given. The TSan suite runs these.
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sdl/font_lookup.h"

namespace {

using tv::sdl::FontFace;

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
