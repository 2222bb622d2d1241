#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Monster;
class Player;
struct TolvaneItem;

// One thing a won fight paid, for showing where it came from.
struct FightDrop {
    const TolvaneItem* item = nullptr;  // null: firewood
    int32_t count = 0;
};

// A won fight's payout: the message text and what it paid, in the text's order
// (firewood, the item, the special item; an unknown item pays and lists nothing).
struct FightPay {
    std::string text;
    std::vector<FightDrop> drops;
};

// What a fight pays, over a player and the monster's level row. The board
// writes the returned texts into its message line; nothing here touches a
// screen.
class FightRewards {
public:
    // Pays `player` for a won fight: the level's firewood, one item drawn from
    // output_item and one special item drawn from output_item_tt, and describes
    // them: "柴火:【10】道具:【木棍+1】特殊道具:【...】". An item id the item table
    // lacks pays nothing but keeps its label. A malformed entry is a data error.
    static std::string FightResult(Player& player, const Monster& monster);
    // The same payout, with what it paid beside the text.
    static FightPay Pay(Player& player, const Monster& monster);
    // Pays the current player; throws std::logic_error when there is none.
    static std::string FightResult(const Monster& monster);
    // Describes, without paying, every item the level can drop:
    // "道具:【A+1】【B+2】特殊道具:...". Firewood is not mentioned.
    static std::string TeShuResult(const Monster& monster);
};
