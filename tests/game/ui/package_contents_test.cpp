// The shipped package "Main" holds every child the screens bind, under its name
// and with its kind; the generated parts (board slots, level markers, item icons,
// ingredient slots) agree with the tables they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ui/FlyTextPanel.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"

using tv::gui::Component;
using tv::gui::Kind;
using tv::gui::Node;
using tv::gui::Package;
using tv::gui::Root;
using tv::gui::Transition;

namespace {

const std::string kResources = std::string(TV_SOURCE_DIR) + "/resources";

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A file that cannot
// be opened is therefore reported by path first, and then parse throws on the empty input, which
// ends the test.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return nlohmann::json::parse(in);
}

// Loads "Main" afresh for each test from the source tree's ui folder. Tests build components
// straight from the package, without the panels that normally own them, and compare what they find
// with the binding table or with the JSON data.
class PackageContents : public ::testing::Test {
protected:
    void SetUp() override {
        Root::reset();
        Package::removeAllPackages();
        Package::setUiRoot(kResources + "/ui");
        package_ = &Package::addPackage("Main");
    }
    void TearDown() override {
        // The root goes first, so the objects it still holds are dropped while their package is
        // loaded.
        Root::reset();
        Package::removeAllPackages();
    }
    // A fresh instance, released with the root at the end of the test.
    Component* create(const std::string& component) {
        Component* c = package_->create(component);
        // Only records the failure; a null still goes back to the caller.
        EXPECT_NE(c, nullptr) << "no component " << component;
        return c;
    }
    // Borrowed from the package registry, and valid until removeAllPackages in TearDown.
    Package* package_ = nullptr;
};

struct Named {
    const char* component;  // a component name, or an item URL
    // Child names joined by slashes, so "frame/n88/n4/n1" goes down four levels. An empty path
    // means the component itself.
    const char* path;
    Kind kind;
};

