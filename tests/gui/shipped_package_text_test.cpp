// The shipped package's texts as the toolkit builds them: sizes a small window
// still shows, and the labels that once touched a rim or a separator kept
// clear of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

using namespace tv::gui;

namespace {

constexpr float kSmallestDesignSize = 11;
// The smallest window, 360x640, draws the design at 360/640: a text a player
// must read has to reach 14 physical pixels there (25 design pixels).
constexpr float kSmallWindowScale = 360.0f / 640.0f;
constexpr float kReadablePhysical = 14;

// Texts inside buttons that stay smaller, each for its reason.
const std::set<std::string> kSmallOnPurpose = {
    // a boss's name with its suffix is seven characters: 16 px is what the
    // board's card holds; the icon above it says what the cell is
    "cell_slot/n14",
    // a level's number, three digits inside its 48 px marker; the markers
    // take no taps and the map's legend says what they mean
    "level_marker/num",
};

// Must-read texts outside buttons: the board's own figures.
const std::set<std::string> kMustReadOutsideButtons = {
    "panel_main_1/frame/n63", "panel_main_1/frame/n65", "panel_main_1/frame/n67", "panel_main_1/frame/n59"};

struct Text {
    std::string path;  // component/child/…
    const TextField* field;
    bool inButton;
};

// Every text of a component's own tree. An instance of another component is
// left to that component's own walk, so each text is reported once, under
// the component that defines it.
void collect(const Node& node, const std::string& top, const std::string& path, bool inButton,
             std::vector<Text>& out) {
    inButton = inButton || node.asButton();
    if (const TextField* t = node.asTextField()) out.push_back({path, t, inButton});
    const Component* c = node.asComponent();
    if (!c) return;
    for (const Node* child : c->children()) {
        // Only an instance carries a resource name other than its top's.
        if (child->asComponent() && !child->resourceName().empty() && child->resourceName() != top) continue;
        collect(*child, top, path + "/" + child->name(), inButton, out);
    }
}

// A rough width: a CJK character is a full em, anything else about half of one
// (digits, Latin, punctuation). Enough to tell a caption that reaches a pill's
// rounded end from one that clears it.
float estimatedWidth(const std::string& utf8, float size) {
    float w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        w += len >= 3 ? size : size * 0.6f;
        i += len;
    }
    return w;
}

class ShippedPackageText : public ::testing::Test {
protected:
    void SetUp() override {
        Root::reset();
        Package::removeAllPackages();
        Package::setUiRoot(std::string(TV_SOURCE_DIR) + "/resources/ui");
        Package& pkg = Package::addPackage("Main");
        for (const std::string& name : pkg.componentNames()) {
            Component* c = pkg.create(name);
            ASSERT_NE(c, nullptr) << name;
            made_.push_back(c);
            collect(*c, name, name, false, texts_);
        }
        ASSERT_GT(texts_.size(), 100u);
    }
    void TearDown() override {
        for (Component* c : made_)
            delete c;
        Root::reset();
        Package::removeAllPackages();
    }
    Component* made(const std::string& name) {
        for (Component* c : made_)
            if (c->name() == name || c->resourceName() == name) return c;
        return nullptr;
    }

    std::vector<Component*> made_;
    std::vector<Text> texts_;
};

TEST_F(ShippedPackageText, EveryTextIsAtLeastElevenDesignPixelsAndWhatAPlayerMustReadReads14PxAt360) {
    std::set<std::string> mustReadSeen;
    for (const Text& t : texts_) {
        const float size = t.field->style().fontSize;
        EXPECT_GE(size, kSmallestDesignSize) << t.path;
        const bool mustRead = (t.inButton && !kSmallOnPurpose.contains(t.path)) ||
                              kMustReadOutsideButtons.contains(t.path);
        if (!mustRead) continue;
        mustReadSeen.insert(t.path);
        EXPECT_GE(size * kSmallWindowScale, kReadablePhysical) << t.path << " is " << size << " design px";
    }
    // The texts the small window made hard to read are among those checked:
    // the board's cell figures and the hotpot's recipe chips.
    for (const char* path : {"cell_slot/n16", "cell_slot/n17", "cell_slot/n18", "item_huoguo/he1/n22",
                             "item_huoguo/n30/title", "panel_huoguo1/frame/n48/title", "panel_main_1/frame/n59"})
        EXPECT_TRUE(mustReadSeen.contains(path)) << path;
    for (const std::string& path : kSmallOnPurpose)
        EXPECT_TRUE(std::any_of(texts_.begin(), texts_.end(), [&](const Text& t) { return t.path == path; }))
            << path << " is named as an exception but is not in the package";
}

TEST_F(ShippedPackageText, TheLabelsThatTouchedARimOrASeparatorStayClearOfIt) {
    constexpr float kMargin = 4;
    auto inside = [&](const Node& box, const Node& frame, const std::string& what) {
        EXPECT_GE(box.x() - frame.x(), kMargin) << what;
        EXPECT_GE(box.y() - frame.y(), kMargin) << what;
        EXPECT_GE(frame.x() + frame.width() - (box.x() + box.width()), kMargin) << what;
        EXPECT_GE(frame.y() + frame.height() - (box.y() + box.height()), kMargin) << what;
    };

    // The board's card: its three figures (the monster's HP last) inside its rim.
    Component* cell = made("cell_slot");
    ASSERT_NE(cell, nullptr);
    const Node* card = cell->require<Node>("bg");
    for (const char* figure : {"n16", "n17", "n18"})
        inside(*cell->require<Node>(figure), *card, std::string("cell_slot/") + figure);

    // The hotpot's row: its separator is drawn 10 of the art's 230 px above
    // the bottom, stretched with the row; every chip ends above it.
    Component* row = made("item_huoguo");
    ASSERT_NE(row, nullptr);
    const Node* rowBg = row->require<Node>("bg");
    const float separatorTop = rowBg->y() + rowBg->height() * (1 - 10.0f / 230);
    int chips = 0;
    for (int k = 1; const Node* chip = row->getChild("he" + std::to_string(k)); ++k, ++chips) {
        EXPECT_LE(chip->y() + chip->height() + kMargin, separatorTop) << "he" << k;
        const Component* c = chip->asComponent();
        inside(*c->require<Node>("n22"), *c->require<Node>("bg"), "he" + std::to_string(k) + "/n22");
    }
    EXPECT_GT(chips, 0);

    // 看广告得柴火 on its pill: the caption, centred in its box, clears the
    // pill's rounded right end by a fair margin and starts after the icon.
    Component* pot = made("panel_huoguo1");
    ASSERT_NE(pot, nullptr);
    const Component* ad = pot->require<Component>("frame/n48");
    const TextField* caption = ad->require<TextField>("title");
    const float width = estimatedWidth(caption->text(), caption->style().fontSize);
    const float start = caption->x() + (caption->width() - width) / 2;
    const float roundedEnd = ad->height() / 4;
    EXPECT_GE(ad->width() - (start + width), roundedEnd) << caption->text();
    const Node* icon = ad->require<Node>("glyph");
    EXPECT_GE(start, icon->x() + icon->width()) << caption->text();
}

}  // namespace
