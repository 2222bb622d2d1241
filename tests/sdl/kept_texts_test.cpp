// Texts kept in the raster cache: drawn back exactly as rasterised, found by
// everything their pixels depend on, and only once they have settled.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdl/raster_cache.h"
#include "platform/sdl/text_raster_key.h"
#include "platform/sdl/texture_cache.h"

namespace tv::sdl {
namespace {

namespace fs = std::filesystem;

const std::vector<ColourRun> kWelcome = {{"欢迎回到营地，", SDL_Color{240, 220, 180, 255}},
                                         {"篝火🔥还在燃烧。", SDL_Color{255, 160, 40, 255}}};

TextStyle welcomeStyle() {
    TextStyle s;
    s.pixelSize = 26;
    s.wrapWidth = 150;
    s.align = TextAlign::Centre;
    return s;
}

size_t rastersIn(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class KeptTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / (std::string("tv_kept_texts_") + test->name());
        fs::remove_all(dir);
        canvas.reset(SDL_CreateRGBSurfaceWithFormat(0, 200, 160, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer = SDL_CreateSoftwareRenderer(canvas.get());
        ASSERT_TRUE(renderer);
    }
    void TearDown() override {
        setRasterCache(nullptr);
        SDL_DestroyRenderer(renderer);
        fs::remove_all(dir);
    }
    void useCache(const fs::path& folder) { setRasterCache(std::make_unique<RasterCache>(folder)); }
    // The canvas's bytes after `t` is drawn at its own size on black.
    std::string drawn(const Texture& t) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        drawTexture(renderer, t, SDL_Rect{0, 0, t.width, t.height}, 255, 255);
        SDL_RenderFlush(renderer);
        return std::string(static_cast<const char*>(canvas->pixels),
                           static_cast<size_t>(canvas->pitch) * static_cast<size_t>(canvas->h));
    }

    fs::path dir;
    SurfacePtr canvas;
    SDL_Renderer* renderer = nullptr;
};

// A run that drew the text keeps it when it ends; a later run, and a run
// over a copy of the folder (a home restored from a backup), draw it from
// the file without laying it out, pixel for pixel as rasterising draws it.
TEST_F(KeptTextsTest, ALaterRunAndACopiedFolderDrawTheTextAsRasterisingDoes) {
    std::string expected;
    {
        TextureCache rasterised(renderer);  // no raster cache: laid out and drawn
        expected = drawn(rasterised.text(kWelcome, welcomeStyle()));
    }
    useCache(dir / "rasters");
    {
        TextureCache first(renderer);
        EXPECT_EQ(drawn(first.text(kWelcome, welcomeStyle())), expected);
        EXPECT_EQ(rastersIn(dir / "rasters"), 0u) << "nothing is written in the frame that made it";
    }
    EXPECT_EQ(rastersIn(dir / "rasters"), 1u) << "the run's end keeps what it still showed";
    fs::copy(dir / "rasters", dir / "copied", fs::copy_options::recursive);
    for (const fs::path& folder : {dir / "rasters", dir / "copied"}) {
        useCache(folder);
        TextureCache later(renderer);
        EXPECT_EQ(drawn(later.text(kWelcome, welcomeStyle())), expected) << folder;
        EXPECT_EQ(rasterCache()->counts().hits, 1u) << folder;
        EXPECT_FALSE(later.fonts().emojiLookedUp()) << "a kept text opens no emoji face";
    }
}

// A typewriter shows a new text every few frames through one field: only the
// text it settles on is written, not every step on the way.
TEST_F(KeptTextsTest, OnlyTheTextAFieldSettlesOnIsWritten) {
    useCache(dir / "rasters");
    TextureCache textures(renderer);
    const int field = 0;
    const std::string story = "夜色里，火是唯一的家";
    std::string shown;
    for (size_t i = 0; i < story.size(); i += 3) {  // one Chinese character a step
        shown = story.substr(0, i + 3);
        for (int frame = 0; frame < 3; ++frame) {
            textures.text({{shown, SDL_Color{255, 255, 255, 255}}}, welcomeStyle(), &field);
            textures.endFrame();
        }
    }
    EXPECT_EQ(rastersIn(dir / "rasters"), 0u);
    for (int frame = 0; frame < 8; ++frame) {
        textures.text({{shown, SDL_Color{255, 255, 255, 255}}}, welcomeStyle(), &field);
        textures.endFrame();
    }
    EXPECT_EQ(rastersIn(dir / "rasters"), 1u) << "a text still shown some frames later is written";
    useCache(dir / "rasters");
    TextureCache later(renderer);
    later.text({{shown, SDL_Color{255, 255, 255, 255}}}, welcomeStyle());
    EXPECT_EQ(rasterCache()->counts().hits, 1u);
}

// Anything that changes a text's pixels changes its key; the same text asked
// again has the same one.
TEST_F(KeptTextsTest, EverythingThatChangesTheTextChangesItsKey) {
    struct Case {
        const char* what;
        std::vector<ColourRun> runs;
        TextStyle style;
    };
    const TextStyle base = welcomeStyle();
    auto with = [&](auto change) {
        TextStyle s = base;
        change(s);
        return s;
    };
    std::vector<ColourRun> recoloured = kWelcome;
    recoloured[1].colour.g = 161;
    std::vector<ColourRun> rejoined = {{kWelcome[0].text + kWelcome[1].text, kWelcome[0].colour}};
    const std::vector<Case> cases = {
        {"another colour", recoloured, base},
        {"the same text in one run", rejoined, base},
        {"another size", kWelcome, with([](TextStyle& s) { s.pixelSize = 27; })},
        {"another wrap width", kWelcome, with([](TextStyle& s) { s.wrapWidth = 151; })},
        {"another alignment", kWelcome, with([](TextStyle& s) { s.align = TextAlign::Left; })},
        {"another line gap", kWelcome, with([](TextStyle& s) { s.lineGap = 2; })},
        {"bold", kWelcome, with([](TextStyle& s) { s.bold = true; })},
    };
    const std::string key = textRasterKey(kWelcome, base);
    EXPECT_EQ(textRasterKey(kWelcome, base), key);
    for (const Case& c : cases)
        EXPECT_NE(textRasterKey(c.runs, c.style), key) << c.what;
}

// A face is known by what its file holds: a copy of the font elsewhere is the
// same face, another face of a collection or another font is not.
TEST_F(KeptTextsTest, AFaceIsKnownByItsFileContentNotItsPath) {
    const FontFace face = resolveFont("W04");
    fs::create_directories(dir);
    const fs::path copy = dir / ("copy" + fs::path(face.file).extension().string());
    fs::copy_file(face.file, copy);
    EXPECT_EQ(fontFaceIdentity(FontFace{copy.string(), face.index}), fontFaceIdentity(face));
    EXPECT_NE(fontFaceIdentity(FontFace{copy.string(), face.index + 1}), fontFaceIdentity(face));
    if (const std::optional<FontFace> emoji = resolveEmojiFont()) {
        EXPECT_NE(fontFaceIdentity(*emoji), fontFaceIdentity(face));
    }
    const fs::path notAFont = dir / "not-a-font.ttf";
    std::ofstream(notAFont) << "neither a font nor a collection";
    EXPECT_NE(fontFaceIdentity(FontFace{notAFont.string(), 0}), fontFaceIdentity(face));
}

}  // namespace
}  // namespace tv::sdl
