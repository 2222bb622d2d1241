// The page's fonts: there is no fontconfig in the browser, so every family
// name resolves to the text face the page was built with (cut to the
// characters the game draws), and the emoji face sits beside it.
#include "platform/sdl/font_lookup.h"

#include <filesystem>

namespace tv::sdl {
namespace {

constexpr const char* kTextFace = "/fonts/text.ttf";
constexpr const char* kEmojiFace = "/fonts/emoji.ttf";

std::optional<FontFace> overrideFace;

}  // namespace

void setFontOverride(std::optional<FontFace> face) {
    overrideFace = std::move(face);
}

// The page names its own font files: there is no lookup to keep.
void setFontAnswersFile(std::optional<std::filesystem::path>) {}

FontFace resolveFont(std::string_view) {
    if (overrideFace) return *overrideFace;
    return FontFace{kTextFace, 0};
}

std::optional<FontFace> resolveEmojiFont() {
    std::error_code ec;
    if (!std::filesystem::exists(kEmojiFace, ec)) return std::nullopt;
    return FontFace{kEmojiFace, 0};
}

// The page's faces are known files: there is nothing to look up ahead.
void prefetchFonts(std::string, int) {}
void finishFontPrefetch() {}
std::optional<PrefetchedFont> takePrefetchedFont(const FontFace&) {
    return std::nullopt;
}

}  // namespace tv::sdl
