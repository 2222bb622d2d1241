/*
 * Checks Attribute as a map from kind to number: six kinds exist from the start, and another kind,
 * such as Count, exists only once Add has created it.
 */
#include <gtest/gtest.h>

#include "game/player/Attribute.h"

namespace {

TEST(Attribute, StartsWithSixZeroKeysAndCountIsNeverAKey) {
    Attribute a;
    EXPECT_EQ(a.Atts().size(), 6u);
    for (const auto& [kind, value] : a.Atts())
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(a.Get(AttributeType::Count), 0.0);
    EXPECT_FALSE(a.Atts().contains(AttributeType::Count));
}

TEST(Attribute, SubNeverGoesBelowZeroAndLeavesMissingKeysMissing) {
    struct Case {
        double stored, sub, expected;
    };
    // Subtraction stops at zero: 5 - 7 gives 0 and not -2, and 0 - 1 stays 0.
    for (Case c : {Case{5, 7, 0}, Case{5, 5, 0}, Case{5, 2, 3}, Case{2.5, 0.5, 2}, Case{0, 1, 0}}) {
        Attribute a;
        a.Update(AttributeType::HP_add, c.stored);
        a.Sub(AttributeType::HP_add, c.sub);
        EXPECT_EQ(a.Get(AttributeType::HP_add), c.expected) << c.stored << " - " << c.sub;
    }
    Attribute a;
    a.Sub(AttributeType::Count, 1);
    EXPECT_FALSE(a.Atts().contains(AttributeType::Count));
}

TEST(Attribute, AddCreatesMissingKeysAndClearZeroesTheSix) {
    Attribute a;
    // The first Add creates the key with 2.5 and the second raises it to 3.5. Clear keeps that
    // key, hence seven in the end.
    a.Add(AttributeType::Count, 2.5);
    a.Add(AttributeType::Count, 1);
    EXPECT_EQ(a.Get(AttributeType::Count), 3.5);
    a.Add(AttributeType::ATK_add, 22.5);
    a.Clear();
    EXPECT_EQ(a.Get(AttributeType::ATK_add), 0.0);
    EXPECT_EQ(a.Atts().size(), 7u);  // Clear touches the six kinds only
}

}  // namespace
