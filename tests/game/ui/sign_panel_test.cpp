// The sign-in popup on the shipped package, with a sign table of the test's
// own: what it binds, the fifteen cards and their texts, the stamps of signed
// days, a tap on a card signing it or showing the refusal, and the ways it
// closes. The rule's own cases are in the camp's tests.
#include <gtest/gtest.h>

#include <string>

#include "game/state/MsgListenerMgr.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/SignPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/dates.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"
#include "support/test_tables.h"

namespace {

// Each test starts on a fixed date with a known sign table and a player who has signed nothing.
// The helpers look the popup up again on every call instead of keeping a pointer, so they can be
// used only once a test has opened it, through the camp's button or the popup manager.
class SignPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreensOverShippedPackage();
        tv::engine::fixDate("2026/12/23");
        // Day n pays 100 × n, so day 2 pays 200 and a wrong card or amount shows up in the totals.
        // Day 4 is the one day that pays nothing.
        for (int32_t day = 1; day <= 15; ++day)
            tables.sign(day, day == 4 ? "0" : std::to_string(100 * day));
        tables.hero(101, 10, 5, 20);
        player = &PlayerBuilder("p1", 0, "守火人").hero(101).makeCurrent();
        player->baseInfo.heroId = 101;
        // signId is the next day to sign, and a signTime of "0" matches no date, so the first
        // sign-in is not refused as a second one today.
        player->baseInfo.signId = 1;
        player->baseInfo.signTime = "0";
    }
    void TearDown() override {
        ResetScreens();
        MsgListenerMgr::Reset();
        // Drops the fixed date, which would otherwise carry over into later tests.
        tv::engine::fixDate(std::nullopt);
    }
    // Cards count from 0 and days from 1: card 3 is day 4.
    tv::gui::Component* card(int i) { return panel()->lsSigns->getChildAt(i)->asComponent(); }
    std::string cardText(int i, const char* child) {
        return card(i)->require<tv::gui::TextField>(child)->text();
    }
    bool stamped(int i) { return card(i)->getChild("n15")->visible(); }
    SignPanel* panel() { return PopupPanelManager::Get<SignPanel>(); }
    // True means the tap landed, not that a day was signed; a refused tap returns true as well.
    bool tapCard(int i) { return tv::gui::Root::inst().clickItem(panel()->lsSigns, i); }

    TestTables tables;
    Player* player = nullptr;
};

TEST_F(SignPanelTest, TheCampsButtonOpensFifteenCardsWithTheirDaysAndFirewood) {
    PanelManager::Open<MainPanel>({});
    ASSERT_TRUE(tv::gui::Root::inst().click(PanelManager::Get<MainPanel>()->btnsign));
    SignPanel* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsVisible);
    EXPECT_EQ(p->frame, p->view->getChild("frame"));
    EXPECT_EQ(p->lsSigns, p->frame->getChild("n6"));
    EXPECT_EQ(p->btnClose, p->frame->getChild("n8"));
    ASSERT_EQ(p->lsSigns->numChildren(), 15);

    const char* numerals[] = {"一", "二", "三",   "四",   "五",   "六",   "七",  "八",
                              "九", "十", "十一", "十二", "十三", "十四", "十五"};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(card(i)->asButton(), nullptr);
        // The cast needs exactly int32_t; a day stored as another integer type would throw here.
        EXPECT_EQ(std::any_cast<int32_t>(card(i)->userData()), i + 1);
        EXPECT_EQ(cardText(i, "n1"), std::string("签到第") + numerals[i] + "天");
        EXPECT_FALSE(stamped(i));
        if (i == 3) continue;
        EXPECT_EQ(cardText(i, "n2"), "柴火");
        // The trailing space belongs to the expected text: card 0 reads "100 ".
        EXPECT_EQ(cardText(i, "n3"), std::to_string(100 * (i + 1)) + " ");
    }
    // a day that pays nothing keeps the card's own texts
    EXPECT_EQ(cardText(3, "n2"), "柴火");
    // No trailing space here, which tells the card's own "0" from a filled-in amount.
    EXPECT_EQ(cardText(3, "n3"), "0");
}

