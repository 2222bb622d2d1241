// A whole visit on the shipped tables and package, played as a player's taps
// would play it: a strong hero saved in the store enters city 1 from the camp,
// settles every cell of each level on the way (fights and events alike), walks
// through the exits to the last level and clears the city. The city list then
// offers city 2, and the cleared city and the opened levels are in the save
// the next start reads.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/core/InOptUtils.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/CityPanel.h"
#include "game/ui/EventListPanel.h"
#include "game/ui/MainPanel.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/screens_reset.h"
#include "support/shipped_game.h"

namespace {

class Playthrough : public ShippedGameTest {
protected:
    // The game starting as it does on a phone: the start request reads the
    // store and opens the camp; the tick saves every 20 seconds.
    MainPanel* start() {
        GameNetwork::RegisterTick();
        InOptUtils::SendStart();
        return PanelManager::Get<MainPanel>();
    }
    void restart() {
        ResetScreens();
        MsgListenerMgr::Reset();
        GameNetwork::Reset();  // the player in memory is gone; the store stays
    }
    void runSeconds(double seconds) {
        for (int i = 0, frames = int(seconds * 60 + 0.5); i < frames; ++i)
            tv::gui::Root::inst().advance(16667);
    }
    bool tap(tv::gui::Node* node) { return tv::gui::Root::inst().click(node); }

    CityPanel* cityList() { return PopupPanelManager::Get<CityPanel>(); }
    tv::gui::Component* cityRow(int index) { return cityList()->lsItems->getChildAt(index)->asComponent(); }
    CityFightPanel* board() { return PopupPanelManager::Get<CityFightPanel>(); }

    // Settles what the board shows of the current level: each monster is
    // fought, each event opened and its first option that does something
    // chosen. Returns false when a fight on the board was lost.
    bool settleLevel() {
        CityFightPanel* b = board();
        for (int k = 0; k < CityFightPanel::SlotCount && b->IsVisible; ++k) {
            tv::gui::Button* cell = b->mCom[k];
            if (!cell->visible()) continue;
            tap(cell);
            EventListPanel* event = PopupPanelManager::Get<EventListPanel>();
            if (event->IsVisible) {
                ++events;
                EXPECT_FALSE(cell->visible());
                tv::gui::List* options = event->lsSigns;
                int pick = -1;
                for (int i = 0; i < options->numChildren() && pick < 0; ++i) {
                    const auto* row = std::any_cast<const TolvaneEvent*>(options->getChildAt(i)->userData());
                    const std::string kind = CommonUtil::Split1(row->eventOpt)[0];
                    if (kind == "1" || kind == "2" || kind == "3") pick = i;
                }
                if (pick < 0) return false;
                tap(options->getChildAt(pick));
                EXPECT_FALSE(event->IsVisible);
            } else {
                ++fights;
                if (cell->visible()) return false;  // lost: the cell stays
            }
        }
        return true;
    }