// What the screens bind, by component. Paths follow child names from the view.
const Named kBound[] = {
    {"panel_home", "n16", Kind::Button},
    {"panel_home", "n25", Kind::Button},
    {"panel_home", "n14", Kind::Button},
    {"panel_home", "n15", Kind::Button},
    {"panel_home", "n71", Kind::TextField},
    {"panel_home", "n63", Kind::Button},
    {"panel_home", "n84", Kind::TextField},
    {"panel_home", "n80", Kind::TextField},
    {"panel_home", "n82", Kind::TextField},
    {"panel_home", "n90", Kind::Button},
    {"login_main", "n4", Kind::Button},
    {"login_main", "n3", Kind::TextInput},
    {"panel_create_role", "n9", Kind::Button},
    {"panel_create_role", "n2", Kind::TextField},
    {"guide_panel_1", "n8", Kind::Component},
    {"guide_panel_1", "n8/n4", Kind::TextField},
    {"panel_home_levellist_1", "frame", Kind::Component},
    {"panel_home_levellist_1", "frame/n7", Kind::Button},
    {"panel_home_levellist_1", "frame/n4", Kind::List},
    {"ui://f2iijc3nhide771", "n4", Kind::TextField},
    {"ui://f2iijc3nhide771", "n5", Kind::TextField},
    {"ui://f2iijc3nhide771", "n7", Kind::Button},
    {"ui://f2iijc3nhide771", "n8", Kind::Image},
    {"ui://f2iijc3nhide771", "n9", Kind::Image},
    {"panel_main_1", "frame", Kind::Component},
    {"panel_main_1", "frame/n55", Kind::Button},
    {"panel_main_1", "frame/n8", Kind::TextField},
    {"panel_main_1", "frame/n63", Kind::TextField},
    {"panel_main_1", "frame/n65", Kind::TextField},
    {"panel_main_1", "frame/n67", Kind::TextField},
    {"panel_main_1", "frame/n59", Kind::TextField},
    {"panel_main_1", "frame/n88", Kind::Component},
    {"panel_main_1", "frame/n88/n4", Kind::Component},
    {"panel_main_1", "frame/n88/n4/n1", Kind::TextField},
    {"panel_main_1", "frame/n57", Kind::Button},
    {"panel_main_1", "frame/n56", Kind::Button},
    {"panel_main_1", "frame/n90", Kind::Button},
    {"panel_main_1", "frame/mup", Kind::Button},
    {"panel_main_1", "frame/mdown", Kind::Button},
    {"panel_main_1", "frame/mleft", Kind::Button},
    {"panel_main_1", "frame/mright", Kind::Button},
    {"panel_event_1", "frame", Kind::Component},
    {"panel_event_1", "frame/n5", Kind::List},
    {"panel_event_1", "frame/n3", Kind::TextField},
    {"panel_event_1", "frame/n4", Kind::TextField},
    {"ui://f2iijc3necsd74f", "", Kind::Button},
    {"ui://f2iijc3necsd74f", "n4", Kind::TextField},
    {"panel_pack1", "frame", Kind::Component},
    {"panel_pack1", "frame/n46", Kind::Button},
    {"panel_pack1", "frame/n54", Kind::TextField},
    {"panel_pack1", "frame/n48", Kind::Button},
    {"panel_pack1", "frame/n49", Kind::Button},
    {"panel_pack1", "frame/n50", Kind::Button},
    {"panel_pack1", "frame/n51", Kind::Button},
    {"panel_pack1", "frame/n48/n8", Kind::MovieClip},
    {"panel_pack1", "frame/n49/n8", Kind::MovieClip},
    {"panel_pack1", "frame/n50/n8", Kind::MovieClip},
    {"panel_pack1", "frame/n51/n8", Kind::MovieClip},
    {"panel_pack1", "frame/n55", Kind::List},
    {"ui://f2iijc3ntali7xa", "n23", Kind::TextField},
    {"ui://f2iijc3ntali7xa", "n13", Kind::TextField},
    {"ui://f2iijc3ntali7xa", "n32", Kind::Component},
    {"ui://f2iijc3ntali7xa", "n33", Kind::Button},
    {"ui://f2iijc3ntali7xa", "n33/n8", Kind::Image},
    {"panel_huoguo1", "frame", Kind::Component},
    {"panel_huoguo1", "frame/n48", Kind::Button},
    {"panel_huoguo1", "frame/n46", Kind::Button},
    {"panel_huoguo1", "frame/n53", Kind::TextField},
    {"panel_huoguo1", "frame/n56", Kind::TextField},
    {"panel_huoguo1", "frame/n49", Kind::Button},
    {"panel_huoguo1", "frame/n50", Kind::Button},
    {"panel_huoguo1", "frame/n51", Kind::Button},
    {"panel_huoguo1", "frame/n59", Kind::Button},
    {"panel_huoguo1", "frame/n49/n8", Kind::MovieClip},
    {"panel_huoguo1", "frame/n50/n8", Kind::MovieClip},
    {"panel_huoguo1", "frame/n51/n8", Kind::MovieClip},
    {"panel_huoguo1", "frame/n59/n8", Kind::MovieClip},
    {"panel_huoguo1", "frame/n57", Kind::List},
    {"ui://f2iijc3ngp6l7gi", "n30", Kind::Button},
    {"ui://f2iijc3ngp6l7gi", "n30/n13", Kind::TextField},
    {"ui://f2iijc3ngp6l7gi", "n23", Kind::TextField},
    {"ui://f2iijc3ngp6l7gi", "n13", Kind::TextField},
    {"ui://f2iijc3ngp6l7gi", "n32", Kind::Component},
    {"panel_sign_1", "frame", Kind::Component},
    {"panel_sign_1", "frame/n6", Kind::List},
    {"panel_sign_1", "frame/n8", Kind::Button},
    {"ui://f2iijc3n9al9781", "", Kind::Button},
    {"ui://f2iijc3n9al9781", "n1", Kind::TextField},
    {"ui://f2iijc3n9al9781", "n2", Kind::TextField},
    {"ui://f2iijc3n9al9781", "n3", Kind::TextField},
    {"ui://f2iijc3n9al9781", "n15", Kind::Image},
    {"panel_rukou_1", "frame", Kind::Component},
    {"panel_rukou_1", "frame/n8", Kind::Button},
    {"panel_rukou_1", "frame/n8/n4", Kind::TextField},
    {"panel_rukou_1", "frame/n19", Kind::Button},
    {"panel_setting_1", "frame/sound/on", Kind::Image},
    {"panel_setting_1", "frame/music/title", Kind::TextField},
    {"panel_setting_1", "frame/fullscreen", Kind::Button},
    {"panel_setting_1", "frame/size0", Kind::Button},
    {"panel_setting_1", "frame/size1", Kind::Button},
    {"panel_setting_1", "frame/size2/on", Kind::Image},
    {"panel_setting_1", "frame/backups", Kind::List},
    {"panel_setting_1", "frame/path", Kind::TextInput},
    {"panel_setting_1", "frame/export", Kind::Button},
    {"panel_setting_1", "frame/import", Kind::Button},
    {"panel_setting_1", "frame/n8", Kind::Button},
    {"ui://f2iijc3nsb0001", "", Kind::Button},
    {"ui://f2iijc3nsb0001", "n1", Kind::TextField},
    {"ui://f2iijc3nsb0001", "n2", Kind::TextField},
    {"panel_ProgressBar1", "n1", Kind::Component},
    {"panel_ProgressBar1", "n1/n20", Kind::TextField},
    {"panel_flytext", "n1", Kind::TextField},
    {"text_drag", "#0", Kind::TextField},
    {"panel_main_map1_1", "frame/n7", Kind::Button},
    {"panel_main_map2_1", "frame/n7", Kind::Button},
    {"panel_main_map3_1", "frame/n7", Kind::Button},
};

