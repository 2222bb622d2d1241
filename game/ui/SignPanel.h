#pragma once
#include <any>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class List;
}  // namespace tv::gui

// The daily sign-in: fifteen day cards, each with its title, its firewood and,
// once signed, a stamp. Tapping a card asks the sign-in rule; a refusal shows
// its notice, a sign-in stamps the card and shows nothing else. The cards are
// made once and filled again on every Show. Today's day (SignRules::TodaysDay)
// glows with a 今天 tag, earlier signed days are dimmed under their stamp, and
// what a sign-in paid rises from its stamp. It fires and hears nothing on the
// bus, and a tap outside the window closes it.
class SignPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "SignPanel";
    // The day card, "item_sign_day" of the package.
    static constexpr const char* DayItemUrl = "ui://f2iijc3n9al9781";

    void Init() override;
    // `para` is not read.
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    tv::gui::Component* CreateView() override;

    void SetInfo();
    void OnSignInfo(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);

    tv::gui::List* lsSigns = nullptr;
    tv::gui::Button* btnClose = nullptr;

private:
    // Today's glow and tag, and the dimming of a day signed before today.
    static void showDayMarks(tv::gui::Component* item, bool today, bool isSigned);
};
