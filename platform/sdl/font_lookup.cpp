#include "platform/sdl/font_lookup.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include "platform/engine/background_work.h"
#include "platform/engine/number_text.h"
#include "platform/engine/user_dirs.h"
#include "platform/sdl/font_answers.h"
#include "platform/sdl/font_cache.h"

namespace tv::sdl {
namespace {

std::mutex lookupMutex;
std::optional<FontFace> overrideFace;
bool overrideFromEnvironmentRead = false;

// The prefetch, held apart from the lookups' own lock: the worker takes that
// one, and a caller waiting here must not hold it. What the worker opened is
// written by the worker alone and read only once it has been waited for.
struct Opened {
    std::optional<FontFace> face;
    TTF_Font* font = nullptr;
    int pixelSize = 0;
};
struct Prefetch {
    std::optional<TtfHold> library;
    std::unique_ptr<engine::BackgroundWork> worker;
    std::unique_ptr<Opened> opened;
};
std::mutex prefetchMutex;
Prefetch prefetch;

// A sample of Latin, digits and Chinese with its punctuation: shaping it makes
// HarfBuzz read the face's shaping tables and FreeType load a few glyphs of
// each script, so the first real text pays for neither.
constexpr const char* kWarmingSample = "Aa 0123 中文字体，。";

void openAndWarm(const FontFace& face, int pixelSize, Opened& out) {
    TTF_Font* font = openFontFace(face, pixelSize);
    if (!font) return;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, kWarmingSample, &w, &h);
    out.face = face;
    out.font = font;
    out.pixelSize = pixelSize;
}

// Waits for the worker, or does its work here when it has not begun: what it
// does is what the caller would do next anyway. The caller holds prefetchMutex.
void waitForWorker() {
    if (!prefetch.worker) return;
    try {
        prefetch.worker->finish();
    } catch (const std::exception&) {
        // The work keeps its errors for the lookups asked again.
    }
    prefetch.worker.reset();
}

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

// fontconfig's answers kept from earlier runs, read on the first lookup; the
// caller holds lookupMutex.
// setFontAnswersFile's choice, when it was made.
std::optional<std::optional<std::filesystem::path>> answersFileChosen;
std::optional<FontAnswers> keptAnswers;

FontAnswers& answers() {
    if (keptAnswers) return *keptAnswers;
    std::optional<std::filesystem::path> file;
    if (answersFileChosen) {
        file = *answersFileChosen;
    } else {
        try {
            file = engine::userCacheDir() / "fonts.json";
        } catch (const std::exception&) {
            // No cache folder: fontconfig answers every start.
        }
    }
    keptAnswers.emplace(file.value_or(std::filesystem::path()), file ? fontconfigStamp() : std::string());
    return *keptAnswers;
}

// fontconfig's answer for `query`, kept or asked for (and then kept).
std::optional<FontFace> answer(const std::string& query, const std::string& pattern, const char* lang,
                               bool requireColor) {
    FontAnswers& kept = answers();
    if (auto known = kept.find(query)) return *known;
    std::optional<FontFace> face = match(pattern, lang, requireColor);
    kept.remember(query, face);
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
    auto face = answer(fmt::format("{} zh-cn", family), std::string(family), "zh-cn", false);
    if (!face) throw std::runtime_error(fmt::format("no installed font matches \"{}\" for zh-cn", family));
    cache.emplace(std::string(family), *face);
    return *face;
}

std::optional<FontFace> lookupEmojiFont() {
    std::lock_guard lock(lookupMutex);
    static std::optional<std::optional<FontFace>> cached;
    if (!cached) cached = answer("emoji colour", "emoji", nullptr, true);
    return *cached;
}

}  // namespace

void prefetchFonts(std::string family, int pixelSize) {
    std::lock_guard lock(prefetchMutex);
    if (prefetch.library || prefetch.worker) return;
    try {
        prefetch.library.emplace();
    } catch (const std::exception&) {
        // Without SDL_ttf only the lookups are done ahead.
    }
    prefetch.opened = std::make_unique<Opened>();
    const bool open = prefetch.library.has_value();
    prefetch.worker = std::make_unique<engine::BackgroundWork>(
        [family = std::move(family), pixelSize, open, &out = *prefetch.opened] {
            // Errors are the asker's to see, when it asks.
            std::optional<FontFace> face;
            try {
                face = lookupFont(family);
            } catch (const std::exception&) {
            }
            try {
                lookupEmojiFont();
            } catch (const std::exception&) {
            }
            if (face && open) openAndWarm(*face, pixelSize, out);
        });
    if (!prefetch.worker->started()) {
        prefetch.worker.reset();
        prefetch.opened.reset();
        prefetch.library.reset();
    }
}

void finishFontPrefetch() {
    std::lock_guard lock(prefetchMutex);
    // Nobody needs its answers now: work not begun is skipped.
    prefetch.worker.reset();
    if (prefetch.opened && prefetch.opened->font) TTF_CloseFont(prefetch.opened->font);
    prefetch.opened.reset();
    prefetch.library.reset();
}

std::optional<PrefetchedFont> takePrefetchedFont(const FontFace& face) {
    std::lock_guard lock(prefetchMutex);
    waitForWorker();
    Opened* o = prefetch.opened.get();
    if (!o || !o->font || o->face->file != face.file || o->face->index != face.index) return std::nullopt;
    PrefetchedFont taken{o->font, o->pixelSize};
    o->font = nullptr;
    return taken;
}

void setFontAnswersFile(std::optional<std::filesystem::path> file) {
    std::lock_guard lock(lookupMutex);
    answersFileChosen = std::move(file);
    keptAnswers.reset();
}

void setFontOverride(std::optional<FontFace> face) {
    std::lock_guard lock(lookupMutex);
    overrideFace = std::move(face);
    overrideFromEnvironmentRead = true;
}

FontFace resolveFont(std::string_view family) {
    {
        std::lock_guard lock(prefetchMutex);
        waitForWorker();
    }
    return lookupFont(family);
}

std::optional<FontFace> resolveEmojiFont() {
    {
        std::lock_guard lock(prefetchMutex);
        waitForWorker();
    }
    return lookupEmojiFont();
}

}  // namespace tv::sdl
