/*
 * Fills named rows of a window with the player's statistics. PayoffTexts::StatsRows supplies pairs
 * of row name and text: Init uses the names to look the rows up early, and SetInfo writes the
 * texts on each Show.
 */
#include "game/ui/StatsPanel.h"

#include "game/camp/PayoffTexts.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/clock.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* StatsPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_stats");
}

void StatsPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    lastT = frame->require<tv::gui::TextField>("last");
    btnClose = frame->require<tv::gui::Button>("n8");
    btnClose->onClick({this, &StatsPanel::OnCloseClick});
    // Every row the page fills must be there now, not on the first Show.
    const ::Player empty("", 0, "");
    // Only the names matter here, so a blank player will do, provided StatsRows names the same
    // rows for it as for a real one.
    for (const auto& [name, value] : PayoffTexts::StatsRows(empty))
        frame->require<tv::gui::Component>(name)->require<tv::gui::TextField>("value");
}

void StatsPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    SetInfo();
}

void StatsPanel::SetInfo() {
    ::Player* player = GameNetwork::Player.get();
    // With no player the texts stay as they were.
    if (!player) return;
    // The time played up to this moment, not up to the last save.
    player->stats.Mark(tv::engine::clock().nowMicros());
    for (const auto& [name, value] : PayoffTexts::StatsRows(*player))
        frame->require<tv::gui::Component>(name)->require<tv::gui::TextField>("value")->setText(value);
    const std::string last = PayoffTexts::LastPlayedAnywhere(*player);
    // An empty text means there is no place to name, so the line says that no city has been
    // entered yet.
    lastT->setText(last.empty() ? "还没有进过城市" : last);
}

void StatsPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}