// Kind::TextInput is also a text field, a button and a list are components:
// the test asks for the exact kind the screen casts to.
bool hasKind(const Node* n, Kind kind) {
    // Goes by the conversions and not by comparing kind(), so a more special node passes for its
    // base kind: a button or a list satisfies an entry that asks for Component.
    switch (kind) {
        case Kind::Component:
            return const_cast<Node*>(n)->asComponent() != nullptr;
        case Kind::Button:
            return const_cast<Node*>(n)->asButton() != nullptr;
        case Kind::List:
            return const_cast<Node*>(n)->asList() != nullptr;
        case Kind::TextField:
            return const_cast<Node*>(n)->asTextField() != nullptr;
        case Kind::TextInput:
            return const_cast<Node*>(n)->asTextInput() != nullptr;
        case Kind::Image:
            return const_cast<Node*>(n)->asImage() != nullptr;
        case Kind::MovieClip:
            return const_cast<Node*>(n)->asMovieClip() != nullptr;
    }
    // Reached only by a value that no case handles. The switch has no default label, so a compiler
    // that warns about unhandled enumerators can point here when a Kind is added.
    return false;
}

}  // namespace

TEST_F(PackageContents, EveryPictureIsDrawnWhole) {
    EXPECT_NO_THROW(package_->checkImages());
}

// The game reads a component when it first shows it: every one reads whole.
TEST_F(PackageContents, EveryComponentReadsWhole) {
    // Catching PackageError puts its message into the failure text. An exception of another type
    // leaves the body, and gtest reports it as a failure of the test.
    try {
        package_->checkComponents();
    } catch (const tv::gui::PackageError& e) {
        ADD_FAILURE() << e.what();
    }
}

