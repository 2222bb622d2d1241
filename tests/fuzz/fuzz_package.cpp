// The toolkit's package loader, fed arbitrary text as a package.json. Its
// pictures folder holds a tiny picture under every name the shipped and the
// fixture packages use, so a package that names them can load whole.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

namespace {

// Listed only, then each component made on its first use, as the game reads
// the package: what it makes and what it refuses agree with the whole load.
void checkListedReading(const std::vector<std::string>* wholeNames, const std::string& wholeError) {
    std::unique_ptr<tv::gui::Package> listed;
    try {
        listed = tv::gui::Package::loadFile(packageFile, tv::gui::Package::Reading::OnFirstUse);
    } catch (const tv::gui::PackageError& e) {
        tv::fuzz::check(!wholeNames, "a package that loads whole fails its listing", e.what());
        return;
    }
    if (wholeNames) {
        tv::fuzz::check(listed->componentNames() == *wholeNames, "the listing names other components");
        for (const std::string& name : *wholeNames) {
            try {
                tv::gui::Component* view = listed->create(name);
                tv::fuzz::check(view != nullptr, "a listed component cannot be made", name);
                view->release();
            } catch (const tv::gui::PackageError& e) {
                tv::fuzz::fail("a component of a sound package fails on its first use", e.what());
            }
        }
        return;
    }
    // A broken package whose listing passed: its whole check says what the
    // whole load said, and some component is refused on its first use.
    try {
        listed->checkComponents();
        tv::fuzz::fail("the whole check passes a package that does not load whole", wholeError);
    } catch (const tv::gui::PackageError& e) {
        tv::fuzz::check(e.what() == wholeError, "the whole check and the whole load disagree",
                        std::string(e.what()) + "\n" + wholeError);
    }
    listed = tv::gui::Package::loadFile(packageFile, tv::gui::Package::Reading::OnFirstUse);
    bool refused = false;
    for (const std::string& name : listed->componentNames()) {
        try {
            if (tv::gui::Component* view = listed->create(name)) view->release();
        } catch (const tv::gui::PackageError&) {
            refused = true;
        }
    }
    tv::fuzz::check(refused, "every component of a broken package is made", wholeError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = tv::fuzz::asText(data, size);
    tv::fuzz::writeFile(packageFile, text);
    // The listing takes what the JSON parser takes, and names its fault as
    // the parser does when it does not.
    const bool json = nlohmann::json::accept(text);
    std::unique_ptr<tv::gui::Package> package;
    try {
        package = tv::gui::Package::loadFile(packageFile);
    } catch (const tv::gui::PackageError& e) {
        tv::fuzz::check(e.what()[0] != '\0', "a package error without a message");
        const bool saysJson = std::string_view(e.what()).find(": not valid JSON: [json.exception.") != std::string_view::npos;
        tv::fuzz::check(saysJson != json, json ? "JSON refused as not valid" : "not JSON, yet not said so", e.what());
        checkListedReading(nullptr, e.what());
        return 0;
    }
    tv::fuzz::check(json, "a package that is not JSON loads");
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
    checkListedReading(&names, {});
    tv::gui::Root::reset();
    tv::fuzz::check(tv::gui::Root::liveNodeCount() == 0, "released components left nodes alive");
    return 0;
}
