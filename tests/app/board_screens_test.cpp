// The adventure board and an event list as a player sees them, drawn headless
// on the shipped tables and package with the longest texts the tables can
// produce: the longest city and map names in the title, the longest monster
// name with its rank suffix in a cell, the longest lost-fight line in the
// message area, and the event with the longest description and options. The
// pictures go to $TOLVANE_SCREENSHOT_DIR (or a temporary folder) to be looked
// at; the test checks they were drawn at the design size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include "game/adventure/FightInfoUtils.h"
#include "game/adventure/FightRewards.h"
#include "game/adventure/LevelGeneration.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/CityFight.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/EventListPanel.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/root.h"
#include "platform/sdl/sdl_host.h"
#include "support/screen_shots.h"
#include "support/screens_reset.h"

namespace fs = std::filesystem;

namespace {

size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The lost-fight line exactly as the board writes it.
std::string lostLine(const Monster& m) {
    const std::string& name = m.tolvaneMonster->name;
    return fmt::format("被【{0}】打败，您可以在{3}熔炼装备，战胜{1}可以随机获得{2}", name, name,
                       FightRewards::TeShuResult(m), FightInfoUtils::GetColor("熔炼火锅"));
}

using BoardScreens = ShippedScreenShots;

TEST_F(BoardScreens, BoardAndEventListWithTheLongestRealTexts) {
    // The longest lost-fight line over every monster every level can field,
    // and the longest monster name.
    std::string longestLost;
    const TolvaneCityLv* lostLevel = nullptr;
    int32_t lostMonster = 0, longestNamed = 0;
    size_t nameLength = 0;
    const TolvaneCity* longestCity = nullptr;
    for (const TolvaneCity* city : TolvaneCityUtils::getList()) {
        if (!longestCity || codePoints(city->name) > codePoints(longestCity->name)) longestCity = city;
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        if (!TolvaneCityLvUtils::getCityLvList(city->id, levels)) continue;
        for (const TolvaneCityLv* lv : *levels) {
            for (const std::string* group : {&lv->monster_group, &lv->elite_group, &lv->boss_group}) {
                for (const std::string& id : CommonUtil::Split2(*group)) {
                    if (id.empty() || id == "0") continue;
                    Monster m(std::stoi(id), Monster::Boss, lv);
                    const std::string line = lostLine(m);
                    if (codePoints(line) > codePoints(longestLost)) {
                        longestLost = line;
                        lostLevel = lv;
                        lostMonster = m.id;
                    }
                    if (codePoints(m.tolvaneMonster->name) > nameLength) {
                        nameLength = codePoints(m.tolvaneMonster->name);
                        longestNamed = m.id;
                    }
                }
            }
        }
    }
    ASSERT_NE(lostLevel, nullptr);
    ASSERT_NE(longestCity, nullptr);
    const TolvaneEventlist* longestEvent = nullptr;
    for (const TolvaneEventlist* e : TolvaneEventlistUtils::Getlist())
        if (!longestEvent || codePoints(e->info) > codePoints(longestEvent->info)) longestEvent = e;
    ASSERT_NE(longestEvent, nullptr);

    // Eight cells on level 1 of the longest-named city, on the map with the
    // longest name: the longest event first, the longest-named monster as a
    // boss, then the lost fight's monster of every rank.
    LevelGeneration::CreateCity(*player, longestCity->id);
    const TolvaneCityLv* one = nullptr;
    ASSERT_TRUE(TolvaneCityLvUtils::getCityLv(longestCity->id, 1, one));
    CityFightMemory::CellList cells{std::make_shared<CityFight>(1, CityFight::EventCell, nullptr, longestEvent),
                                    std::make_shared<CityFight>(
                                        1, CityFight::MonsterCell, std::make_shared<Monster>(longestNamed, 3, lostLevel), nullptr)};
    for (int i = 0; cells.size() < 8; ++i)
        cells.push_back(std::make_shared<CityFight>(
            1, CityFight::MonsterCell, std::make_shared<Monster>(lostMonster, i % 3 + 1, lostLevel), nullptr));
    player->cityFightMemory.Add(1, cells);

    const std::vector<const TolvaneCityLv*>* levels = nullptr;
    TolvaneCityLvUtils::getCityLvList(longestCity->id, levels);
    auto* board = PopupPanelManager::Open<CityFightPanel>({longestCity, static_cast<int32_t>(levels->size())});
    board->hero->Attribute.Update(AttributeType::ATK_add, 123456.5);
    board->hero->Attribute.Update(AttributeType::DEF_add, 98765.25);
    board->hero->Attribute.Update(AttributeType::HP_add, 1234567.75);
    board->mapNum = 3;  // 血月祭祀之地, the longest map name
    MsgListenerMgr::FireMsg(MsgType::FIGHT_GOLD_ZUANSHI, {});
    // A hero too weak to win taps the lost fight's monster: the message line
    // and the notice a player reads after it.
    board->hero->Attribute.Update(AttributeType::ATK_add, 0);
    board->hero->Attribute.Update(AttributeType::DEF_add, 0);
    board->hero->Attribute.Update(AttributeType::HP_add, 1);
    ASSERT_TRUE(tv::gui::Root::inst().click(board->mCom[2]));
    EXPECT_EQ(board->Message(), longestLost);
    const fs::path dir = ScreenshotDir("tolvane_board_screens");
    draw(dir / "board_lost_fight.png", 0.5);

    MsgListenerMgr::FireMsg(MsgType::MESSAGE_SYSTEM_FIGHT, {});
    board->SetInfo();
    draw(dir / "board_picked_up.png");

    ASSERT_TRUE(tv::gui::Root::inst().click(board->mCom[0]));
    auto* list = PopupPanelManager::Get<EventListPanel>();
    ASSERT_TRUE(list->IsVisible);
    draw(dir / "event_list.png");

    // The event whose option label is the longest.
    const TolvaneEventlist* longestOption = nullptr;
    size_t optionLength = 0;
    for (const TolvaneEventlist* e : TolvaneEventlistUtils::Getlist()) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(e->id, options)) continue;
        for (const TolvaneEvent* o : *options) {
            if (codePoints(o->info) > optionLength) {
                optionLength = codePoints(o->info);
                longestOption = e;
            }
        }
    }
    ASSERT_NE(longestOption, nullptr);
    PopupPanelManager::Open<EventListPanel>({longestCity, 1, longestOption, board->hero});
    draw(dir / "event_list_longest_option.png");
    std::cout << "screenshots in " << dir << "\n";
}

}  // namespace
