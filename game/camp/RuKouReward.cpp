/*
 * Steps a two-press daily reward through two values, the stored flag and the player's rukouTime.
 * Open picks the caption from them and OnPress moves them on; the overloads without a date supply
 * today's.
 */
#include "game/camp/RuKouReward.h"

#include "game/ads/GGUtils.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "platform/engine/dates.h"

bool RuKouReward::Sent() {
    // Only "0" means not sent: the flag is a text in the store, and any other
    // value counts as the first press having happened.
    return DBUtils::Get(GGUtils::SideBarKEY) != "0";
}

std::string RuKouReward::Open(const Player& player, const std::string& today) {
    if (player.baseInfo.rukouTime == today) DBUtils::Save(GGUtils::SideBarKEY, "0");
    return Sent() ? CollectCaption : GoCaption;
}

std::string RuKouReward::Open(const Player& player) {
    return Open(player, tv::engine::todayShortDate());
}

RuKouReward::Press RuKouReward::OnPress(Player& player, const std::string& today) {
    Press press;
    const bool collectedToday = player.baseInfo.rukouTime == today;
    // Tested before the flag, so on a collected day a press neither sends nor pays, whatever the
    // store holds.
    if (collectedToday) {
        press.outcome = Press::Outcome::Refused;
        press.notice = RefusedNotice;
        return press;
    }
    if (!Sent()) {
        DBUtils::Save(GGUtils::SideBarKEY, "1");
        press.outcome = Press::Outcome::SentToSideBar;
        press.close = true;
        return press;
    }
    player.baseInfo.Gold += RewardGold;
    player.stats.CountEarned(RewardGold);
    player.baseInfo.rukouTime = today;
    // Clearing the flag makes the next day start with the sending press again.
    DBUtils::Save(GGUtils::SideBarKEY, "0");
    press.outcome = Press::Outcome::Collected;
    press.notice = CollectedNotice;
    return press;
}

RuKouReward::Press RuKouReward::OnPress(Player& player) {
    return OnPress(player, tv::engine::todayShortDate());
}
