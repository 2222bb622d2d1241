#pragma once
#include <cstdint>

// The game's named constants. Only a few drive behaviour (signCount, zs, the
// equipment kinds weapon/shield/ring and gold_shop); the rest are kept under
// their names because other code and the tables refer to them. Currencies are
// 64-bit like every firewood amount.
class ConfigUtil {
public:
    static constexpr int FIGHT_MEMBER_COUNT = 9;
    static constexpr int signCount = 15;  // length of the sign-in cycle
    static constexpr int freerecruitIntervalTime = 180;
    static constexpr int resultTime = 20;
    static constexpr int fightTime = 10;
    static constexpr int64_t gold = 0;
    static constexpr int64_t zhuanShi = 0;
    static constexpr int64_t baoZhu = 0;
    static constexpr int64_t baoShi = 0;
    static constexpr int zs = 101;  // the hero put in play at every start
    static constexpr int zsdata = 4;
    static constexpr int chdata = 2;
    static constexpr int fsdata = 5;
    static constexpr int fsdatafight = 3;
    static constexpr int dlydata = 10;
    static constexpr int wlfsdata = 2;
    static constexpr int weapon = 1;  // item type and slot; stored in Player::zhandou
    static constexpr int shield = 2;  // stored in Player::fangyu
    static constexpr int ring = 3;    // stored in Player::hp
    static constexpr int talentCount = 6;
    static constexpr int fightType1 = 1;
    static constexpr int fightType1_1 = 1;
    static constexpr int fightType1_2 = 2;
    static constexpr int fightType1_3 = 3;
    static constexpr int fightType2 = 2;
    static constexpr int64_t gold_shop = 1000;  // firewood for a rewarded video at "ShopGG"
};
