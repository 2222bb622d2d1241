// Wearing an item on a player of the test's own: which effect ends in the slot,
// which item is recorded as worn, what the hero comes to and what the notice
// says, for a sequence of wears.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/camp/WearItem.h"
#include "game/player/Player.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

// Fixture with its own hero, effect and item rows. The tests wear items through ChuanDai and then
// read the player's slots, the three worn fields and the hero's attributes.
class WearItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hero 101 starts at attack 10, defence 5 and HP 20, the base of the expected totals
        // below. In an effect's columns for attack, defence and HP, 1,n adds n, 3,n raises by n
        // percent and 0 gives nothing.
        tables.hero(101, 10, 5, 20);
        tables.effect(1, "1,8");
        tables.effect(2, "1,20");
        tables.effect(12, "0", "1,3");
        tables.effect(15, "0", "1,7");
        tables.effect(16, "0", "0", "3,50");
        // The last argument lists the item's effect ids. 0 stands for no effect, and 99 is an id
        // for which no effect row is set up.
        item(1001, 1, "1");
        item(1002, 1, "2");
        item(2001, 2, "12,15");
        item(2002, 2, "99,12");
        item(2003, 2, "0");
        item(2004, 2, "99");
        item(3001, 3, "16");
    }

    // Dict keeps a pointer to the row, so the row has to stay in place while more are added. The
    // deque below gives that.
    void item(int32_t id, int32_t type, std::string group) {
        items.push_back({id, "道具" + std::to_string(id), type, "", "", std::move(group)});
        TolvaneItemUtils::Dict.insert_or_assign(id, &items.back());
    }
    // The player's entry for the item (the one the wear button carries).
    static const ItemEffect& entry(const Player& p, int32_t itemId) {
        // The local shared_ptr ends on return, so the reference relies on the player's memory
        // still owning the entry. Don't use it after that entry is removed.
        std::shared_ptr<ItemEffect> e;
        if (!p.cityItemEffectMemory.Get(itemId, e)) throw std::logic_error("not held");
        return *e;
    }
    static std::map<int32_t, int32_t> slots(const Player& p) {
        std::map<int32_t, int32_t> out;
        for (const auto& [slot, effect] : p.cityEffectMemory.EffectInfos)
            out[slot] = effect->id;
        return out;
    }

    TestTables tables;
    std::deque<TolvaneItem> items;
};