TEST_F(PackageContents, EveryBoundChildIsThereWithItsKind) {
    for (const Named& e : kBound) {
        std::string where = std::string(e.component) + "/" + e.path;
        // Row templates are listed by item URL and screens by component name, and each form has
        // its own factory: the URL goes through the static function, the name through the loaded
        // package.
        Component* root = std::string_view(e.component).starts_with("ui://")
                              ? Package::createObjectFromURL(e.component)
                              : package_->create(e.component);
        // A missing object ends the test, because the next steps dereference it. A wrong kind is
        // only recorded, so one run can list several of them.
        ASSERT_NE(root, nullptr) << where;
        // Tests the first character of the path: an empty string selects the component itself, as
        // for the list items that are buttons as a whole.
        const Node* n = *e.path ? root->getChildByPath(e.path) : root;
        ASSERT_NE(n, nullptr) << "missing " << where;
        EXPECT_TRUE(hasKind(n, e.kind))
            << where << " is a " << tv::gui::kindName(n->kind()) << ", wanted " << tv::gui::kindName(e.kind);
        // The instance was not attached to the root, so each row gives back its own before the
        // next one is built.
        root->release();
    }
}

TEST_F(PackageContents, LoopingAndNoticeTransitionsExist) {
    Component* home = create("panel_home");
    // These are the camp's city, sign-in and side-bar buttons. The side-bar one is checked here
    // whatever the channel, although the camp screen may hide it.
    for (const char* b : {"n16", "n25", "n63"}) {
        Component* button = home->require<Component>(b);
        Transition* t = button->getTransition("t0");
        ASSERT_NE(t, nullptr) << b;
        // The lower bound rejects a transition that exists by name but has next to no length,
        // which would show no movement when looped.
        EXPECT_GT(t->duration(), 0.1f) << b;
    }
    Component* notice = create("panel_flytext");
    Transition* t0 = notice->getTransition("t0");
    ASSERT_NE(t0, nullptr);
    // the notice takes its time, so the player can read it, and ends by itself
    EXPECT_GE(t0->duration(), 1.0f);
    // The upper limit also stays under the five seconds that the notice test further down waits
    // for the end.
    EXPECT_LE(t0->duration(), 4.0f);
}

TEST_F(PackageContents, ProgressTextCountsThroughItsTimeVariable) {
    Component* view = create("panel_ProgressBar1");
    auto* text = view->require<tv::gui::TextField>("n1/n20");
    // text() gives the template with its placeholder, shownText() the result after substitution.
    // The closing brace is left out of the search, so a placeholder with a default value, such as
    // {time=0}, is found too.
    EXPECT_NE(text->text().find("{time"), std::string::npos) << text->text();
    text->setVar("time", "7");
    // Applies the variable now, so the shown text can be read without advancing a frame.
    text->flushVars();
    EXPECT_NE(text->shownText().find('7'), std::string::npos);
    EXPECT_EQ(text->shownText().find("{time"), std::string::npos);
}

