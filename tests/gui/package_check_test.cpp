/*
 * Checks how a GUI package file is read and how its errors are reported. Most tests write a
 * throwaway package folder through TempPackage, load it, and compare the PackageError's file,
 * component, child path and message with what was written; one reads the fixture package instead.
 * Two ways of reading are set against each other: a whole load, which reads every component at
 * once, and a listing, which finds names and ids and leaves a component's content to its first
 * use. Packages that are added by name, and the UI root they are found under, are shared between
 * tests, so the tests that touch them clear or restore them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include "gui_test_support.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

using namespace tv::gui;
namespace fs = std::filesystem;

namespace {
// Writes a package folder with one component file and, optionally, pictures.
struct TempPackage {
    fs::path dir;
    // The process id keeps test runs going on side by side out of each other's folders, and the
    // tag keeps tests apart. Anything already at that path is deleted first, so a folder left by a
    // run that died cannot leak into this one. Each package starts with one valid picture, "dot".
    explicit TempPackage(const std::string& tag) {
        dir = fs::temp_directory_path() / ("tv_gui_pkg_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "images");
        image("dot", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>");
    }
    // The folder goes when the object leaves scope, so whatever still has to read from disk, such
    // as checkImages(), must run before then.
    ~TempPackage() { fs::remove_all(dir); }
    // The stream is a temporary, closed at the end of the statement, so the picture is on disk
    // when this returns. A second call with the same name replaces the file.
    void image(const std::string& name, const std::string& svg) const {
        std::ofstream(dir / "images" / (name + ".svg")) << svg;
    }
    fs::path write(const std::string& components) const {
        fs::path file = dir / "package.json";
        std::ofstream(file) << R"({"id": "abc12345", "components": [)" << components << "]}";
        return file;
    }
};

// A valid component that tests put before their own: it gives instances something to name, and it
// takes the item id "r1", so a second "r1" is a duplicate.
const char* kOk = R"({"name": "row", "id": "r1", "width": 10, "height": 10,
    "children": [{"kind": "text", "name": "t", "text": "x"}]})";
}  // namespace

TEST(PackageCheck, FaultsNameFileComponentAndChild) {
    struct Case {
        const char* what;
        std::string components;
        std::string component;
        // A slash-separated path such as "frame/n4" for a nested child, "transition t0" when a
        // transition is at fault, and empty when the component itself is.
        std::string child;
        std::string says;
    };
    // Each entry breaks one rule. Where two components are involved, the table fixes which one is
    // blamed: the later "q" for a repeated item id, but the first, "a", for a loop between "a" and
    // "b". The numeric cases are legal JSON that does not fit the target type: 1e300 fits a double
    // but not a float (about 3.4e38 at most), and 3000000000 is above the 32-bit limit of
    // 2147483647.
    const Case cases[] = {
        {"unknown property", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "children": [{"kind": "component", "name": "frame", "children": [{"kind": "text", "name": "n4", "colour": "#fff"}]}]})",
         "p", "frame/n4", "unknown property 'colour' for a text"},
        {"unknown kind",
         R"({"name": "p", "id": "p1", "width": 1, "height": 1, "children": [{"kind": "graph", "name": "g"}]})",
         "p", "g", "unknown kind 'graph'"},
        {"bad colour",
         R"({"name": "p", "id": "p1", "width": 1, "height": 1, "children": [{"kind": "image", "name": "i", "fill": "red"}]})",
         "p", "i", "expected a colour"},
        {"duplicate child names", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "children": [{"kind": "image", "name": "n1"}, {"kind": "text", "name": "n1"}]})",
         "p", "n1", "two children are named 'n1'"},
        {"missing image",
         R"({"name": "p", "id": "p1", "width": 1, "height": 1, "children": [{"kind": "image", "name": "i", "image": "ghost"}]})",
         "p", "i", "image 'ghost' not found"},
        {"transition target missing", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "children": [{"kind": "text", "name": "n1"}],
            "transitions": [{"name": "t0", "tracks": [{"target": "n2", "property": "alpha", "keys": [[0, 1]]}]}]})",
         "p", "transition t0", "track target 'n2'"},
        {"bad ease", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "transitions": [{"name": "t0", "tracks": [{"property": "y", "keys": [[0, 1], [1, 2, "bounce"]]}]}]})",
         "p", "transition t0", "unknown ease 'bounce'"},
        {"keys going back", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "transitions": [{"name": "t0", "tracks": [{"property": "y", "keys": [[1, 1], [0.5, 2]]}]}]})",
         "p", "transition t0", "never go back"},
        {"transition fps not above 0", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "transitions": [{"name": "t0", "fps": 0, "tracks": [{"property": "y", "keys": [[0, 1]]}]}]})",
         "p", "transition t0", "'fps' must be above 0"},
        {"transition fps not a number", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "transitions": [{"name": "t0", "fps": "10", "tracks": [{"property": "y", "keys": [[0, 1]]}]}]})",
         "p", "transition t0", "'fps' must be a number"},
        {"instance of nothing", std::string(kOk) + R"(, {"name": "p", "id": "p1", "width": 1, "height": 1,
            "children": [{"kind": "instance", "name": "c", "of": "rowz"}]})",
         "p", "c", "'rowz' names no component"},
        {"override path missing", std::string(kOk) + R"(, {"name": "p", "id": "p1", "width": 1, "height": 1,
            "children": [{"kind": "instance", "name": "c", "of": "row", "overrides": {"zz": {"text": "a"}}}]})",
         "p", "c", "override 'zz'"},
        {"instance loop",
         R"({"name": "a", "id": "a1", "width": 1, "height": 1, "children": [{"kind": "instance", "name": "x", "of": "b"}]},
                             {"name": "b", "id": "b1", "width": 1, "height": 1, "children": [{"kind": "instance", "name": "y", "of": "a"}]})",
         "a", "", "loop"},
        {"duplicate item id", std::string(kOk) + R"(, {"name": "q", "id": "r1", "width": 1, "height": 1})",
         "q", "", "item id 'r1'"},
        {"list default item of another package", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "children": [{"kind": "list", "name": "l", "defaultItem": "ui://zzzzzzzzr1"}]})",
         "p", "l", "'defaultItem'"},
        {"missing size", R"({"name": "p", "id": "p1"})", "p", "", "'width' and 'height'"},
        {"wrong type", R"({"name": "p", "id": "p1", "width": "10", "height": 1})", "p", "",
         "'width' must be a number"},
        {"key value too large for a float", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "transitions": [{"name": "t0", "tracks": [{"property": "y", "keys": [[0, 1e300]]}]}]})",
         "p", "transition t0", "out of range"},
        {"sorting order out of range", R"({"name": "p", "id": "p1", "width": 1, "height": 1,
            "children": [{"kind": "image", "name": "i", "sortingOrder": 3000000000}]})",
         "p", "i", "32-bit"},
    };
    for (const auto& c : cases) {
        // Built anew on each pass under the same tag: the previous folder is removed at the end of
        // its pass, before this constructor runs.
        TempPackage pkg("bad");
        fs::path file = pkg.write(c.components);
        try {
            Package::loadFile(file);
            // ADD_FAILURE records the miss and goes on, so one case that loads does not hide the
            // results of the cases after it.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const PackageError& e) {
            std::string msg = e.what();
            EXPECT_EQ(e.file(), file) << c.what;
            EXPECT_EQ(e.component(), c.component) << c.what << ": " << msg;
            EXPECT_EQ(e.childPath(), c.child) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.says), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(file.string()), std::string::npos) << msg;
        }
    }
    Root::reset();
}

TEST(PackageCheck, RejectsSvgFeaturesTheRendererDrops) {
    struct Case {
        const char* svg;
        const char* says;  // empty: accepted
    };
    // The accepted entries pin down near misses: a forbidden tag inside a comment, and the values
    // "textured" and "user", which merely begin like <text> and <use>. The refused ones include a
    // namespace prefix (svg:text is reported as <text>) and a filter given inside a style
    // attribute instead of as an attribute of its own.
    const Case cases[] = {
        {"<svg><path d=\"M0 0L1 1\"/><linearGradient id=\"g\"/></svg>", ""},
        {"<svg><!-- <text> in a comment is fine --><rect/></svg>", ""},
        {"<svg><rect id=\"textured\"/><g class=\"user\"/></svg>", ""},
        {"<svg><text x=\"0\">字</text></svg>", "<text>"},
        {"<svg><svg:text>a</svg:text></svg>", "<text>"},
        {"<svg><use href=\"#a\"/></svg>", "<use>"},
        {"<svg><style>rect{fill:red}</style></svg>", "<style>"},
        {"<svg><filter id=\"f\"/></svg>", "<filter>"},
        {"<svg><clipPath id=\"c\"/></svg>", "<clipPath>"},
        {"<svg><rect clip-path=\"url(#c)\"/></svg>", "'clip-path'"},
        {"<svg><rect filter=\"url(#f)\"/></svg>", "'filter'"},
        {"<svg><rect style=\"filter:blur(2px)\"/></svg>", "'filter'"},
    };
    for (const auto& c : cases) {
        std::string bad = forbiddenSvgFeature(c.svg);
        // Tests the first character, so an empty string means the picture must be accepted and the
        // returned text must be empty too.
        if (*c.says == 0)
            EXPECT_EQ(bad, "") << c.svg;
        else
            EXPECT_NE(bad.find(c.says), std::string::npos) << c.svg << " -> " << bad;
    }
    // Loading lists the pictures without opening them; the check reads them.
    TempPackage pkg("svg");
    pkg.image("label", "<svg><text>x</text></svg>");
    // This has to succeed although label.svg is already on disk with a <text> in it; the refusal
    // belongs to checkImages() below.
    auto loaded = Package::loadFile(pkg.write(kOk));
    try {
        loaded->checkImages();
        ADD_FAILURE() << "passed the check";
    } catch (const PackageError& e) {
        // "dot" sits in the same folder and is fine, so the message has to single out the file
        // that is not.
        EXPECT_NE(std::string(e.what()).find("label.svg"), std::string::npos) << e.what();
    }
}

// A number too large for a double is refused by the JSON parser as out of
// range, not as a parse error: it is still a PackageError naming the file.
TEST(PackageCheck, BadJsonSaysWhere) {
    TempPackage pkg("json");
    // The first text breaks off where a value should be, a syntax error; the second is well
    // formed, but 1e400 is beyond a double's range of about 1.8e308. Both must come out with the
    // same "not valid JSON" wording.
    for (const char* text : {R"({"id": "abc", "components": [ {"name": })",
                             R"({"id": "abc", "components": [ {"name": "row", "width": 1e400} ]})"}) {
        std::ofstream(pkg.dir / "package.json") << text;
        try {
            Package::loadFile(pkg.dir / "package.json");
            ADD_FAILURE() << "loaded " << text;
        } catch (const PackageError& e) {
            EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("package.json"), std::string::npos) << e.what();
        }
    }
}

TEST(PackageCheck, InstancesTakeOverridesAndKeepTheirComponent) {
    // Added packages outlive the test that added them, so start from none.
    Package::removeAllPackages();
    Package::setUiRoot(TV_FIXTURES "/ui");
    Package::addPackage("Main");
    Component* set = Package::createObjectChecked("Main", "cell_set");
    auto* c1 = set->require<Component>("c1");
    EXPECT_EQ(c1->resourceName(), "row_b");
    EXPECT_EQ(c1->width(), 360);
    // The path goes through the instance's name into the component it places: "c1" is the
    // instance, "n1" a child of what it made.
    EXPECT_EQ(set->require<TextField>("c1/n1")->text(), "first");
    EXPECT_FALSE(set->require<Component>("c2")->visible());
    EXPECT_EQ(set->require<TextField>("c2/n1")->text(), "b");
    EXPECT_FLOAT_EQ(set->require<Component>("c2")->y(), 50);
    EXPECT_EQ(Package::getItemURL("Main", "row_b"), "ui://f2iijc3nrowb001");
    Root::reset();
    Package::removeAllPackages();
}

// Adding a package lists its components; a broken one fails where it is first
// made, every time, with the message a load of the whole file gives, and the
// others (the ones that do not place it) are made as ever.
TEST(PackageCheck, ABrokenComponentFailsOnItsFirstUseAlone) {
    TempPackage pkg("lazy");
    const std::string bad = R"({"name": "bad", "id": "b1", "width": 1, "height": 1,
        "children": [{"kind": "text", "name": "n1", "colour": "#fff"}]})";
    // Valid in itself, but it places "bad", so making it has to fail as well.
    const std::string holder = R"({"name": "holder", "id": "h1", "width": 1, "height": 1,
        "children": [{"kind": "instance", "name": "c", "of": "bad"}]})";
    const fs::path file = pkg.write(std::string(kOk) + ", " + bad + ", " + holder);
    // The message of a whole load, kept as the exact text each later failure must repeat.
    std::string whole;
    try {
        Package::loadFile(file);
        ADD_FAILURE() << "loaded whole";
    } catch (const PackageError& e) {
        whole = e.what();
    }
    EXPECT_NE(whole.find("component 'bad', child 'n1': unknown property 'colour'"), std::string::npos) << whole;

    Package::removeAllPackages();
    // Packages are looked up by folder name under the UI root, so the root becomes the temp
    // folder's parent and the folder's own name serves as the package name.
    Package::setUiRoot(pkg.dir.parent_path());
    const std::string name = pkg.dir.filename().string();
    Package& p = Package::addPackage(name);
    // Names come in file order, and "bad" is among them: adding the package must not throw.
    EXPECT_EQ(p.componentNames(), (std::vector<std::string>{"row", "bad", "holder"}));
    EXPECT_EQ(Package::getItemURL(name, "bad"), "ui://abc12345b1");
    Component* row = Package::createObjectChecked(name, "row");
    EXPECT_EQ(row->require<TextField>("t")->text(), "x");
    // Different ways to reach the broken component. The first call is repeated at the end to show
    // that an earlier failure does not change a later one.
    const std::function<Component*()> uses[] = {
        [&] { return p.create("bad"); },
        [&] { return Package::createObject(name, "bad"); },
        [&] { return Package::createObjectFromURL("ui://abc12345b1"); },
        [&] { return Package::createObjectChecked(name, "holder"); },
        [&] { return p.create("bad"); },
    };
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "made a broken component";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.what(), whole);
            // Holds for "holder" too: the error names the component that is broken, not the one
            // that places it.
            EXPECT_EQ(e.component(), "bad");
        }
    }
    try {
        p.checkComponents();
        ADD_FAILURE() << "the whole check passed";
    } catch (const PackageError& e) {
        EXPECT_EQ(e.what(), whole);
    }
    // Still works after all the failures above, so a failed creation leaves the package usable.
    EXPECT_NE(Package::createObject(name, "row"), nullptr);
    Root::reset();
    Package::removeAllPackages();
    // Back to the fixtures, since the temp folder disappears with pkg.
    Package::setUiRoot(TV_FIXTURES "/ui");
}

// The listing finds each component's own name and id, and its end, past what
// its texts hold: braces, brackets, quotes, backslashes, escapes; a child's
// "name" before the component's own is not taken for it.
TEST(PackageCheck, ListingReadsPastWhatTextsHold) {
    TempPackage pkg("texts");
    const fs::path file = pkg.write(
        R"({"n\u0061me": "r\u006fw", "id": "r1", "width": 10, "height": 10,
            "children": [{"kind": "text", "name": "t", "text": "}]},{\"name\": \"fake\", \\ {[ \u007d"}]},
           {"children": [{"kind": "text", "name": "decoy", "text": "\"}"}], "width": 1, "height": 1,
            "id": "t2", "name": "two"})");
    auto p = Package::loadFile(file, Package::Reading::OnFirstUse);
    EXPECT_EQ(p->componentNames(), (std::vector<std::string>{"row", "two"}));
    Component* row = p->create("row");
    EXPECT_EQ(row->require<TextField>("t")->text(), "}]},{\"name\": \"fake\", \\ {[ }");
    Component* two = p->createByItemId("t2");
    EXPECT_EQ(two->require<TextField>("decoy")->text(), "\"}");
    // Neither component was given a parent, so the test releases them itself.
    row->release();
    two->release();
    Root::reset();
}

// A file that is not JSON fails its listing with the JSON parser's own
// message, wherever the fault lies; what the parser takes, the listing takes.
TEST(PackageCheck, TheListingRefusesWhatTheParserRefuses) {
    // The pieces nest: head leaves the component, the array and the file's object open, closed by
    // "}]}". Adding text opens a child list and a child as well, and tail closes all five.
    const std::string head = R"({"id": "abc12345", "components": [{"name": "row", "id": "r1", "width": 1, "height": 1, )";
    const std::string text = R"("children": [{"kind": "text", "name": "t", "text": )";
    const std::string tail = "}]}]}";
    // One defect per entry, in a string, a number, a literal, the nesting, or before or after the
    // document. 1797693134862315808e290 lies just past the point where rounding to the largest
    // double ends, so it overflows; 1797693134862315708e290, in the table of accepted texts, still
    // rounds to that double.
    const std::string broken[] = {
        head + text + R"("open}]}]})",        // a text that never ends
        head + text + R"("a\x")" + tail,      // an unknown escape
        head + text + R"("\udc00")" + tail,   // a low surrogate alone
        head + text + R"("\ud800x")" + tail,  // a high one without its pair
        head + text + "\"\xff\"" + tail,      // not UTF-8
        head + text + "\"\xc0\xaf\"" + tail,  // an overlong form
        head + text + "\"\xed\xa0\x80\"" + tail,  // a surrogate in UTF-8
        head + text + "\"a\x01\"" + tail,     // a control character
        head + R"("x": 01})" + "]}",
        head + R"("x": 1.})" + "]}",
        head + R"("x": -})" + "]}",
        head + R"("x": 1e400})" + "]}",
        head + R"("x": 2e308})" + "]}",
        head + R"("x": 1797693134862315808e290})" + "]}",
        head + R"("x": tru})" + "]}",
        head + R"("x": [1,]})" + "]}",
        head + R"("x": {"a": 1,}})" + "]}",
        head + R"("x": 1}, ]})",
        head + R"("x": 1}]} x)",
        head + R"("x": 1}])",
        R"({"id": 1e999, "components": []})",
        "\xef\xbb{}",
    };
    TempPackage pkg("json_table");
    for (const std::string& t : broken) {
        // Binary mode keeps the bytes exactly as listed, so positions in the error messages match
        // those from parsing the string in memory.
        std::ofstream(pkg.dir / "package.json", std::ios::binary | std::ios::trunc) << t;
        std::string parser;
        // The parser is run on the same text first, so the expected message comes from the library
        // in use and is not spelled out here.
        try {
            (void)nlohmann::json::parse(t).dump();
            ADD_FAILURE() << "the parser takes " << t;
        } catch (const nlohmann::json::exception& e) {
            parser = e.what();
        }
        try {
            Package::loadFile(pkg.dir / "package.json", Package::Reading::OnFirstUse);
            ADD_FAILURE() << "listed " << t;
        } catch (const PackageError& e) {
            // The whole message is compared, not a fragment: the listing adds its prefix and must
            // otherwise repeat the parser word for word.
            EXPECT_EQ(e.what(), fmt::format("ui package {}: not valid JSON: {}", (pkg.dir / "package.json").string(),
                                            parser))
                << t;
        }
    }
    // The edges the parser still takes.
    const std::string taken[] = {
        "\xef\xbb\xbf" + head + R"("x": [1.7976931348623157e308, -0.0e-9999, 1e-400, "\ud83d\ude00\u0000\/"]}]})",
        head + text + "\"\xf0\x9f\x94\xa5\x7f\"" + tail,
        head + R"("x": 1797693134862315708e290}]})" + std::string(1, '\0') + "the parser reads no further",
    };
    for (const std::string& t : taken) {
        std::ofstream(pkg.dir / "package.json", std::ios::binary | std::ios::trunc) << t;
        try {
            Package::loadFile(pkg.dir / "package.json", Package::Reading::OnFirstUse);
        } catch (const PackageError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Numbers the listing's reader judges too big by their digits, though a
// double holds them: they are listed, the components after them too, and
// read with their values (the largest double is then out of a pixel's range).
TEST(PackageCheck, TheListingTakesNumbersADoubleHolds) {
    // A 1 with 400 zeros times 10^-398 is 100: the digits alone exceed a double, the value does
    // not.
    const std::string hundred = "1" + std::string(400, '0') + "e-398";
    // 17 digits and 292 zeros make 309 digits, which is 1.7976931348623157e308 written out without
    // an exponent.
    const std::string largest = "17976931348623157" + std::string(292, '0');
    TempPackage pkg("numbers");
    for (const std::string& n : {std::string("0e400"), std::string("-0.000e99999"), hundred, largest}) {
        const fs::path file = pkg.write(R"({"name": "row", "id": "r1", "width": 10, "height": 10,
            "children": [{"kind": "text", "name": "t", "x": )" + n + "}]}, " +
                                        R"({"name": "two", "id": "t2", "width": 1, "height": 1})");
        auto p = Package::loadFile(file, Package::Reading::OnFirstUse);
        // Finding "two" shows that the reader got past the number and found where "row" ends.
        EXPECT_EQ(p->componentNames(), (std::vector<std::string>{"row", "two"})) << n;
        try {
            Component* row = p->create("row");
            EXPECT_FLOAT_EQ(row->require<TextField>("t")->x(), n == hundred ? 100.0f : 0.0f) << n;
            // The largest double must not get this far: it passes the listing but has to be
            // refused when "row" is made, because x does not fit a float.
            EXPECT_NE(n, largest);
            row->release();
        } catch (const PackageError& e) {
            // For the other numbers an exception here is a failure, and its message is printed.
            EXPECT_EQ(n, largest) << e.what();
            EXPECT_EQ(e.childPath(), "t");
            EXPECT_NE(std::string(e.what()).find("'x' is out of range"), std::string::npos) << e.what();
        }
    }
    Root::reset();
}
