#pragma once
// The adventure board on the shipped package with small tables of the test's
// own: city 1 with the levels a test adds, hero 101 (attack 10, defence 5, hit
// points 20 unless a test says otherwise) as the current player's hero, and the
// cells of each level laid out by hand so a test knows what every slot holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/player/CityFight.h"
#include "game/player/Monster.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/EventListPanel.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreensOverShippedPackage();
        tv::engine::seedRandom(7);
        city = &tables.city(1);
        heroRow = &tables.hero(101, 10, 5, 20);
        player = &PlayerBuilder("p1", 0, "守火人").hero(101).makeCurrent();
        player->baseInfo.heroId = 101;
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        GameNetwork::Player.reset();
    }

    // A level of city 1 whose monsters keep their table values.
    TolvaneCityLv& level(int32_t num, std::string eventCount, int32_t mapNum, std::string mapBtn = "0") {
        TolvaneCityLv& row = tables.cityLevel(1, num, std::move(mapBtn));
        row.eventCount = std::move(eventCount);
        row.mapNum = mapNum;
        row.atk = row.def = row.hp = "1,0";
        return row;
    }
    std::shared_ptr<CityFight> monsterCell(int32_t id, int32_t rank, const TolvaneCityLv& at) {
        return std::make_shared<CityFight>(at.num, CityFight::MonsterCell, std::make_shared<Monster>(id, rank, &at),
                                           nullptr);
    }
    std::shared_ptr<CityFight> eventCell(const TolvaneEventlist& row, const TolvaneCityLv& at) {
        return std::make_shared<CityFight>(at.num, CityFight::EventCell, nullptr, &row);
    }
    void cells(int32_t num, CityFightMemory::CellList list) { player->cityFightMemory.Add(num, std::move(list)); }

    CityFightPanel* open(int32_t levels) {
        board = PopupPanelManager::Open<CityFightPanel>({city, levels});
        return board;
    }
    tv::gui::Button* slot(int k) { return board->mCom.at(k - 1); }
    std::string slotText(int k, const char* child) {
        return slot(k)->require<tv::gui::TextField>(child)->text();
    }
    bool tap(tv::gui::Node* node) { return tv::gui::Root::inst().click(node); }
    // A finger put down and lifted at a design-space point.
    void tapAt(float x, float y) {
        tv::gui::Root::inst().touchDown(0, x, y);
        tv::gui::Root::inst().touchUp(0, x, y);
    }
    std::string text(tv::gui::TextField* field) { return field->text(); }

    TestTables tables;
    const TolvaneCity* city = nullptr;
    const TolvaneHero* heroRow = nullptr;
    Player* player = nullptr;
    CityFightPanel* board = nullptr;
};
