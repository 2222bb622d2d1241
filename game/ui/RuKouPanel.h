#pragma once
#include <any>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
}

// The side-bar entrance reward popup. One button does both presses (going to
// the side bar, then collecting); its caption is decided when the popup opens
// and stays until the next opening, so a second press after collecting reads
// "领取奖励" and is refused with a notice. A tap outside the window leaves it
// open: only the close button and the first press close it. The rule
// (RuKouReward) decides; this panel shows.
class RuKouPanel : public BasePopupPanel {
public:
    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    tv::gui::Component* CreateView() override;

    void OnRuKou(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);

    tv::gui::Button* btnRuKou = nullptr;  // "n8", caption "n4"
    tv::gui::Button* btnClose = nullptr;  // "n19"
};
