#pragma once
#include <any>
#include <cstdint>
#include <vector>

#include "game/ui/BaseFlyPanel.h"

namespace tv::gui {
class TextField;
class Transition;
}  // namespace tv::gui

// One floating notice: the component "panel_flytext", its text "n1" and its
// animation "t0". Shown centred at defY; when t0 ends it leaves the screen
// and goes back to TextPanelMgr's pool.
class FlyTextPanel : public BaseFlyPanel {
public:
    tv::gui::TextField* tfText = nullptr;
    tv::gui::Transition* t0 = nullptr;
    float defY = 0;

    void Init() override;
    // para[0] is the text (std::string or const char*); absent shows empty.
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;
    void OnPlayComplete();

    // Moves on every Show, so the newest notice on screen can be found.
    uint64_t showSerial() const { return showSerial_; }

private:
    uint64_t showSerial_ = 0;
};
