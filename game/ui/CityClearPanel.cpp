#include "game/ui/CityClearPanel.h"

#include <fmt/format.h>

#include <stdexcept>

#include "game/camp/PayoffTexts.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/EndingPanel.h"
#include "game/ui/FightPlayback.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* CityClearPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_city_clear");
}

void CityClearPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    cityT = frame->require<tv::gui::TextField>("city");
    lastLabelT = frame->require<tv::gui::TextField>("lastlabel");
    lastT = frame->require<tv::gui::TextField>("last");
    tookT = frame->require<tv::gui::TextField>("took");
    nextT = frame->require<tv::gui::TextField>("next");
    // A tap on the window closes it too: the summary has nothing to press.
    frame->onClick({this, &CityClearPanel::OnFrameClick});
}

void CityClearPanel::Show(const std::vector<std::any>& para) {
    const auto* clear = para.empty() ? nullptr : std::any_cast<CityClear>(&para[0]);
    if (clear == nullptr) throw std::invalid_argument("CityClearPanel: para[0] must be the CityClear");
    BasePopupPanel::Show(para);
    clear_ = *clear;
    cityT->setText(clear->city ? clear->city->name : std::string());
    const std::string last = LastFightText();
    // A clear made by an event's find or departure has no fight to name.
    lastLabelT->setText(last.rfind("战胜了", 0) == 0 || last.rfind("被", 0) == 0 ? "最后一战" : "最后一步");
    lastT->setText(last);
    tookT->setText(PayoffTexts::Took(clear->took));
    const ::Player* player = GameNetwork::Player.get();
    nextT->setText(player ? PayoffTexts::NextCity(*player, *clear) : std::string());
}

void CityClearPanel::Close() {
    const bool wasShown = clear_.has_value();
    const bool ending = wasShown && clear_->lastCity;
    clear_.reset();
    BasePopupPanel::Close();
    if (!ending) return;
    if (::Player* player = GameNetwork::Player.get(); player && !player->stats.endingSeen)
        PopupPanelManager::Open<EndingPanel>({});
}

void CityClearPanel::OnFrameClick(tv::gui::EventContext&) {
    Close();
}

std::string CityClearPanel::LastFightText() {
    auto* board = dynamic_cast<CityFightPanel*>(PopupPanelManager::Find(CityFightPanel::ClassName));
    if (!board) return std::string();
    // The fight that cleared the city, from the visit's own record of it: the
    // board closed at once, so its playback's end is told here. A clear made
    // by an event has no such fight, and the board's message line says what
    // happened instead.
    if (const auto& fight = board->lastFight; fight && fight->cityCleared && fight->won) {
        return fmt::format("战胜了【{}】，{}\n掉落:{}", fight->monsterName,
                           PlaybackVerdict(fight->report, true), fight->pay.text);
    }
    return board->Message();
}
