// The shipped package's texts as the toolkit builds them: sizes a small window
// still shows, and the labels that once touched a rim or a separator kept
// clear of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

using namespace tv::gui;

namespace {

// The smallest window, 360x640, draws the design at 360/640: every text has
// to reach 14 physical pixels there (25 design pixels) to be read.
constexpr float kSmallWindowScale = 360.0f / 640.0f;
constexpr float kReadablePhysical = 14;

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

TEST_F(ShippedPackageText, EveryTextReads14PxAt360) {
    for (const Text& t : texts_) {
        const float size = t.field->style().fontSize;
        EXPECT_GE(size * kSmallWindowScale, kReadablePhysical) << t.path << " is " << size << " design px";
    }
    // The walk reaches the texts that were the last to stay small: inside
    // instances, buttons and nested boxes.
    for (const char* path : {"cell_slot/n14", "level_marker/num", "panel_main_1/frame/n88/n4/n1", "panel_flytext/n1",
                             "panel_savewarn/n1", "item_huoguo/he1/n22", "panel_setting_1/frame/filelabel"})
        EXPECT_TRUE(std::any_of(texts_.begin(), texts_.end(), [&](const Text& t) { return t.path == path; })) << path;
}

// The longest value a one-line field shows, at its size, within its width.
TEST_F(ShippedPackageText, TheLongestOneLineTextsFitTheirBoxes) {
    struct Longest {
        const char* component;
        const char* field;
        const char* text;
    };
    for (const Longest& l : {
             Longest{"panel_main_1", "frame/place", "魔尊王座·第126层　第126/126层"},
             Longest{"panel_main_1", "frame/margin", "攻击伤不到它"},
             Longest{"item_city", "n5", "解锁条件:通关【篝火荒原】"},
             Longest{"item_pack", "srchint", "点击查看来源"},
             Longest{"item_huoguo", "short", "材料不足"},
             Longest{"level_marker", "num", "126"},
             Longest{"panel_setting_1", "frame/filelabel", nullptr},
             Longest{"panel_home", "subtitle", nullptr},
         }) {
        Component* c = made(l.component);
        ASSERT_NE(c, nullptr) << l.component;
        const TextField* t = c->require<TextField>(l.field);
        const std::string value = l.text ? l.text : t->text();
        EXPECT_LE(estimatedWidth(value, t->style().fontSize), t->width()) << l.component << "/" << l.field << ": " << value;
    }
    // place and margin share the line under the board's buttons
    Component* board = made("panel_main_1");
    ASSERT_NE(board, nullptr);
    const Node* place = board->require<Node>("frame/place");
    EXPECT_LE(place->x() + place->width(), board->require<Node>("frame/margin")->x());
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
    for (const char* figure : {"n14", "n16", "n17", "n18"})
        inside(*cell->require<Node>(figure), *card, std::string("cell_slot/") + figure);
    // the two-line name sits under the half-size icon and over the figures
    const Node* name = cell->require<Node>("n14");
    const Node* cellIcon = cell->require<Node>("n15");
    EXPECT_LE(cellIcon->y() + cellIcon->height() * cellIcon->scaleY(), name->y());
    EXPECT_LE(name->y() + name->height(), cell->require<Node>("n16")->y());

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