TEST_F(PackageContents, BoardPicturesHoldEightCellsLaidOutDifferently) {
    // Every cell slot shows any event and any monster the tables hold.
    const nlohmann::json events = readJson(kResources + "/data/tolvane_eventlist.json");
    const nlohmann::json roles = readJson(kResources + "/data/tolvane_role.json");
    std::vector<std::string> cellIcons;
    for (const auto& e : events["RECORDS"])
        cellIcons.push_back(std::to_string(e["id"].get<int>()));
    // Rows with roleType 1 are left out, since a cell shows monsters and not those roles. For the
    // rest, the id written as text is the name of the icon's child node, just as for the events.
    for (const auto& r : roles["RECORDS"])
        if (r["roleType"] != 1) cellIcons.push_back(std::to_string(r["id"].get<int>()));
    // With no ids the icon loop below would pass without checking anything.
    ASSERT_FALSE(cellIcons.empty());
    Component* board = create("panel_main_1");
    auto* frame = board->require<Component>("frame");
    // Holds one entry for each distinct layout, a layout being the eight slot positions in order
    // from g2 to g9. Two pictures with the same positions fall into one entry, and the final size
    // drops below ten.
    std::set<std::vector<std::pair<float, float>>> layouts;
    for (int m = 0; m <= 9; ++m) {
        auto* picture = board->require<Component>("frame/" + std::to_string(m));
        std::vector<std::pair<float, float>> slots;
        // The slot names start at g2, so 2 to 9 gives the eight cells.
        for (int k = 2; k <= 9; ++k) {
            std::string g = "g" + std::to_string(k);
            auto* slot = picture->require<tv::gui::Button>(g);
            auto* icons = slot->require<Component>("n15");
            for (const std::string& id : cellIcons)
                EXPECT_NE(icons->require<tv::gui::Image>(id), nullptr);
            // The result is dropped: require is called for its own check that the child is there
            // with that type.
            for (const char* t : {"n14", "n16", "n17", "n18"})
                slot->require<tv::gui::TextField>(t);
            for (const char* i : {"n19", "n20", "n21"})
                slot->require<tv::gui::Image>(i);
            // inside the picture, clear of the other slots
            EXPECT_GE(slot->x(), 0);
            EXPECT_GE(slot->y(), 0);
            // Slot positions are relative to the picture, so its width and height are the
            // right-hand and lower limits.
            EXPECT_LE(slot->x() + slot->width(), picture->width()) << m << "/" << g;
            EXPECT_LE(slot->y() + slot->height(), picture->height()) << m << "/" << g;
            // Looking only at earlier slots compares each pair once, which makes 28 pairs for
            // eight slots.
            for (int j = 2; j < k; ++j) {
                Node* o = picture->getChild("g" + std::to_string(j));
                // Two rectangles are apart when one ends before the other begins on at least one
                // axis. Touching edges count as apart: a slot at x 100 with width 80 ends at 180,
                // and a neighbour starting at 180 passes.
                bool apart = slot->x() >= o->x() + o->width() || o->x() >= slot->x() + slot->width() ||
                             slot->y() >= o->y() + o->height() || o->y() >= slot->y() + slot->height();
                EXPECT_TRUE(apart) << "picture " << m << ": " << g << " overlaps g" << j;
            }
            // an exit arrow over a cell would take the cell's taps
            for (const char* exit : {"mup", "mdown", "mleft", "mright"}) {
                Node* a = frame->getChild(exit);
                // The arrows are children of the frame but the slot is a child of the picture, so
                // the picture's offset is added first. With the picture at x 20 and the slot at x
                // 40, the slot is compared at x 60.
                const float sx = picture->x() + slot->x(), sy = picture->y() + slot->y();
                bool apart = sx >= a->x() + a->width() || a->x() >= sx + slot->width() ||
                             sy >= a->y() + a->height() || a->y() >= sy + slot->height();
                EXPECT_TRUE(apart) << "picture " << m << ": " << g << " lies under the exit " << exit;
            }
            slots.emplace_back(slot->x(), slot->y());
        }
        layouts.insert(slots);
    }
    EXPECT_EQ(layouts.size(), 10u) << "two board pictures share one layout";
}

