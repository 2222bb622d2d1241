/*
 * Runs the start request and the idle resource grant against a handful of table rows with the real
 * panels, then checks the player, the panels and the messages that result. A start either creates
 * a player, when nothing is stored, or loads the stored rows; both paths leave the player in
 * GameNetwork::Player, which the grant then adds to. Listeners for three message types append to
 * one static log, so a test can read back what was sent and in which order.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <vector>

#include "game/core/InOptUtils.h"
#include "game/core/OutOptUtils.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

namespace {

// Counts the firings of the messages the requests send, in order.
struct Fired {
    // Static because the listeners are built from plain function addresses and carry no object. It
    // therefore outlives each test, and SetUp has to empty it.
    static inline std::vector<std::pair<MsgType, MsgListenerMgr::Payload>> log;
    static void onPackShow(const MsgListenerMgr::Payload& p) { log.emplace_back(MsgType::PACK_SHOW, p); }
    static void onFight(const MsgListenerMgr::Payload& p) {
        log.emplace_back(MsgType::MESSAGE_SYSTEM_FIGHT, p);
    }
    static void onDataPb(const MsgListenerMgr::Payload& p) { log.emplace_back(MsgType::DATAPB, p); }
};

class Requests : public ::testing::Test {
protected:
    // The resets come before the listeners are added, so a test starts with these three and an
    // empty log.
    void SetUp() override {
        ResetScreens();
        tv::gui::Package::setUiRoot(TV_SOURCE_DIR "/resources/ui");
        MsgListenerMgr::Reset();
        Fired::log.clear();
        MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW,
                                       MsgListenerMgr::MsgListener::Of<&Fired::onPackShow>());
        MsgListenerMgr::AddMsgListener(MsgType::MESSAGE_SYSTEM_FIGHT,
                                       MsgListenerMgr::MsgListener::Of<&Fired::onFight>());
        MsgListenerMgr::AddMsgListener(MsgType::DATAPB, MsgListenerMgr::MsgListener::Of<&Fired::onDataPb>());
        // The ids are deliberately out of numeric order: 101, 102, 7 can be told apart from a list
        // sorted by id.
        tables.hero(101, 10, 5, 20);
        tables.hero(102, 3, 3, 3);
        tables.hero(7, 1, 1, 1);
        tables.item(12, 1);
        tables.item(31);
        tables.effect(7, "1,5");
        // A created player takes this as its id. A loaded one keeps the id in its own row, 9 in
        // the loading test.
        GameNetwork::ClientGuId = "1";
    }
    void TearDown() override {
        MsgListenerMgr::Reset();
        ResetScreens();
    }
    // Dereferences the current player, so call it only once a player exists.
    int32_t held(int32_t itemId) { return HeldCount(*GameNetwork::Player, itemId); }

    TestTables tables;
};

TEST_F(Requests, FirstStartCreatesANewPlayerWithItsStartingValues) {
    InOptUtils::SendStart();
    ASSERT_NE(GameNetwork::Player, nullptr);
    const Player& p = *GameNetwork::Player;
    EXPECT_EQ(GameNetwork::pid, "1");
    EXPECT_EQ(p.Id, "1");
    EXPECT_EQ(p.Name, "");
    EXPECT_EQ(p.type, 0);
    const BaseInfo& b = p.baseInfo;
    EXPECT_EQ(b.Gold, 0);
    EXPECT_EQ(b.ZuanShi, 0);
    EXPECT_EQ(b.BaoZhu, 0);
    EXPECT_EQ(b.BaoShi, 0);
    EXPECT_EQ(b.ZhaoMuNeedCount, 20);
    EXPECT_EQ(b.ZhaoMuRemainTime, 0);
    EXPECT_EQ(b.signId, 1);
    EXPECT_EQ(b.signTime, "0");
    EXPECT_EQ(b.rukouTime, "0");
    EXPECT_EQ(b.heroId, 101);
    EXPECT_EQ(b.guide, 1);
    EXPECT_EQ(p.taskId, 1);
    EXPECT_EQ(p.taskStatus, 0);
    EXPECT_EQ(p.zhandou + p.fangyu + p.hp, 0);
    EXPECT_TRUE(p.cityItemEffectMemory.GetAll().empty());
    std::vector<int32_t> heroes;
    for (const auto& hero : p.fightHeroMemory.GetAll())
        heroes.push_back(hero->id);
    EXPECT_EQ(heroes, (std::vector<int32_t>{101, 102, 7}));  // one per hero row, in table order
    std::shared_ptr<Hero> inPlay;
    ASSERT_TRUE(p.fightHeroMemory.Get(101, inPlay));
    EXPECT_EQ(inPlay->Attribute.Get(AttributeType::ATK_add), 10);

    // The camp opened, and the opening story now covers it until it ends.
    EXPECT_NE(PanelManager::Find("MainPanel"), nullptr);
    EXPECT_EQ(PanelManager::currShowPanel, PanelManager::Find("CreatePanel"));
    // A single message without arguments: creating the player neither grants resources nor sends
    // the grant's two messages.
    ASSERT_EQ(Fired::log.size(), 1u);
    EXPECT_EQ(Fired::log[0].first, MsgType::DATAPB);
    EXPECT_TRUE(Fired::log[0].second.empty());
    EXPECT_FALSE(DBUtils::HasKey(DBUtils::playerMemory));  // first written by the first tick
}

TEST_F(Requests, ALoadedPlayerPlaysHero101WithItsEffects) {
    // Fills every key first, so that the rows saved next replace the placeholder and are not
    // overwritten by it.
    for (std::string_view key : DBUtils::PlayerKeys)
        DBUtils::Save(key, "0");
    // The sixteenth field stores hero 205, which has no row in these tables; the test expects 101
    // after the load, so the stored choice does not survive it.
    DBUtils::Save(DBUtils::playerMemory, "9,0,,0,350,0,20,0,3,0,1,1,0,0,0,205,0,12,0,0");
    DBUtils::Save(DBUtils::fightHeroMemory, "101,101|102,102");
    // Refers to effect 7, whose row carries 5: hero 101 goes from its table value of 10 to the 15
    // checked below.
    DBUtils::Save(DBUtils::cityEffectMemory, "1,7");
    InOptUtils::SendStart();
    const Player& p = *GameNetwork::Player;
    EXPECT_EQ(GameNetwork::pid, "9");
    EXPECT_EQ(p.baseInfo.heroId, 101);
    EXPECT_EQ(p.baseInfo.Gold, 350);
    std::shared_ptr<Hero> inPlay;
    ASSERT_TRUE(p.fightHeroMemory.Get(101, inPlay));
    EXPECT_EQ(inPlay->Attribute.Get(AttributeType::ATK_add), 15);  // recomputed with the loaded effect
    EXPECT_NE(dynamic_cast<MainPanel*>(PanelManager::currShowPanel), nullptr);
    EXPECT_EQ(Fired::log.size(), 1u);
}

TEST_F(Requests, IdleResourcesAddToHeldCountsOrStartAtTheRowsAmount) {
    tables.resource(1, "12,2");
    tables.resource(2, "999,1");  // not an item: skipped
    tables.resource(3, "31,4");
    // Creates the player directly, without the start request, and then drops what that logged, so
    // the log indexes below count from the first grant.
    OutOptUtils::HandleCreatePlayer("1", 0, "");
    Fired::log.clear();
    // Item 12 starts at 3 and gains 2 a grant: 5, then 7. Item 31 is not held, so it starts at 4
    // and then reaches 8.
    PlayerBuilder(GameNetwork::Player).item(12, 3);

    OutOptUtils::HandleResoureCreanted();
    EXPECT_EQ(held(12), 5);
    EXPECT_EQ(held(31), 4);
    EXPECT_EQ(GameNetwork::Player->cityItemEffectMemory.GetAll().size(), 2u);  // nothing for 999
    OutOptUtils::HandleResoureCreanted();
    EXPECT_EQ(held(12), 7);
    EXPECT_EQ(held(31), 8);

    // Two grants with two messages each, the pack message ahead of the fight one.
    ASSERT_EQ(Fired::log.size(), 4u);
    EXPECT_EQ(Fired::log[0].first, MsgType::PACK_SHOW);
    ASSERT_EQ(Fired::log[0].second.size(), 1u);
    // any_cast needs the exact type: a payload holding another integer type would throw here, not
    // convert.
    EXPECT_EQ(std::any_cast<int>(Fired::log[0].second[0]), 4);
    EXPECT_EQ(Fired::log[1].first, MsgType::MESSAGE_SYSTEM_FIGHT);
    EXPECT_TRUE(Fired::log[1].second.empty());
}

TEST_F(Requests, WithoutAPlayerTheGrantDoesNothing) {
    // With a valid row to grant, the missing player is the one reason left for nothing to happen.
    tables.resource(1, "12,2");
    OutOptUtils::HandleResoureCreanted();
    EXPECT_EQ(GameNetwork::Player, nullptr);
    EXPECT_TRUE(Fired::log.empty());
}

}  // namespace
