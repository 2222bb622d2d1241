// What the board adds around a fight, beside the rules: the playback of the
// rule's record, the drops rising from their cell, the shortfall of a loss, the
// win mark on each card, the level's place and the visit's last fight. None of
// it may change a result, and once it has ended the board costs what it did.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "game/adventure/Combat.h"
#include "game/ui/FightPlayback.h"
#include "platform/engine/settings.h"
#include "platform/gui/timers.h"
#include "support/player_builder.h"

namespace {

constexpr int64_t kFrame = 16'667;

// Nothing scheduled and nothing moving: the board at rest.
bool atRest() {
    return !tv::gui::Root::inst().nextWakeMicros() && !tv::gui::Root::inst().animating();
}

TEST(PlaybackStrikes, AlwaysRealStrikesInOrderEndingOnTheRulesEnd) {
    const double fights[][4] = {{10, 25, 8, 21}, {10, 25, 8, 0}, {3, 77, 5, 60}, {1, 1000, 1, 500}, {1, 1e15, 1, 5e14}};
    for (const auto& f : fights) {
        const FightReport r = Combat::Settle(f[0], f[1], f[2], f[3]);
        const std::vector<FightStrike>& all = r.record.strikes;
        const std::vector<FightStrike> shown = PlaybackStrikes(r.record);
        ASSERT_FALSE(shown.empty());
        EXPECT_LE(shown.size(), 14u);
        EXPECT_EQ(shown.size(), std::min<size_t>(all.size(), 14));
        // A subsequence of the record, whole exchanges, the first and the last kept.
        size_t at = 0;
        for (const FightStrike& s : shown) {
            while (at < all.size() && !(all[at].heroPool == s.heroPool && all[at].monsterPool == s.monsterPool &&
                                        all[at].striker == s.striker))
                ++at;
            ASSERT_LT(at, all.size()) << "a shown strike the record does not hold";
            ++at;
        }
        EXPECT_EQ(shown.front().striker, FightSide::Hero);
        EXPECT_EQ(shown.back().heroPool, r.heroPool);
        EXPECT_EQ(shown.back().monsterPool, r.monsterPool);
    }
}

class PlaybackTest : public BoardTest {
protected:
    // Hero pool 25 against a monster with attack 2 and pool 45: won in five
    // exchanges, the hero's pool ending at 15. Level 1 of 2, so nothing clears.
    void SetUp() override {
        BoardTest::SetUp();
        tables.monster(201, 2, 0, 45);
        tables.monster(202, 30, 2, 100);  // pool 102: the hero falls in the first exchange
        drop = &tables.item(5);
        lv = &level(1, "3,0,0,0", 0, "mright,2");
        lv->output_gold = "12";
        lv->output_item = "5,1";
        level(2, "1,0,0,0", 1);
        cells(1, {monsterCell(201, 1, *lv), monsterCell(202, 1, *lv), monsterCell(201, 1, *lv)});
        player->baseInfo.Gold = 0;
        open(2);
    }
    tv::gui::Component* overlay() { return board->frame->require<tv::gui::Component>("fight"); }
    std::string overlayText(const char* child) { return overlay()->require<tv::gui::TextField>(child)->text(); }
    // A finger on the middle of the map picture.
    void tapTheMap() {
        const tv::gui::Point p = overlay()->localToRoot({300, 560});
        tapAt(p.x, p.y);
    }
    // Frames until the playback ends; the seconds it took.
    double playToTheEnd() {
        int frames = 0;
        while (board->playback.Playing() && frames < 600) {
            tv::gui::Root::inst().advance(kFrame);
            ++frames;
        }
        return frames * kFrame / 1e6;
    }
    void frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            tv::gui::Root::inst().advance(kFrame);
    }
    std::vector<std::string> risen() { return board->risers.Active(); }

    const TolvaneItem* drop = nullptr;
    TolvaneCityLv* lv = nullptr;
};

