#pragma once
#include <any>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class TextField;
}  // namespace tv::gui

// The statistics page, opened from the settings: what the player has done
// (PlayStats) and where they last stood, read afresh on every Show. It only
// shows; a tap beside the window or its close button closes it.
class StatsPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "StatsPanel";

    void Init() override;
    // `para` is not read.
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void SetInfo();
    void OnCloseClick(tv::gui::EventContext& context);

    tv::gui::TextField* lastT = nullptr;
    tv::gui::Button* btnClose = nullptr;
};
