/*
 * Checks how a list recycles its items. Items given back are kept by resource URL, lose their
 * listeners and are handed out again before new ones are made, while removeChildren frees items
 * instead of pooling them. Node identity and the count of live nodes tell reuse from creation.
 */
#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "platform/gui/list.h"

using namespace tv::gui;

namespace {
using ListPoolTest = GuiTest;
struct Count {
    int n = 0;
    void onClick(EventContext&) { ++n; }
};
}  // namespace

TEST_F(ListPoolTest, PoolReusesItemsByUrl) {
    Component* panel = create("popup_test");
    List* list = panel->require<List>("frame/n4");
    const std::string row = "ui://f2iijc3nrow0001";
    const std::string rowB = "ui://f2iijc3nrowb001";
    Node* a = list->addItemFromPool(row);
    Node* b = list->addItemFromPool(rowB);
    // Pooled under the row's URL along with a, which gives the sizes 2 and 1 below.
    Node* c = list->addItemFromPool();  // the default item is a row
    EXPECT_EQ(c->resourceUrl(), row);
    EXPECT_NE(a, c);
    list->removeChildrenToPool();
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_EQ(list->poolSize(row), 2);
    EXPECT_EQ(list->poolSize(rowB), 1);
    // A row comes back as one of the pooled rows, never as the other kind.
    Node* again = list->getFromPool(row);
    // Either row will do: the test does not fix the order in which a pool hands its items out.
    EXPECT_TRUE(again == a || again == c);
    EXPECT_EQ(list->getFromPool(rowB), b);
    Node* fresh = list->getFromPool(rowB);  // pool of that URL empty: a new one
    EXPECT_NE(fresh, b);
    EXPECT_EQ(fresh->resourceUrl(), rowB);
    EXPECT_THROW(list->getFromPool("ui://f2iijc3nnothing"), LookupError);
}

TEST_F(ListPoolTest, PooledItemsComeBackWithoutOldListeners) {
    Component* panel = create("popup_test");
    // The panel must be on the stage, since the root refuses clicks on nodes that are not.
    root().addChild(panel);
    List* list = panel->require<List>("frame/n4");
    Count count;
    Node* item = list->addItemFromPool();
    item->onClick({&count, &Count::onClick});
    // The child's listener is the telling one. The same handler added twice to one node is kept
    // once, so a leftover on the item would not show; one left on n7 would make the last count 3.
    item->asComponent()->getChild("n7")->onClick({&count, &Count::onClick});
    list->returnToPool(item);
    Node* again = list->addItemFromPool();
    // A fresh item would pass the counts below without proving anything, so the test stops here
    // unless it got the same one.
    ASSERT_EQ(again, item);
    again->onClick({&count, &Count::onClick});
    Root::inst().click(again);
    EXPECT_EQ(count.n, 1);
    Root::inst().click(again->asComponent()->getChild("n7"));
    EXPECT_EQ(count.n, 2);  // only the item's new listener
}

TEST_F(ListPoolTest, RemoveChildrenReleasesAndNeverReuses) {
    Component* panel = create("popup_test");
    List* list = panel->require<List>("frame/n4");
    list->addItemFromPool();
    list->addItemFromPool();
    size_t live = Root::liveNodeCount();
    list->removeChildren();
    // Each row brings children of its own, such as n7, so the count falls by more than the two
    // rows.
    EXPECT_LT(Root::liveNodeCount(), live);
    EXPECT_EQ(list->poolSize(list->defaultItem()), 0);
    // Releasing the list frees what its pool holds as well.
    list->returnToPool(list->addItemFromPool());
    size_t withPool = Root::liveNodeCount();
    panel->release();
    EXPECT_LT(Root::liveNodeCount(), withPool);
    // The panel was never under the root, so its release must take the frame, the list and the
    // pooled row with it.
    EXPECT_EQ(Root::liveNodeCount(), 0u);
}
