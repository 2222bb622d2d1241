#pragma once
#include <any>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class TextField;
}  // namespace tv::gui

// Over the camp right after a start that paid time away: how long the player
// was gone and what the fire gathered meanwhile (TimeAway::SummaryText). It
// decides nothing: the grant was made before it opened. Any tap closes it.
class WelcomeBackPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "WelcomeBackPanel";

    void Init() override;
    // para = [std::string]: the summary.
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void OnTap(tv::gui::EventContext& context);

    tv::gui::TextField* summaryT = nullptr;
    tv::gui::Button* btnOk = nullptr;
};
