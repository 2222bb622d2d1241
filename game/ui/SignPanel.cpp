/*
 * Fills a fixed set of day cards from the sign-in table and turns a tap on one into a sign-in.
 * Init builds the cards once; each Show runs SetInfo, which matches cards to records by position
 * and keeps the record's id as the card's user data. OnSignInfo reads that id back, asks
 * SignRules, and on success updates just the tapped card.
 */
#include "game/ui/SignPanel.h"

#include <string>

#include "game/camp/SignRules.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/RisingText.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/sound.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"
#include "platform/engine/dates.h"
#include "platform/engine/sound.h"

namespace {

// Init makes this many cards whatever the table holds, and SetInfo hides the surplus: with 12
// records, the cards at indexes 12 to 14 stay hidden.
constexpr int kDayItems = 15;

}  // namespace

tv::gui::Component* SignPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_sign_1");
}

void SignPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    lsSigns = frame->require<tv::gui::List>("n6");
    lsSigns->onClickItem({this, &SignPanel::OnSignInfo});
    for (int i = 0; i < kDayItems; ++i)
        lsSigns->addChild(lsSigns->getFromPool(DayItemUrl));
    btnClose = frame->require<tv::gui::Button>("n8");
    btnClose->onClick({this, &SignPanel::OnCloseClick});
}

void SignPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    SetInfo();
}

void SignPanel::Close() {
    BasePopupPanel::Close();
}

void SignPanel::SetInfo() {
    const std::vector<const TolvaneSign*> records = TolvaneSignUtils::getList();
    const ::Player* player = GameNetwork::Player.get();
    // Without a player the day falls back to 0 and isSigned below is false, so the cards can still
    // be filled.
    const int32_t today = player ? SignRules::TodaysDay(*player, tv::engine::todayShortDate()) : 0;
    for (int i = 0; i < lsSigns->numChildren(); ++i) {
        auto* item = lsSigns->getChildAt(i)->asComponent();
        // A card without a record has no day to sign: it is kept out of
        // sight rather than left showing the design's placeholder.
        if (i >= static_cast<int>(records.size())) {
            // Hiding alone would leave the id of an earlier fill; with an empty any, OnSignInfo
            // finds no day and returns.
            item->setUserData(std::any());
            item->setVisible(false);
            continue;
        }
        const TolvaneSign& record = *records[static_cast<size_t>(i)];
        item->setVisible(true);
        item->setUserData(record.id);
        item->require<tv::gui::TextField>("n1")->setText(SignRules::DayTitle(record.id));
        if (record.item != "0") {
            item->require<tv::gui::TextField>("n2")->setText("柴火");
            item->require<tv::gui::TextField>("n3")->setText(record.item + " ");
        }
        const bool isSigned = player && SignRules::IsSigned(*player, record.id);
        if (isSigned) item->require<tv::gui::Node>("n15")->setVisible(true);
        showDayMarks(item, record.id == today, isSigned);
    }
}

void SignPanel::showDayMarks(tv::gui::Component* item, bool today, bool isSigned) {
    item->require<tv::gui::Node>("today")->setVisible(today);
    item->require<tv::gui::Node>("todaytag")->setVisible(today);
    // With day 5 as today, a signed day 4 gets "done", while day 5 keeps its glow and tag whether
    // signed or not.
    item->require<tv::gui::Node>("done")->setVisible(isSigned && !today);
}

void SignPanel::OnSignInfo(tv::gui::EventContext&) {
    if (lsSigns->selectedIndex() == -1) return;
    tv::gui::Node* item = lsSigns->selectedItem();
    // The pointer form of any_cast gives null instead of throwing, and it matches int32_t exactly,
    // with no conversion from other integer types.
    const auto* day = std::any_cast<int32_t>(&item->userData());
    if (!day) return;
    const SignInResult result = SignRules::SignIn(*day);
    if (!result.signedIn) {
        TextPanelMgr::Show(result.notice);
        return;
    }
    tv::gui::Component* card = item->asComponent();
    card->require<tv::gui::Node>("n15")->setVisible(true);
    // An accepted sign-in is marked as today without asking TodaysDay again, so the card glows and
    // is not dimmed.
    showDayMarks(card, true, true);
    tv::engine::sound::play(tv::engine::sound::Effect::SignIn);
    // No notice on a sign-in: what it paid rises from the stamp instead.
    if (result.granted > 0) {
        const tv::gui::Node* stamp = card->require<tv::gui::Node>("n15");
        // The stamp's top centre, taken through root coordinates into the frame's, where the text
        // is placed. A stamp 80 wide starts from local (40, 0).
        const tv::gui::Point at = frame->rootToLocal(stamp->localToRoot({stamp->width() / 2, 0}));
        RisingText::rise(frame, "+" + std::to_string(result.granted) + " 柴火", at.x, at.y, RisingText::kFirewood);
    }
}

void SignPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}
