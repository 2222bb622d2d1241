/*
 * Fills the ending popup from PayoffTexts and records that the player has seen it. Show relies on
 * the fields Init has bound: it draws the texts on each opening, then sets and stores the mark
 * only while endingSeen is still false.
 */
#include "game/ui/EndingPanel.h"

#include "game/camp/PayoffTexts.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* EndingPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_ending");
}

void EndingPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    storyT = frame->require<tv::gui::TextField>("story");
    todoT = frame->require<tv::gui::TextField>("todo");
    btnClose = frame->require<tv::gui::Button>("n8");
    btnClose->onClick({this, &EndingPanel::OnCloseClick});
}

namespace {

// The break goes in front of a line once text holds something, so none trails: lines "a" and "b"
// with the prefix "· " give "· a", a break, "· b". No lines give an empty string.
std::string joined(const std::vector<std::string>& lines, const std::string& prefix) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + prefix + line;
    return text;
}

}  // namespace

void EndingPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    storyT->setText(joined(PayoffTexts::EndingStory(), ""));
    ::Player* player = GameNetwork::Player.get();
    todoT->setText(player ? joined(PayoffTexts::EndingTodo(*player), "· ") : std::string());
    if (!player || player->stats.endingSeen) return;
    // Set before the store, so a failed write still leaves the mark in memory and a later Show
    // stops at the check above.
    player->stats.endingSeen = true;
    try {
        PlayStats::Store(player->stats);
    } catch (const tv::engine::StoreError& error) {
        // The next save tries again; the ending has been seen all the same.
        tv::engine::logf("the ending's mark was not stored yet: {}", error.what());
    }
}

void EndingPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}
