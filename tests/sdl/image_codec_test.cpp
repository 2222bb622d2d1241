#include "platform/sdl/image_codec.h"

#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tv::sdl {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// A machine without the image library (or with one too old for the sized SVG
// rasteriser) is told which library and which package, at the first image
// that needs it, and every later one; nothing is half bound.
TEST(ImageCodec, ALibraryThatCannotBeUsedIsNamedWithItsPackage) {
    struct Case {
        const char* soname;
        const char* says;
    };
    const Case cases[] = {
        {"libtolvane-no-such-image.so.0", "cannot open the image library libtolvane-no-such-image.so.0 (Debian package "
                                          "libsdl2-image-2.0-0)"},
        // A real library that is not SDL_image: its functions are missing.
        {"libSDL2_ttf-2.0.so.0", "the image library libSDL2_ttf-2.0.so.0 is too old (SDL_image 2.6 or later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        ImageCodec codec(c.soname);
        SDL_RWops* rw = SDL_RWFromConstMem("x", 1);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                codec.loadSizedSvg(rw, 8, 8);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.says));
            }
        }
        EXPECT_FALSE(codec.opened());
        // A stream handed over to be closed is closed even so.
        EXPECT_THROW(codec.load(rw, true), std::runtime_error);
    }
}

TEST(ImageCodec, TheInstalledLibraryOpensOnFirstUseAndAfterQuit) {
    ImageCodec codec;
    EXPECT_FALSE(codec.opened());
    EXPECT_GE(codec.version(), SDL_VERSIONNUM(2, 6, 0));
    EXPECT_TRUE(codec.opened());
    codec.quit();
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#f00"/></svg>)";
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = codec.loadSizedSvg(rw, 6, 6);
    SDL_RWclose(rw);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, 6);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace tv::sdl