TEST_F(WearItemTest, SlotsWornFieldsHeroAndNotice) {
    // The fields zhandou, fangyu and hp hold the expected worn item ids for types 1, 2 and 3, with
    // 0 for nothing worn.
    struct Case {
        const char* what;
        std::vector<int32_t> wear;  // in order; the notice checked is the last one's
        bool hero;
        std::map<int32_t, int32_t> slots;  // slot -> effect id
        int32_t zhandou, fangyu, hp;
        std::string notice;
        double atk, def, hpValue;  // hero 101 afterwards
    };
    // Worked numbers: item 2001 has effects 12 and 15, and the notice names both +3 and +7, but
    // only 15 stays in slot 2, so defence is 5 + 7 = 12. Weapon 1002 over 1001 gives 10 + 20 = 30,
    // not 38, as the old effect is replaced. Item 3001 raises HP by half, from 20 to 30.
    const Case cases[] = {
        {"a weapon", {1001}, true, {{1, 1}}, 1001, 0, 0, "获得:攻击+8", 18, 5, 20},
        {"a weapon over a worn weapon", {1001, 1002}, true, {{1, 2}}, 1002, 0, 0, "获得:攻击+20", 30, 5, 20},
        {"two known effects: the last stays", {2001}, true, {{2, 15}}, 0, 2001, 0, "获得:防御+3 防御+7", 10, 12, 20},
        {"an unknown id is skipped", {2002}, true, {{2, 12}}, 0, 2002, 0, "获得:防御+3", 10, 8, 20},
        {"group 0: nothing worn, no notice", {1001, 2001, 2003}, true, {{1, 1}, {2, 15}}, 1001, 2001, 0, "", 18, 12,
         20},
        {"only unknown ids: nothing changes but the notice", {2001, 2004}, true, {{2, 15}}, 0, 2001, 0, "获得:", 10,
         12, 20},
        {"each type its own slot", {3001, 1002, 2002}, true, {{3, 16}, {1, 2}, {2, 12}}, 1002, 2002, 3001,
         "获得:防御+3", 30, 8, 30},
        {"without hero 101 the slot and field still change", {1002}, false, {{1, 2}}, 1002, 0, 0, "获得:攻击+20", 0,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerBuilder b;
        if (c.hero) b.hero(101);
        for (int32_t id : {1001, 1002, 2001, 2002, 2003, 2004, 3001})
            b.item(id, id == 1002 ? 0 : 3);  // an entry at 0 wears as well
        Player& p = b.player();
        // A text no case expects, so the empty notice of the group 0 case can't pass unless
        // ChuanDai returned it.
        std::string notice = "not called";
        for (int32_t id : c.wear)
            notice = WearItem::ChuanDai(p, entry(p, id));

        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(slots(p), c.slots);
        EXPECT_EQ(p.zhandou, c.zhandou);
        EXPECT_EQ(p.fangyu, c.fangyu);
        EXPECT_EQ(p.hp, c.hp);
        EXPECT_EQ(HeldCount(p, 1001), 3) << "wearing uses nothing up";
        std::shared_ptr<Hero> hero;
        if (c.hero) {
            // ASSERT leaves the test at once when the hero is not found, since the next lines
            // would read through a null pointer.
            ASSERT_TRUE(p.fightHeroMemory.Get(101, hero));
            EXPECT_EQ(hero->Attribute.Get(AttributeType::ATK_add), c.atk);
            EXPECT_EQ(hero->Attribute.Get(AttributeType::DEF_add), c.def);
            EXPECT_EQ(hero->Attribute.Get(AttributeType::HP_add), c.hpValue);
        } else {
            // Wearing must not create the missing hero as a side effect.
            EXPECT_FALSE(p.fightHeroMemory.Get(101, hero));
        }
    }
}

TEST_F(WearItemTest, AWornItemUsedUpKeepsItsEffectAndStaysWorn) {
    PlayerBuilder b;
    Player& p = b.hero(101).item(1002, 1).player();
    // The entry is passed straight in and not kept, because the next line removes it from the
    // player's memory.
    WearItem::ChuanDai(p, entry(p, 1002));
    p.cityItemEffectMemory.Remove(1002);  // as smelting takes the last one
    EXPECT_EQ(slots(p), (std::map<int32_t, int32_t>{{1, 2}}));
    EXPECT_EQ(p.zhandou, 1002);
    EXPECT_TRUE(WearItem::IsWorn(p, 1002));
}

TEST_F(WearItemTest, ABadGroupOrEffectRowThrowsBeforeAnythingChanges) {
    // Item 1009 fails on its second id, which is not a number. Item 1010 has two valid ids, but
    // the row of effect 20 has a bad value. Both begin with the good effect 1, so applying effects
    // while still reading the group would leave 1 in the slot instead of 2.
    item(1009, 1, "1,x");
    tables.effect(20, "1,eight");
    item(1010, 1, "1,20");
    for (int32_t id : {1009, 1010}) {
        SCOPED_TRACE(id);
        PlayerBuilder b;
        Player& p = b.hero(101).item(1002).item(id).player();
        // Wears a good item first, so there is a slot and a worn field that the failed wear could
        // spoil.
        WearItem::ChuanDai(p, entry(p, 1002));
        EXPECT_ANY_THROW(WearItem::ChuanDai(p, entry(p, id)));
        EXPECT_EQ(slots(p), (std::map<int32_t, int32_t>{{1, 2}}));
        EXPECT_EQ(p.zhandou, 1002);
    }
}

TEST_F(WearItemTest, WornItemIdByTypeAndOnTheCurrentPlayer) {
    PlayerBuilder b;
    Player& p = b.hero(101).item(3001).player();
    // This overload works on the current player. Since entry() throws the same exception type for
    // an item not held, the player must hold 3001 for this check to mean anything.
    EXPECT_THROW(WearItem::ChuanDai(entry(p, 3001)), std::logic_error);  // no current player
    b.makeCurrent();
    EXPECT_EQ(WearItem::ChuanDai(entry(p, 3001)), "获得:HP提升50%");
    // Distinct marker values show which field each type reads. Type 3 still returns the 3001 worn
    // above, and types 0 and 4, on either side of the valid range, give 0.
    p.zhandou = 7;
    p.fangyu = 8;
    const int32_t want[] = {0, 7, 8, 3001, 0};
    for (int32_t type = 0; type <= 4; ++type)
        EXPECT_EQ(WearItem::WornItemId(p, type), want[type]) << type;
}

}  // namespace
