/*
 * Grants table items to a bare player and checks that repeated grants of one id add up in a single
 * entry, and that a count close to INT32_MAX is capped.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

TEST(Inventory, GrantStartsAtTheAmountAddsToHeldCountsAndNeverWraps) {
    TestTables tables;
    const TolvaneItem& a = tables.item(5);
    const TolvaneItem& b = tables.item(6);
    Player p("1", 0, "");
    GrantItem(p, a, 5);
    GrantItem(p, b, 1);
    GrantItem(p, a, 3);
    EXPECT_EQ(HeldCount(p, 5), 8);
    EXPECT_EQ(p.cityItemEffectMemory.GetAll().front()->itemId, 5);  // keeps its place

    std::shared_ptr<ItemEffect> entry;
    ASSERT_TRUE(p.cityItemEffectMemory.Get(6, entry));
    // Granting 5 from here would go 4 past the maximum.
    entry->count = INT32_MAX - 1;
    GrantItem(p, b, 5);
    EXPECT_EQ(HeldCount(p, 6), INT32_MAX);  // a wrapped count would be negative and vanish
}

}  // namespace
