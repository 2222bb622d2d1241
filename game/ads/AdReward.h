#pragma once
#include <string>

class Player;

// The rewarded video's pay-out, over a player it is given: a result text
// "code,adPoint" (further fields ignored) grants ConfigUtil::gold_shop firewood
// and announces HUOGUO_GOLD only when the code is not "2" and the ad point is
// exactly the hotpot's ("ShopGG"). Anything else, a text without an ad point
// included, changes nothing. The grant lives in memory; the next save writes it.
class AdReward {
public:
    // True when the firewood was granted.
    static bool Receive(Player& player, const std::string& data);

    // A video watched to the end: the ad point that asked last waits under
    // "GGKEY" (never cleared, so a video finished long after the press still
    // pays). Nothing happens when it is absent or "0"; otherwise the result
    // "1,<key>" goes to Receive. True when the firewood was granted.
    static bool VideoCompleted(Player& player);
};