    int fights = 0;
    int events = 0;
};

// The way from level 1 to the last level over the exits, as the map shows it.
std::vector<int32_t> wayToLastLevel(int32_t cityId) {
    const std::vector<const TolvaneCityLv*>* levels = nullptr;
    if (!TolvaneCityLvUtils::getCityLvList(cityId, levels)) return {};
    const auto last = static_cast<int32_t>(levels->size());
    std::map<int32_t, int32_t> from{{1, 0}};
    std::deque<int32_t> queue{1};
    while (!queue.empty()) {
        const int32_t at = queue.front();
        queue.pop_front();
        const TolvaneCityLv* row = nullptr;
        TolvaneCityLvUtils::getCityLv(cityId, at, row);
        for (const CityExit& exit : CityRun::Exits(*row)) {
            const int32_t to = std::stoi(exit.target);
            if (from.emplace(to, at).second) queue.push_back(to);
        }
    }
    std::vector<int32_t> way;
    if (!from.count(last)) return way;
    for (int32_t at = last; at != 0; at = from[at])
        way.insert(way.begin(), at);
    return way;
}

TEST_F(Playthrough, AStrongHeroClearsCityOneAndTheSaveKeepsIt) {
    // A player saved with the hero in play wearing three strong effects; the
    // game writes the seven keys together, so does this save.
    const std::pair<std::string_view, const char*> save[] = {
        {DBUtils::playerMemory, "1,0,,0,0,0,20,0,1,0,1,1,0,0,0,101,0,0,0,0"},
        {DBUtils::cityItemEffectMemory, "0"},
        {DBUtils::fightHeroMemory, "101,101"},
        {DBUtils::cityEffectMemory, "1,6|2,12|3,18"},
        {DBUtils::signMemory, "0"},
        {DBUtils::cityMemory, "0"},
        {DBUtils::fightcityMemory, "0"}};
    for (const auto& [key, value] : save)
        DBUtils::Save(key, value);
    MainPanel* camp = start();
    ASSERT_NE(GameNetwork::Player, nullptr);
    ASSERT_TRUE(camp->IsVisible);

    ASSERT_TRUE(tap(camp->btnCity));
    ASSERT_TRUE(cityList()->IsVisible);
    EXPECT_EQ(cityRow(0)->require<tv::gui::TextField>("n4")->text(), "篝火荒原(共71层)");
    EXPECT_EQ(cityRow(1)->require<tv::gui::TextField>("n5")->text(), "解锁条件:通关【篝火荒原】");
    EXPECT_FALSE(cityRow(1)->getChild("n7")->visible());
    ASSERT_TRUE(tap(cityRow(0)->require<tv::gui::Button>("n7")));
    ASSERT_TRUE(board()->IsVisible);
    EXPECT_EQ(board()->Message(), "欢迎来到篝火荒原!!!");

    const std::vector<int32_t> way = wayToLastLevel(1);
    ASSERT_GT(way.size(), 2u);
    ASSERT_EQ(way.back(), 71);
    for (size_t step = 0; step < way.size(); ++step) {
        ASSERT_EQ(board()->currNum, way[step]);
        ASSERT_TRUE(settleLevel()) << "level " << way[step] << ": " << board()->Message();
        if (step + 1 == way.size()) break;
        // the exit toward the next level on the way, now open
        const std::string next = std::to_string(way[step + 1]);
        tv::gui::Button* exit = nullptr;
        for (tv::gui::Button* b : {board()->btnUp, board()->btnDown, board()->btnLeft, board()->btnRight})
            if (b->visible() && std::any_cast<std::string>(b->userData()) == next) exit = b;
        ASSERT_NE(exit, nullptr) << "level " << way[step] << " has no exit to " << next;
        ASSERT_TRUE(tap(exit));
    }
    EXPECT_GT(fights, 0);
    EXPECT_GT(events, 0);

    // the last level's first settled cell cleared the city and closed the board
    const Player& player = *GameNetwork::Player;
    std::shared_ptr<City> cleared;
    EXPECT_TRUE(player.cityMemory.Get(1, cleared));
    EXPECT_EQ(player.cityMemory.Count(), 1);
    EXPECT_FALSE(board()->IsVisible);
    for (size_t step = 1; step < way.size(); ++step)
        EXPECT_TRUE(player.fightMapCityMemory.IsMap(1, way[step])) << way[step];
    const int64_t gold = player.baseInfo.Gold;
    EXPECT_GT(gold, 0);

    // the board opened the list in its place, and the list offers city 2
    ASSERT_TRUE(cityList()->IsVisible);
    EXPECT_FALSE(cityRow(1)->getChild("n8")->visible());
    EXPECT_TRUE(cityRow(1)->getChild("n7")->visible());
    EXPECT_TRUE(cityRow(2)->getChild("n8")->visible());  // city 3 waits for city 2

    // the next tick saves; a restart reads it back
    runSeconds(GameNetwork::TickSeconds);
    const std::vector<int32_t> opened = [&] {
        const std::vector<int32_t>* list = nullptr;
        player.fightMapCityMemory.GetList(1, list);
        return list ? *list : std::vector<int32_t>{};
    }();
    restart();
    camp = start();
    ASSERT_NE(GameNetwork::Player, nullptr);
    const Player& again = *GameNetwork::Player;
    EXPECT_TRUE(again.cityMemory.Get(1, cleared));
    const std::vector<int32_t>* reloaded = nullptr;
    ASSERT_TRUE(again.fightMapCityMemory.GetList(1, reloaded));
    EXPECT_EQ(*reloaded, opened);
    EXPECT_GE(again.baseInfo.Gold, gold);  // idle resources may have come in, nothing was lost
    ASSERT_TRUE(tap(camp->btnCity));
    EXPECT_TRUE(cityRow(1)->getChild("n9")->visible());
    ASSERT_TRUE(tap(cityRow(1)->require<tv::gui::Button>("n7")));
    EXPECT_TRUE(board()->IsVisible);
    EXPECT_EQ(board()->tolvaneCity->id, 2);
    EXPECT_EQ(board()->currNum, 1);
}

}  // namespace
