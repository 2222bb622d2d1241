// The daily entrance reward on a real store: the three states of a day (not
// sent, sent, collected) over two dates, and the flag written through at once.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <string>

#include "game/ads/GGUtils.h"
#include "game/camp/RuKouReward.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "platform/engine/prefs_store.h"

namespace {

constexpr const char* Day1 = "2026/12/23";
constexpr const char* Day2 = "2026/12/24";
using Outcome = RuKouReward::Press::Outcome;

class RuKouRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        player.baseInfo.rukouTime = "0";  // as a new player starts
        player.baseInfo.Gold = 5;
    }
    static std::optional<std::string> stored() { return tv::engine::prefs().get(GGUtils::SideBarKEY); }
    Player player{"1", 0, ""};
};

// One opening then one press, from a stored state, on a given day.
TEST_F(RuKouRewardTest, OpeningAndPressFromEveryStateOfTwoDays) {
    struct Case {
        const char* what;
        const char* rukouTime;
        const char* sideBar;  // null: never written
        const char* today;
        const char* caption;
        Outcome outcome;
        const char* notice;
        bool close;
        int64_t gold;
        const char* rukouTimeAfter;
        const char* sideBarAfter;
    };
    const Case cases[] = {
        {"new player: sent to the side bar", "0", nullptr, Day1, "前往侧边栏", Outcome::SentToSideBar, "",
         true, 5, "0", "1"},
        {"sent: collects", "0", "1", Day1, "领取奖励", Outcome::Collected, "领取成功", false, 105, Day1, "0"},
        {"collected today: refused", Day1, "0", Day1, "前往侧边栏", Outcome::Refused,
         "今天已经领取奖励了，请明天继续", false, 5, Day1, "0"},
        {"collected today with the flag left at 1: the opening resets it", Day1, "1", Day1, "前往侧边栏",
         Outcome::Refused, "今天已经领取奖励了，请明天继续", false, 5, Day1, "0"},
        {"collected yesterday: a new day starts not sent", Day1, "0", Day2, "前往侧边栏",
         Outcome::SentToSideBar, "", true, 5, Day1, "1"},
        {"sent yesterday, never collected: today collects", Day1, "1", Day2, "领取奖励", Outcome::Collected,
         "领取成功", false, 105, Day2, "0"},
        // the dates are texts: another spelling of the same day is another day
        {"a stored date in another form", "2026/12/023", "1", Day1, "领取奖励", Outcome::Collected,
         "领取成功", false, 105, Day1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::engine::prefs().deleteAll();
        if (c.sideBar) DBUtils::Save(GGUtils::SideBarKEY, c.sideBar);
        player.baseInfo.rukouTime = c.rukouTime;
        player.baseInfo.Gold = 5;

        EXPECT_EQ(RuKouReward::Open(player, c.today), c.caption);
        const RuKouReward::Press press = RuKouReward::OnPress(player, c.today);
        EXPECT_EQ(press.outcome, c.outcome);
        EXPECT_EQ(press.notice, c.notice);
        EXPECT_EQ(press.close, c.close);
        EXPECT_EQ(player.baseInfo.Gold, c.gold);
        EXPECT_EQ(player.baseInfo.rukouTime, c.rukouTimeAfter);
        EXPECT_EQ(stored(), c.sideBarAfter);
    }
}

// The whole road over two days: one reward a day, however often the button is
// pressed or the popup opened.
TEST_F(RuKouRewardTest, OneRewardPerDayOverTwoDays) {
    for (const char* day : {Day1, Day2}) {
        SCOPED_TRACE(day);
        const int64_t before = player.baseInfo.Gold;
        EXPECT_EQ(RuKouReward::Open(player, day), RuKouReward::GoCaption);
        EXPECT_EQ(RuKouReward::OnPress(player, day).outcome, Outcome::SentToSideBar);
        EXPECT_EQ(RuKouReward::Open(player, day), RuKouReward::CollectCaption);
        EXPECT_EQ(RuKouReward::OnPress(player, day).outcome, Outcome::Collected);
        // pressed again in the same opening, and after reopening
        EXPECT_EQ(RuKouReward::OnPress(player, day).outcome, Outcome::Refused);
        EXPECT_EQ(RuKouReward::Open(player, day), RuKouReward::GoCaption);
        EXPECT_EQ(RuKouReward::OnPress(player, day).outcome, Outcome::Refused);
        EXPECT_EQ(player.baseInfo.Gold, before + RuKouReward::RewardGold);
        EXPECT_EQ(player.baseInfo.rukouTime, day);
    }
}

// The flag does not wait for the player's periodic save: another connection
// to the same file sees it as soon as the press returns.
TEST_F(RuKouRewardTest, TheFlagIsOnDiskWhenThePressReturns) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rukou-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(file);
    tv::engine::setPrefs(tv::engine::PrefsStore::openFile(file));
    RuKouReward::OnPress(player, Day1);
    EXPECT_EQ(tv::engine::PrefsStore::openFile(file)->get(GGUtils::SideBarKEY), "1");
    RuKouReward::OnPress(player, Day1);
    EXPECT_EQ(tv::engine::PrefsStore::openFile(file)->get(GGUtils::SideBarKEY), "0");
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    std::filesystem::remove(file);
}

}  // namespace
