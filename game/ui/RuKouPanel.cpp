#include "game/ui/RuKouPanel.h"

#include <string>

#include "game/camp/RuKouReward.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/RisingText.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/log.h"
#include "platform/engine/sound.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* RuKouPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_rukou_1");
}

void RuKouPanel::Init() {
    // The player is expected to leave for the side bar and come back; a stray
    // tap beside the window must not lose the popup.
    showStatus = false;
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    btnRuKou = frame->require<tv::gui::Button>("n8");
    btnRuKou->onClick({this, &RuKouPanel::OnRuKou});
    btnClose = frame->require<tv::gui::Button>("n19");
    btnClose->onClick({this, &RuKouPanel::OnCloseClick});
}

void RuKouPanel::Show(const std::vector<std::any>& para) {
    BasePanel::Show(para);
    // Without a player (a start-up that failed) the caption keeps its last text.
    if (!GameNetwork::Player) return;
    btnRuKou->require<tv::gui::TextField>("n4")->setText(RuKouReward::Open(*GameNetwork::Player));
}

void RuKouPanel::Close() {
    BasePopupPanel::Close();
}

void RuKouPanel::OnRuKou(tv::gui::EventContext&) {
    if (!GameNetwork::Player) return;
    const int64_t firewood = GameNetwork::Player->baseInfo.Gold;
    const RuKouReward::Press press = RuKouReward::OnPress(*GameNetwork::Player);
    const int64_t paid = GameNetwork::Player->baseInfo.Gold - firewood;
    if (paid > 0) {
        tv::engine::sound::play(tv::engine::sound::Effect::Firewood);
        // The reward rises from the button that collected it.
        RisingText::rise(frame, "+" + std::to_string(paid) + " 柴火", btnRuKou->x() + btnRuKou->width() / 2,
                         btnRuKou->y(), RisingText::kFirewood);
    }
    if (press.outcome == RuKouReward::Press::Outcome::SentToSideBar)
        tv::engine::logf("RuKouPanel: the player is sent to the side bar");
    if (!press.notice.empty()) TextPanelMgr::Show(press.notice);
    if (press.close) Close();
}

void RuKouPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}
