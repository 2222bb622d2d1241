#pragma once
#include <any>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class TextField;
}  // namespace tv::gui

// The ending after the last city's clear: a few lines by the fire and what
// there is still to do. Shown once in a player's game: opening it marks
// PlayStats::endingSeen and writes the statistics at once, so a quit right
// after it never brings it back. Its button or a tap beside it closes it.
class EndingPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "EndingPanel";

    void Init() override;
    // `para` is not read.
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void OnCloseClick(tv::gui::EventContext& context);

    tv::gui::TextField* storyT = nullptr;
    tv::gui::TextField* todoT = nullptr;
    tv::gui::Button* btnClose = nullptr;
};
