#pragma once
#include <any>
#include <string>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class TextField;
}

// The beginner's guide: a popup that types the text of the player's guide step
// letter by letter. Closing it (its own Close or a tap outside the window)
// moves the guide on one step and types the next text; the popup leaves the
// screen only when the new step has no text. The start flow does not open it:
// its steps speak of features this game does not have yet.
class GuidePanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "GuidePanel";
    static constexpr double kTypeSeconds = 0.08;

    // The text being typed, shared by every guide popup.
    static inline std::string Text;

    void Init() override;
    // `para` is not read.
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    tv::gui::Component* CreateView() override;

    void nextPanel();
    void OnTextClick(const std::any& param);

    tv::gui::TextField* tfText = nullptr;
    int idx = 0;  // code points of Text typed so far

private:
    std::vector<std::string> letters_;  // Text cut into code points
};