TEST_F(PlaybackTest, TheFightIsSettledPaidAndCountedBeforeItPlaysAndThePlaybackChangesNothing) {
    ASSERT_TRUE(atRest());
    ASSERT_TRUE(tap(slot(1)));
    // All of the rule's work is done at the tap.
    const std::string message = board->Message();
    EXPECT_EQ(message, "战胜了【怪物201】掉落:柴火:【12】道具:【" + drop->name + "+1】");
    EXPECT_EQ(player->baseInfo.Gold, 12);
    EXPECT_EQ(HeldCount(*player, 5), 1);
    EXPECT_EQ(board->currNumOK, 1);
    EXPECT_FALSE(slot(1)->visible());
    ASSERT_TRUE(board->lastFight);
    const FightReport report = board->lastFight->report;
    EXPECT_EQ(report.outcome, FightOutcome::HeroWon);

    ASSERT_TRUE(board->playback.Playing());
    EXPECT_TRUE(overlay()->visible());
    EXPECT_EQ(overlayText("hpool"), "25/25");
    EXPECT_EQ(overlayText("mpool"), "45/45");
    int lastStep = -1;
    int count = 0;
    while (board->playback.Playing()) {
        tv::gui::Root::inst().advance(kFrame);
        ++count;
        ASSERT_LT(count, 600);
        EXPECT_GE(board->playback.ShownStep(), lastStep) << "the strikes only go forward";
        lastStep = board->playback.ShownStep();
        EXPECT_EQ(board->Message(), message);
        EXPECT_EQ(player->baseInfo.Gold, 12);
        EXPECT_EQ(HeldCount(*player, 5), 1);
        EXPECT_EQ(board->currNumOK, 1);
    }
    const double seconds = count * kFrame / 1e6;
    EXPECT_GE(seconds, 1.5);
    EXPECT_LE(seconds, 3.0);
    // The end it showed is the rule's.
    EXPECT_EQ(overlayText("hpool"), "15/25");
    EXPECT_EQ(overlayText("mpool"), "0/45");
    EXPECT_EQ(overlayText("result"), "胜利！");
    EXPECT_EQ(overlayText("detail"), "共5回合");
    EXPECT_EQ(board->playback.Steps().size(), report.record.strikes.size());
    EXPECT_FALSE(overlay()->visible());

    // Then what it paid rises from its cell, and fades.
    EXPECT_EQ(risen(), (std::vector<std::string>{"+12 柴火", "+1 " + drop->name}));
    auto* first = board->frame->require<tv::gui::TextField>("rise0");
    const tv::gui::Point cellMiddle = board->frame->rootToLocal(slot(1)->localToRoot({58, 86}));
    EXPECT_NEAR(first->x() + first->width() / 2, cellMiddle.x, 1);
    EXPECT_NEAR(first->y() + first->height(), cellMiddle.y, RisingLabels::RisePixels + 1);
    frames(RisingLabels::RiseSeconds + 0.1);
    EXPECT_TRUE(risen().empty());
    EXPECT_FALSE(first->visible());
    EXPECT_TRUE(atRest()) << "no timer or transition left once it has all gone";
}

TEST_F(PlaybackTest, ATapSkipsToTheSameEndAndASecondOneClosesIt) {
    struct Case {
        const char* what;
        std::optional<double> tapAfter;  // seconds; none: left to play
    };
    const Case cases[] = {{"at once", 0.0}, {"half-way", 0.5}, {"not at all", std::nullopt}};
    std::vector<std::vector<std::string>> ends;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh monster each time: a beaten one comes back with no hit points.
        cells(1, {monsterCell(201, 1, *lv), monsterCell(202, 1, *lv), monsterCell(201, 1, *lv)});
        board->SetInfo();
        ASSERT_TRUE(tap(slot(1)));
        ASSERT_TRUE(board->playback.Playing());
        if (c.tapAfter) {
            frames(*c.tapAfter);
            tapTheMap();
            EXPECT_TRUE(board->playback.Playing()) << "the end is shown first";
            EXPECT_EQ(board->playback.ShownStep(), static_cast<int>(board->playback.Steps().size()));
            EXPECT_TRUE(overlay()->require<tv::gui::Node>("result")->visible());
        } else {
            playToTheEnd();
        }
        ends.push_back({overlayText("hpool"), overlayText("mpool"), overlayText("result"), overlayText("detail")});
        if (c.tapAfter) {
            tapTheMap();
            EXPECT_FALSE(board->playback.Playing());
            EXPECT_FALSE(overlay()->visible());
            EXPECT_EQ(board->currNumOK, static_cast<int>(ends.size()) % 3) << "a tap on it fights nothing";
        }
    }
    EXPECT_EQ(ends[0], ends[2]);
    EXPECT_EQ(ends[1], ends[2]);
}

TEST_F(PlaybackTest, WithThePlaybackSettingOffTheEndIsThereAtOnce) {
    tv::engine::settings::setFlag(tv::engine::settings::kFightPlayback, false);
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_FALSE(board->playback.Playing());
    EXPECT_FALSE(overlay()->visible());
    EXPECT_EQ(risen(), (std::vector<std::string>{"+12 柴火", "+1 " + drop->name}));
    EXPECT_EQ(player->baseInfo.Gold, 12);
}