TEST_F(PackageContents, LevelMapMarkersStandWhereTheGeneratorPutThem) {
    nlohmann::json markers = readJson(kResources + "/ui/Main/generated/level_markers.json");
    // City id and the number of markers its map must have. The counts are written out here, so a
    // regenerated file with more or fewer markers fails until they are changed as well.
    const std::pair<int, int> maps[] = {{1, 71}, {2, 92}, {3, 126}};
    for (auto [city, count] : maps) {
        Component* view = create("panel_main_map" + std::to_string(city) + "_1");
        auto* frame = view->require<Component>("frame");
        const nlohmann::json* generated = nullptr;
        // Searches by cityId, so the order of cities in the file does not matter. The pointer
        // refers into `markers`, which has to outlive it.
        for (const auto& c : markers["cities"])
            if (c["cityId"] == city) generated = &c;
        ASSERT_NE(generated, nullptr) << city;
        ASSERT_EQ((*generated)["markers"].size(), size_t(count)) << city;
        auto* picture = frame->require<tv::gui::Image>("map");
        for (const auto& m : (*generated)["markers"]) {
            std::string num = std::to_string(m["num"].get<int>());
            auto* marker = frame->require<tv::gui::Button>(num);
            // n2 and n3 are required for their presence and type only, in each marker.
            marker->require<tv::gui::Image>("n2");
            marker->require<tv::gui::Image>("n3");
            // The file gives the marker's centre relative to the map picture, while x() is the
            // left edge within the frame. Half the width is added and the picture's origin taken
            // off: left edge 150, width 88 and picture at 20 give 174.
            float cx = marker->x() + marker->width() / 2 - picture->x();
            float cy = marker->y() + marker->height() / 2 - picture->y();
            EXPECT_FLOAT_EQ(cx, m["x"].get<float>()) << "city " << city << " marker " << num;
            EXPECT_FLOAT_EQ(cy, m["y"].get<float>()) << "city " << city << " marker " << num;
        }
        // Markers are named by number, so the name after the last one must be free: city 1 has 71
        // markers and must have no child "72".
        EXPECT_EQ(frame->getChild(std::to_string(count + 1)), nullptr) << city;
    }
}

TEST_F(PackageContents, EveryItemIconHasAPictureWhereverItemsAreShown) {
    nlohmann::json items = readJson(kResources + "/data/tolvane_item.json");
    // Both rows are built once and reused for the whole item table, since the loop only looks
    // children up and changes nothing.
    Component* pack = Package::createObjectFromURL("ui://f2iijc3ntali7xa");
    Component* pot = Package::createObjectFromURL("ui://f2iijc3ngp6l7gi");
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(pot, nullptr);
    for (const auto& item : items["RECORDS"]) {
        // The icon must be a JSON string; with a number the conversion throws and the test fails.
        std::string icon = item["icon"];
        EXPECT_NE(pack->require<Component>("n32")->getChild(icon), nullptr) << "pack list: no icon " << icon;
        EXPECT_NE(pot->require<Component>("n32")->getChild(icon), nullptr) << "hotpot list: no icon " << icon;
        // Looks only into the first ingredient slot, he1. The recipe test below checks that the
        // other slots have an n23 at all.
        EXPECT_NE(pot->require<Component>("he1/n23")->getChild(icon), nullptr)
            << "ingredient: no icon " << icon;
        // Besides the child nodes, the package must hold a picture of its own for the icon, under
        // the prefixed name: icon "12" is looked up as "item_12".
        EXPECT_FALSE(package_->imagePath("item_" + icon).empty()) << icon;
    }
    pack->release();
    pot->release();
}

TEST_F(PackageContents, HotpotRowHasASlotForEveryIngredientOfTheLongestRecipe) {
    const std::string path = kResources + "/data/tolvane_ronglianhuoguo.json";
    if (!std::ifstream(path).good()) GTEST_SKIP() << "no recipe table yet";
    size_t most = 0;
    const auto recipes = readJson(path);
    for (const auto& r : recipes["RECORDS"]) {
        std::string in = r["inMelt"];
        // Ingredients are separated by '|', so their number is the bars plus one: "a|b|c" has two
        // bars and three ingredients. The explicit size_t is needed because std::count returns a
        // signed type, and std::max would not accept a mixed pair.
        most = std::max<size_t>(most, std::count(in.begin(), in.end(), '|') + 1);
    }
    Component* row = Package::createObjectFromURL("ui://f2iijc3ngp6l7gi");
    ASSERT_NE(row, nullptr);
    // Slots are numbered from he1 without gaps up to the longest recipe. With an empty table
    // `most` stays 0 and no slot is checked.
    for (size_t k = 1; k <= most; ++k) {
        auto* slot = row->require<tv::gui::Button>("he" + std::to_string(k));
        // A recipe shorter than the longest one uses fewer slots, so a slot that started visible
        // could show up empty in its row.
        EXPECT_FALSE(slot->visible()) << "he" << k << " must start hidden";
        slot->require<tv::gui::TextField>("n22");
        slot->require<Component>("n23");
    }
    row->release();
}

