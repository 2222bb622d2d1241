#include "platform/sdl/font_lookup.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include "platform/engine/background_work.h"
#include "platform/engine/number_text.h"

namespace tv::sdl {
namespace {

std::mutex lookupMutex;
std::optional<FontFace> overrideFace;
bool overrideFromEnvironmentRead = false;

// The prefetch worker, held apart from the lookups' own lock: the worker takes
// that one, and a caller waiting here must not hold it.
std::mutex prefetchMutex;
std::unique_ptr<engine::BackgroundWork> prefetcher;

std::optional<FontFace> parseFaceText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    FontFace face;
    auto colon = text.rfind(':');
    // "file:N" names face N of a collection; when what follows the last colon
    // is not a face number, the colon belongs to the file name.
    std::optional<int32_t> index;
    if (colon != std::string_view::npos && colon + 1 < text.size() &&
        text.substr(colon + 1).find_first_not_of("0123456789") == std::string_view::npos)
        index = engine::tryParseInt32(text.substr(colon + 1));
    if (index) {
        face.file = std::string(text.substr(0, colon));
        face.index = *index;
    } else {
        face.file = std::string(text);
    }
    return face;
}

std::optional<FontFace> match(const std::string& pattern, const char* lang, bool requireColor) {
    if (!FcInit()) throw std::runtime_error("fontconfig could not be initialised");
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    if (lang) {
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang));
        FcPatternAddLangSet(pat, FC_LANG, langs);
        FcLangSetDestroy(langs);
    }
    if (requireColor) FcPatternAddBool(pat, FC_COLOR, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!found) return std::nullopt;
    std::optional<FontFace> face;
    FcChar8* file = nullptr;
    int index = 0;
    FcBool color = FcFalse;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        FcPatternGetBool(found, FC_COLOR, 0, &color);
        // Without the colour property any face is "a match"; an emoji lookup
        // that lands on a monochrome face has found nothing useful.
        if (!requireColor || color) face = FontFace{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(found);
    return face;
}

FontFace lookupFont(std::string_view family) {
    std::lock_guard lock(lookupMutex);
    if (!overrideFromEnvironmentRead) {
        overrideFromEnvironmentRead = true;
        if (const char* env = std::getenv("TOLVANE_FONT")) overrideFace = parseFaceText(env);
    }
    if (overrideFace) return *overrideFace;
    static std::map<std::string, FontFace, std::less<>> cache;
    if (auto it = cache.find(family); it != cache.end()) return it->second;
    // The family is asked for first; with no such font installed, fontconfig
    // still answers with the best face for Simplified Chinese.
    auto face = match(std::string(family), "zh-cn", false);
    if (!face) throw std::runtime_error(fmt::format("no installed font matches \"{}\" for zh-cn", family));
    cache.emplace(std::string(family), *face);
    return *face;
}

std::optional<FontFace> lookupEmojiFont() {
    std::lock_guard lock(lookupMutex);
    static std::optional<std::optional<FontFace>> cached;
    if (!cached) cached = match("emoji", nullptr, true);
    return *cached;
}

}  // namespace

void prefetchFonts(std::string family) {
    std::lock_guard lock(prefetchMutex);
    if (prefetcher) return;
    prefetcher = std::make_unique<engine::BackgroundWork>([family = std::move(family)] {
        // Errors are the asker's to see, when it asks.
        try {
            lookupFont(family);
        } catch (const std::exception&) {
        }
        try {
            lookupEmojiFont();
        } catch (const std::exception&) {
        }
    });
    if (!prefetcher->started()) prefetcher.reset();
}

void finishFontPrefetch() {
    std::lock_guard lock(prefetchMutex);
    prefetcher.reset();
}

void setFontOverride(std::optional<FontFace> face) {
    std::lock_guard lock(lookupMutex);
    overrideFace = std::move(face);
    overrideFromEnvironmentRead = true;
}

FontFace resolveFont(std::string_view family) {
    finishFontPrefetch();
    return lookupFont(family);
}

std::optional<FontFace> resolveEmojiFont() {
    finishFontPrefetch();
    return lookupEmojiFont();
}

}  // namespace tv::sdl
