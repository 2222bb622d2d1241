/*
 * Supplies fixed display texts: map names looked up by number and hints drawn at random, with the
 * stressed words wrapped in colour tags by GetColor.
 */
#include "game/adventure/FightInfoUtils.h"

#include "game/data/CommonUtil.h"

// Leaves the text itself unchanged, so "柴火" becomes "[color=#33cc00]柴火[/color]".
std::string FightInfoUtils::GetColor(std::string_view data) {
    std::string text = colorStart;
    text += data;
    text += colorEnd;
    return text;
}

std::string FightInfoUtils::getMapInfo(int32_t mapId) {
    static constexpr const char* names[] = {"篝火营地",   "地火之门",     "幻境入口",     "血月祭祀之地",
                                            "昏暗的走廊", "流浪者宿营地", "密闭的储物间", "废弃的房屋",
                                            "无人的书店", "街边杂货铺"};
    // The position in the array is the map number, so a name inserted before the end renames every
    // map after it. The upper bound follows the array's size by itself.
    if (mapId < 0 || mapId >= static_cast<int32_t>(std::size(names))) {
        return {};
    }
    return names[mapId];
}

std::string FightInfoUtils::GetNewInfo() {
    switch (CommonUtil::random(1, 5)) {
        case 1:
            return Newinfo1();
        case 2:
            return Newinfo2();
        case 3:
            return Newinfo3();
        default:
            return Newinfo4();  // 4, the only value left in [1, 5)
    }
}

std::string FightInfoUtils::Newinfo1() {
    return GetColor("储物背包") + "存放玩家所有的物品";
}

std::string FightInfoUtils::Newinfo2() {
    return "看" + GetColor("广告") + "可以快速获得跟多的<<" + GetColor("柴火") + ">>";
}

std::string FightInfoUtils::Newinfo3() {
    return "生存大揭秘:使用" + GetColor("柴火") + "可以在" + GetColor("熔炼火锅") + "中烹饪各种道具";
}

std::string FightInfoUtils::Newinfo4() {
    return "进入" + GetColor("开始冒险") + "体验探秘的游戏乐趣。";
}
