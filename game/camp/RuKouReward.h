#pragma once
#include <cstdint>
#include <string>

class Player;

// The daily side-bar entrance reward: 100 firewood once per calendar day, in
// two presses of one button. The first press records in the store that the
// player was sent to the host platform's side bar ("SideBar" = "1") and closes
// the popup; the second, on a later opening, pays. Days are compared as short
// date texts ("2026/12/23"), exactly as stored in BaseInfo.rukouTime, so a
// different text is a different day.
//
// "SideBar" is written through at once; the firewood and rukouTime travel with
// the player's own save. This class only decides and records: where the side
// bar is and how to get there belongs to the host platform, not to it.
class RuKouReward {
public:
    static constexpr int64_t RewardGold = 100;
    static constexpr const char* GoCaption = "前往侧边栏";
    static constexpr const char* CollectCaption = "领取奖励";
    static constexpr const char* CollectedNotice = "领取成功";
    static constexpr const char* RefusedNotice = "今天已经领取奖励了，请明天继续";

    // What a press did, and what the popup shows for it.
    struct Press {
        enum class Outcome { SentToSideBar, Collected, Refused };
        Outcome outcome = Outcome::Refused;
        std::string notice;  // empty when there is nothing to say
        bool close = false;  // the popup closes (the player leaves for the side bar)
    };

    // An opening of the popup: on a day whose reward was collected the flag goes
    // back to "0"; returns the button's caption.
    static std::string Open(const Player& player, const std::string& today);
    static std::string Open(const Player& player);  // today's date

    // A press of the button.
    static Press OnPress(Player& player, const std::string& today);
    static Press OnPress(Player& player);  // today's date

    // Whether the store says the player was sent to the side bar.
    static bool Sent();
};