TEST_F(SignPanelTest, SignedDaysAreStampedOnEveryOpening) {
    PlayerBuilder(GameNetwork::Player).sign(1, "2026/12/21").sign(2, "2026/12/22");
    player->baseInfo.signId = 3;
    PopupPanelManager::Open<SignPanel>({});
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(stamped(i), i < 2) << i;
    // Day 3 is recorded while the popup is closed, so its stamp can only come from the next
    // opening.
    panel()->Close();
    PlayerBuilder(GameNetwork::Player).sign(3, "2026/12/23");
    PopupPanelManager::Open<SignPanel>({});
    EXPECT_EQ(panel()->lsSigns->numChildren(), 15) << "the cards are made once";
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(stamped(i), i < 3) << i;
}

TEST_F(SignPanelTest, ATapSignsTheNextDayOrShowsWhyNot) {
    player->baseInfo.Gold = 50;
    PopupPanelManager::Open<SignPanel>({});
    ASSERT_TRUE(tapCard(0));
    EXPECT_TRUE(stamped(0));
    // 50 held plus day 1's 100.
    EXPECT_EQ(player->baseInfo.Gold, 150);
    EXPECT_EQ(player->baseInfo.signId, 2);
    EXPECT_EQ(NewestNoticeText(), "<none>") << "a sign-in shows only its stamp";

    struct Case {
        int card;
        const char* notice;
    };
    // All three taps come on the date already signed, with day 2 next. Card 2 is told about the
    // order and card 0 that it is signed, so both of those rules win over the one-a-day refusal
    // that card 1 gets.
    for (Case c :
         {Case{1, "今天已经签到了，请明天继续"}, Case{2, "请签到<<第二天>>"}, Case{0, "已经签过了"}}) {
        ASSERT_TRUE(tapCard(c.card));
        EXPECT_EQ(NewestNoticeText(), c.notice) << c.card;
        EXPECT_FALSE(stamped(1));
        EXPECT_FALSE(stamped(2));
    }
    EXPECT_EQ(player->baseInfo.Gold, 150);

    // Only the date changes, and the card just refused now signs: 150 + 200 = 350.
    tv::engine::fixDate("2026/12/24");
    ASSERT_TRUE(tapCard(1));
    EXPECT_TRUE(stamped(1));
    EXPECT_EQ(player->baseInfo.Gold, 350);
    EXPECT_EQ(player->baseInfo.signTime, "2026/12/24");
}

TEST_F(SignPanelTest, ClosesByItsButtonOrATapOutsideButNotByATapOnACard) {
    PopupPanelManager::Open<SignPanel>({});
    // Card 5 is day 6, out of turn while day 1 is next, so this tap lands on a card without
    // signing it.
    ASSERT_TRUE(tapCard(5));
    EXPECT_TRUE(panel()->IsVisible) << "a card is inside the window";
    ASSERT_TRUE(tv::gui::Root::inst().click(panel()->btnClose));
    EXPECT_FALSE(panel()->IsVisible);

    PopupPanelManager::Open<SignPanel>({});
    tv::gui::Root::inst().touchDown(0, 8, 8);  // the dimmed backdrop above the window
    tv::gui::Root::inst().touchUp(0, 8, 8);
    EXPECT_FALSE(panel()->IsVisible);
}

TEST_F(SignPanelTest, CardsWithoutADayAreHiddenAndSignNothing) {
    // The days must go before the popup opens, since the opening decides which cards show.
    for (int32_t day = 11; day <= 15; ++day)
        TolvaneSignUtils::Dict.erase(day);
    PopupPanelManager::Open<SignPanel>({});
    // Cards 10 to 14 stay in the list as hidden children, so indexing them still works.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(card(i)->visible(), i < 10) << i;
}

}  // namespace