// A tap outside a popup's window lands on the popup's own view (its dimmed
// backdrop), never on the screen beneath; a tap on the window lands inside it.
TEST_F(PackageContents, PopupsCatchTapsOutsideTheirWindow) {
    // Each popup's view with the child that serves as its window. It is "frame" for most, but the
    // guide and the progress popup use a child of another name.
    const std::pair<const char*, const char*> popups[] = {{"panel_home_levellist_1", "frame"},
                                                          {"panel_main_1", "frame"},
                                                          {"panel_main_map1_1", "frame"},
                                                          {"panel_main_map2_1", "frame"},
                                                          {"panel_main_map3_1", "frame"},
                                                          {"panel_event_1", "frame"},
                                                          {"panel_pack1", "frame"},
                                                          {"panel_huoguo1", "frame"},
                                                          {"panel_sign_1", "frame"},
                                                          {"panel_rukou_1", "frame"},
                                                          {"panel_setting_1", "frame"},
                                                          {"guide_panel_1", "n8"},
                                                          {"panel_ProgressBar1", "n1"}};
    Root& root = Root::inst();
    for (auto [name, window] : popups) {
        Component* view = create(name);
        // Hit testing starts from the root, so the view has to be attached before a point can land
        // on it.
        root.addChild(view);
        auto* frame = view->require<Component>(window);
        // The view must fill the whole design area; along any strip it left free there would be no
        // backdrop to catch the tap.
        EXPECT_EQ(view->width(), Root::kDesignWidth) << name;
        EXPECT_EQ(view->height(), Root::kDesignHeight) << name;
        // Two points near opposite corners of the screen, where the window must not reach. The hit
        // has to belong to the view and yet lie outside the window.
        for (tv::gui::Point p : {tv::gui::Point{2, 2}, tv::gui::Point{638, 1134}}) {
            Node* hit = root.hitTest(p);
            EXPECT_TRUE(hit == view || view->isAncestorOf(hit))
                << name << ": a tap outside reaches the screen beneath";
            EXPECT_FALSE(hit == frame || frame->isAncestorOf(hit))
                << name << ": the window covers the corner";
        }
        // In spite of the name this is not the middle: it is centred across the window but only 30
        // pixels above its lower edge. In a window of 600 by 800 it is (300, 770), which
        // localToRoot then turns into root coordinates.
        tv::gui::Point centre = frame->localToRoot({frame->width() / 2, frame->height() - 30});
        Node* hit = root.hitTest(centre);
        EXPECT_TRUE(hit == frame || frame->isAncestorOf(hit))
            << name << ": a tap on the window falls through it";
        // Detached before it is released, so that the next popup is tested without this one in the
        // root.
        root.removeChild(view);
        view->release();
    }
}

// The floating notice on the shipped package: it binds "n1" and "t0", and the
// animation brings it back to where it started and off the screen by itself.
TEST_F(PackageContents, NoticeBindsAndFinishesOnTheShippedPackage) {
    FlyTextPanel notice;
    notice.Init();
    ASSERT_NE(notice.view, nullptr);
    EXPECT_EQ(notice.tfText, notice.view->getChild("n1"));
    EXPECT_EQ(notice.t0, notice.view->getTransition("t0"));
    notice.Show({std::string("熔炼成功")});
    // Read straight after Show and before any frame has advanced, so it is the place from which
    // the animation starts.
    const float startY = notice.view->y();
    EXPECT_EQ(notice.tfText->text(), "熔炼成功");
    EXPECT_TRUE(notice.IsOpen);
    // At most 300 frames, about five seconds, so a notice that does not end gives a failure and
    // not an endless loop.
    for (int i = 0; i < 60 * 5 && notice.IsOpen; ++i)
        Root::inst().advance(16667);
    EXPECT_FALSE(notice.IsOpen) << "the notice never finished";
    // taken again from the pool, it starts from the same centred place
    notice.Show({std::string("领取成功")});
    // The first run moved the view, so an equal height shows that the position was restored;
    // otherwise each reuse would start from where the last one ended.
    EXPECT_FLOAT_EQ(notice.view->y(), startY);
    EXPECT_NEAR(startY, notice.defY, 40) << "the notice starts near the middle of the screen";
    // The second run is still playing, and `notice` goes out of scope at the end of the test.
    notice.t0->stop();
}

