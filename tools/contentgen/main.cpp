// tolvane-contentgen: regenerates the city and level tables and the level-map
// markers from tools/contentgen/cities/. With --check it writes nothing and
// exits 1 when the committed files differ from what the descriptions produce.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/contentgen/ContentWriter.h"

namespace {

// A file that cannot be opened reads as an empty string. Generated texts are never empty, so
// --check reports a missing file as different instead of failing.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    // Both defaults start from the source directory compiled in through the macro.
    std::filesystem::path cities = TV_CONTENTGEN_SOURCE_DIR "/tools/contentgen/cities";
    std::filesystem::path out = TV_CONTENTGEN_SOURCE_DIR "/resources";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value matches only when one follows. A trailing "--cities"
        // therefore falls through to the usage text and exit code 2, which keeps wrong usage apart
        // from the 1 of a failed or stale run.
        if (a == "--cities" && i + 1 < argc) {
            cities = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else {
            std::fprintf(stderr,
                         "usage: tolvane-contentgen [--cities DIR] [--out RESOURCE_ROOT] [--check]\n");
            return 2;
        }
    }
    try {
        // Generation runs in full before anything is written, so a description that throws leaves
        // the existing files as they were.
        auto content = tv::contentgen::generateContent(cities);
        if (!check) {
            tv::contentgen::writeContent(content, out);
            std::printf("wrote %s, %s and %s under %s\n", tv::contentgen::kCityTablePath,
                        tv::contentgen::kLevelTablePath, tv::contentgen::kMarkersPath, out.string().c_str());
            return 0;
        }
        int stale = 0;
        // Counts a difference rather than returning at once, so one check names all the stale
        // files. The files are looked up under the --out root, the same place a normal run would
        // write.
        auto compare = [&](const char* rel, const std::string& want) {
            if (readAll(out / rel) != want) {
                std::printf("%s: differs from what the city descriptions produce\n", rel);
                ++stale;
            }
        };
        compare(tv::contentgen::kCityTablePath, content.cityTable);
        compare(tv::contentgen::kLevelTablePath, content.levelTable);
        compare(tv::contentgen::kMarkersPath, content.markers);
        if (stale) std::printf("run tolvane-contentgen to regenerate\n");
        return stale ? 1 : 0;
    } catch (const std::exception& e) {
        // Errors in the descriptions and in file writing arrive here as exceptions and share exit
        // code 1 with a stale check.
        std::fprintf(stderr, "tolvane-contentgen: %s\n", e.what());
        return 1;
    }
}
