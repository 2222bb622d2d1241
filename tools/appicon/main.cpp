// tolvane-appicon SVG OUT_DIR SIZE...
//
// Writes OUT_DIR/SIZExSIZE/tolvane.png for every SIZE: the SVG drawn at exactly
// that size, so each icon is crisp rather than a scaled copy of one bitmap.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/engine/number_text.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/screenshot.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tolvane-appicon SVG OUT_DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path svg = argv[1];
    const std::filesystem::path out = argv[2];
    try {
        for (int i = 3; i < argc; ++i) {
            const auto size = tv::engine::tryParseInt32(argv[i]);
            if (!size || *size < 16 || *size > 1024) {
                std::fprintf(stderr, "tolvane-appicon: the size \"%s\" is not 16 to 1024\n", argv[i]);
                return 2;
            }
            const std::string dir = std::to_string(*size) + "x" + std::to_string(*size);
            auto surface = tv::sdl::loadImage(svg, *size, *size);
            if (surface->w != *size || surface->h != *size) {
                std::fprintf(stderr, "tolvane-appicon: %s drew %dx%d, not %s\n", svg.c_str(), surface->w,
                             surface->h, dir.c_str());
                return 1;
            }
            tv::sdl::savePng(surface.get(), out / dir / "tolvane.png");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvane-appicon: %s\n", e.what());
        return 1;
    }
    return 0;
}