namespace {
// Every touchable button under `node`, with its path, looking into instances.
void collectButtons(const Node* node, const std::string& path,
                    std::vector<std::pair<std::string, const Node*>>& out) {
    // An untouchable node cuts off its whole subtree, so buttons below it are not collected.
    // Visibility is not looked at: a button that starts hidden is listed too, since a screen may
    // show it later.
    if (!node->touchable()) return;
    // There is no return after a match, so a button nested inside another button gets an entry of
    // its own.
    if (const_cast<Node*>(node)->asButton()) out.emplace_back(path, node);
    if (const Component* c = node->asComponent())
        for (const Node* child : c->children())
            collectButtons(child, path + "/" + child->name(), out);
}
}  // namespace

// A finger is about 88 design pixels wide: nothing the player taps is smaller.
TEST_F(PackageContents, EveryTappableButtonIsLargeEnoughForAFinger) {
    // A nested component is measured on its own and again inside each component that holds it,
    // where it may have another size. The path tells the two apart, as in "panel_pack1/frame/n48".
    for (const std::string& name : package_->componentNames()) {
        Component* c = create(name);
        std::vector<std::pair<std::string, const Node*>> buttons;
        collectButtons(c, name, buttons);
        for (auto [path, b] : buttons) {
            EXPECT_GE(b->width(), 88) << path;
            EXPECT_GE(b->height(), 88) << path;
        }
        // Released only after the loop, because `buttons` holds plain pointers into this
        // component's tree.
        c->release();
    }
}

namespace {
// Searches the node and everything below it, so a caption may sit at any depth inside the button.
// Hidden and untouchable children count as well.
bool hasChineseText(const Node* node) {
    if (const tv::gui::TextField* t = node->asTextField()) {
        // The bytes are read as unsigned because plain char may be signed, and a lead byte would
        // then be negative and miss the range. The character 熔 is E7 86 94, so its first byte
        // matches. Continuation bytes run from 80 to BF and cannot match by accident; Chinese
        // punctuation starts with E3 or EF and does not count as a caption.
        for (unsigned char ch : t->text())
            if (ch >= 0xE4 && ch <= 0xE9) return true;  // lead bytes of the CJK ideographs in UTF-8
    }
    if (const Component* c = node->asComponent())
        for (const Node* child : c->children())
            if (hasChineseText(child)) return true;
    return false;
}
bool isIconControl(const Node* node) {
    const Component* c = node->asComponent();
    if (!c) return false;
    // Looks at direct children only, unlike the caption search. The close cross must match by its
    // whole picture name, the arrows by prefix, so a new arrow picture passes as long as its name
    // starts with "arrow_".
    for (const Node* child : c->children()) {
        const std::string& picture = child->look().image;
        if (picture == "btn_close" || picture.starts_with("arrow_")) return true;
    }
    return false;
}
}  // namespace

// Every button a player taps says in Chinese what it does, except the close
// cross and the exit arrows, whose pictures say it.
TEST_F(PackageContents, EveryTappableButtonHasAChineseCaption) {
    // Covers each component in the package, not just the screens, so a new button needs a caption
    // or one of the known icon pictures wherever it is placed.
    for (const std::string& name : package_->componentNames()) {
        Component* c = create(name);
        std::vector<std::pair<std::string, const Node*>> buttons;
        collectButtons(c, name, buttons);
        for (auto [path, b] : buttons)
            EXPECT_TRUE(hasChineseText(b) || isIconControl(b)) << path;
        c->release();
    }
}