TEST_F(PlaybackTest, ALossSaysHowFarItFellShortBesideTheMessageLine) {
    ASSERT_TRUE(tap(slot(2)));
    // 102 less one strike of 10 leaves 92: ten more strikes to go below 0.
    EXPECT_EQ(board->marginT->text(), "还差10击");
    EXPECT_EQ(board->Message().rfind("被【怪物202】打败", 0), 0u) << "the message line keeps its text";
    playToTheEnd();
    EXPECT_EQ(overlayText("result"), "败北");
    EXPECT_EQ(overlayText("detail"), "还差10击");
    EXPECT_EQ(overlayText("hpool"), "0/25");
    EXPECT_EQ(overlayText("mpool"), "92/102");
    EXPECT_TRUE(risen().empty()) << "a loss pays nothing, so nothing rises";
    // A won fight clears it; so does building a level.
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_EQ(board->marginT->text(), "");
    ASSERT_TRUE(tap(slot(2)));
    board->SetInfo();
    EXPECT_EQ(board->marginT->text(), "");
    EXPECT_FALSE(board->playback.Playing()) << "a rebuilt level ends the playback";
}

TEST_F(PlaybackTest, EachMonsterCardMarksWhetherTheHeroWouldWin) {
    auto mark = [&](int k, const char* which) { return slot(k)->require<tv::gui::Node>(std::string("mark/") + which)->visible(); };
    EXPECT_TRUE(mark(1, "win"));
    EXPECT_FALSE(mark(1, "lose"));
    EXPECT_FALSE(mark(2, "win"));
    EXPECT_TRUE(mark(2, "lose"));
    // The mark is the fight's own result: fight the card it marked as lost.
    for (int k : {1, 2}) {
        auto data = std::any_cast<std::vector<std::any>>(slot(k)->userData());
        auto monster = std::any_cast<std::shared_ptr<Monster>>(data.at(0));
        EXPECT_EQ(Combat::Foresee(*board->hero, *monster), mark(k, "win"));
    }
    // Stronger gear (the inventory's close fires FIGHT_GOLD_ZUANSHI) turns it.
    board->hero->Attribute.Update(AttributeType::ATK_add, 200);
    MsgListenerMgr::FireMsg(MsgType::FIGHT_GOLD_ZUANSHI, {});
    EXPECT_TRUE(mark(2, "win"));
    EXPECT_FALSE(mark(2, "lose"));
    ASSERT_TRUE(tap(slot(2)));
    EXPECT_FALSE(slot(2)->visible()) << "and the fight it foresaw is won";
}

TEST_F(PlaybackTest, ThePlaceLabelNamesTheLevelAndItsNumberBesideTheTitle) {
    lv->name = "营地外围·第1层";
    board->SetInfo();
    EXPECT_EQ(board->placeT->text(), "营地外围·第1层　第1/2层");
    EXPECT_EQ(text(board->titleT), "城市1(篝火营地)") << "the title keeps its text";
    player->fightMapCityMemory.Add(1, 2);
    ASSERT_TRUE(tap(board->btnRight));
    EXPECT_EQ(board->currNum, 2);
    EXPECT_EQ(board->placeT->text(), "第2/2层") << "a level without a name still says where it is";
}

TEST_F(PlaybackTest, TheFightThatClearsTheCityIsKeptForTheSummaryAndLeavesNothingRunning) {
    board->Close();
    open(1);  // level 1 is now the last
    ASSERT_TRUE(tap(slot(1)));
    EXPECT_FALSE(board->IsVisible) << "the board closes at once, as before";
    EXPECT_FALSE(board->playback.Playing());
    EXPECT_TRUE(risen().empty());
    EXPECT_TRUE(atRest());
    ASSERT_TRUE(board->lastFight);
    const LastFight& last = *board->lastFight;
    EXPECT_TRUE(last.cityCleared);
    EXPECT_TRUE(last.won);
    EXPECT_EQ(last.monsterName, "怪物201");
    EXPECT_EQ(last.report.outcome, FightOutcome::HeroWon);
    EXPECT_EQ(last.report.record.strikes.back().heroPool, 15);
    ASSERT_EQ(last.pay.drops.size(), 2u);
    EXPECT_EQ(last.pay.drops[0].item, nullptr);
    EXPECT_EQ(last.pay.drops[0].count, 12);
    EXPECT_EQ(last.pay.drops[1].item, drop);
    EXPECT_EQ(last.pay.drops[1].count, 1);
    EXPECT_EQ(last.pay.text, "柴火:【12】道具:【" + drop->name + "+1】");
    // A new visit starts without one.
    open(2);
    EXPECT_FALSE(board->lastFight);
}

}  // namespace
