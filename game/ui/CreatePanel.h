#pragma once
#include <any>
#include <string>
#include <vector>

#include "game/ui/BasePanel.h"

namespace tv::gui {
class Button;
class TextField;
struct EventContext;
}  // namespace tv::gui

// The opening story of a new game: typed one letter (code point) every 0.08 s
// onto what the text field already shows, and when the last letter is down the
// game starts by itself (SendGetPlayerInfo opens the camp). The skip button
// starts it at once. The typing timer never outlives the shown panel.
class CreatePanel : public BasePanel {
public:
    static constexpr const char* ClassName = "CreatePanel";
    static constexpr double TypeSeconds = 0.08;
    // The story, class-wide.
    static inline const std::string Text =
        "千年Sarvel之战，人间浩劫，成神之路终于崩断于最后那场大战，自此天下再无成神契机，直到你的到来，"
        "终于让那扇门再一次现世人间，你将引领无数Sarvel同道一同踏上成神之路。";
    // The story's letters, one code point each.
    static const std::vector<std::string>& Letters();

    void Init() override;
    // `para` is not read.
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    void Dispose() override;
    tv::gui::Component* CreateView() override;

    void OnOkClick(tv::gui::EventContext& context);
    void OnTextClick(const std::any& param);

    tv::gui::Button* btnOk = nullptr;
    tv::gui::TextField* tfText = nullptr;
    int idx = 0;
};
