// The toolkit's package loader, fed arbitrary text as a package.json. Its
// pictures folder holds a tiny picture under every name the shipped and the
// fixture packages use, so a package that names them can load whole.
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/gui/component.h"
#include "platform/gui/draw_list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"

namespace {

std::filesystem::path packageFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    const fs::path folder = tv::fuzz::scratchFolder("package") / "Main";
    fs::create_directories(folder / "images");
    for (const char* source : {TV_SOURCE_DIR "/resources/ui/Main/images", TV_SOURCE_DIR "/tests/fixtures/ui/Main/images"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(source, ec)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".svg" && ext != ".png") continue;
            tv::fuzz::writeFile(folder / "images" / (entry.path().stem().string() + ".svg"),
                                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
        }
    }
    packageFile = folder / "package.json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::fuzz::writeFile(packageFile, tv::fuzz::asText(data, size));
    std::unique_ptr<tv::gui::Package> package;
    try {
        package = tv::gui::Package::loadFile(packageFile);
    } catch (const tv::gui::PackageError& e) {
        tv::fuzz::check(e.what()[0] != '\0', "a package error without a message");
        return 0;
    }
    // A package that loads makes every one of its components, and releasing
    // them frees every node they made.
    const std::vector<std::string> names = package->componentNames();
    tv::fuzz::check(std::set<std::string>(names.begin(), names.end()).size() == names.size(),
                    "two components of one name");
    for (const std::string& name : names) {
        tv::gui::Component* view = package->create(name);
        tv::fuzz::check(view != nullptr, "a listed component cannot be made", name);
        // Shown on the stage, it lays out and yields what a frame would draw.
        tv::gui::Root::inst().addChild(view);
        (void)tv::gui::collectDrawList(tv::gui::Root::inst());
        view->release();
    }
    tv::gui::Root::reset();
    tv::fuzz::check(tv::gui::Root::liveNodeCount() == 0, "released components left nodes alive");
    return 0;
}
