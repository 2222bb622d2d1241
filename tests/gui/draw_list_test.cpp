/*
 * Checks the flat list that collectDrawList makes from a node tree: the order of its items, the
 * placement, alpha and clip each carries, and the look of its node. Each test builds a tree,
 * collects it once and looks items up by node. Items point back at their nodes, so the tree must
 * stay alive while they are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/gui/draw_list.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/text_field.h"

using namespace tv::gui;

namespace {
using DrawListTest = GuiTest;

std::vector<std::string> names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (auto& i : items)
        out.push_back(i.node->name());
    return out;
}

// The pointer goes into the vector, so it is good only while that vector lives unchanged. Null
// means the node was not collected, which is how the scrolling test proves a row is left out.
const DrawItem* find(const std::vector<DrawItem>& items, const Node* n) {
    for (auto& i : items)
        if (i.node == n) return &i;
    return nullptr;
}
}  // namespace

TEST_F(DrawListTest, PaintingOrderTransformsAndAlpha) {
    auto* group = new Component;
    group->setName("group");
    group->setSize(200, 200);
    group->setPosition(100, 100);
    group->setAlpha(0.5f);
    root().addChild(group);
    auto* a = new Image;
    a->setName("a");
    a->setSize(50, 50);
    a->setPosition(10, 20);
    a->setSortingOrder(5);  // drawn after b despite its index
    a->setAlpha(0.5f);
    group->addChild(a);
    auto* b = new Image;
    b->setName("b");
    b->setSize(100, 40);
    b->setPivot(0.5f, 0.5f, true);
    b->setPosition(100, 100);
    b->setScale(2, 1);
    group->addChild(b);
    auto* hidden = new Image;
    hidden->setName("hidden");
    hidden->setVisible(false);
    group->addChild(hidden);

    auto items = collectDrawList(root());
    EXPECT_EQ(names(items), (std::vector<std::string>{"root", "group", "b", "a"}));
    const DrawItem* da = find(items, a);
    // Positions add up and alphas multiply down the tree: 100 + 10, 100 + 20, and 0.5 * 0.5.
    EXPECT_FLOAT_EQ(da->originX, 110);
    EXPECT_FLOAT_EQ(da->originY, 120);
    EXPECT_FLOAT_EQ(da->alpha, 0.25f);
    // Unscaled, b would begin at x = 150, so the touch at x = 105 below hits it only because the
    // scale counts.
    const DrawItem* db = find(items, b);
    // Centred on (200, 200) of the root, twice as wide.
    EXPECT_EQ(db->bounds(), (Rect{100, 180, 200, 40}));
    // The draw list and the hit test agree on where b is.
    EXPECT_EQ(root().hitTest({105, 185}), b);
}

TEST_F(DrawListTest, ListItemsAreClippedAndScrolled) {
    Component* panel = create("popup_test");
    root().addChild(panel);
    List* list = panel->require<List>("frame/n4");
    for (int i = 0; i < 5; ++i)
        list->addItemFromPool();
    // Rows are 70 apart, so row 1 now begins 30 above the list's top edge and row 4 (280..340)
    // begins at 180, past the list's height of 160.
    list->setScrollY(100);
    auto items = collectDrawList(root());
    const DrawItem* dl = find(items, list);
    ASSERT_NE(dl, nullptr);
    Rect listRect = dl->bounds();
    EXPECT_EQ(listRect, (Rect{140, 530, 360, 160}));
    // Row 0 (0..60) is scrolled out entirely; row 1 (70..130) shows in part.
    EXPECT_EQ(find(items, list->getChildAt(0)), nullptr);
    const DrawItem* row1 = find(items, list->getChildAt(1));
    ASSERT_NE(row1, nullptr);
    EXPECT_FLOAT_EQ(row1->originY, 530 + 70 - 100);
    ASSERT_TRUE(row1->clip.has_value());
    EXPECT_EQ(*row1->clip, listRect);
    // The row's own children carry the clip too.
    const DrawItem* label = find(items, list->getChildAt(1)->asComponent()->getChild("n4"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(*label->clip, listRect);
    EXPECT_EQ(find(items, list->getChildAt(4)), nullptr);  // below the list
}

TEST_F(DrawListTest, LookCarriesResolvedPictureFiles) {
    Component* panel = create("popup_test");
    // The walk starts at the panel itself, which was never added to the root.
    auto items = collectDrawList(*panel);
    const DrawItem* frame = find(items, panel->getChild("frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->node->look().image, "panel_bg");
    EXPECT_TRUE(std::filesystem::exists(frame->node->look().imageFile));
    const DrawItem* bg = find(items, panel->getChild("bg"));
    EXPECT_EQ(bg->node->look().fill, (Color{0, 0, 0, 0x99}));
    auto* text = panel->require<TextField>("frame/n3");
    EXPECT_EQ(text->fontName(), "");  // no default font set
    // The text existed before this call and still reports the new font, so the fallback is not
    // fixed at creation.
    root().setDefaultFont("W04");
    EXPECT_EQ(text->fontName(), "W04");
}
