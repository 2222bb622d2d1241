#pragma once
#include <any>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class TextField;
}  // namespace tv::gui

// Where a material comes from (材料来源): its name and the lines of
// MaterialSources, opened from a hotpot chip or a row of the inventory's
// materials. It only shows; its close button and a tap outside close it.
class MaterialSourcePanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "MaterialSourcePanel";

    void Init() override;
    // para = [int32_t item id].
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void OnCloseClick(tv::gui::EventContext& context);

    tv::gui::TextField* nameT = nullptr;   // "n2"
    tv::gui::TextField* linesT = nullptr;  // "n3"
    tv::gui::Button* btnClose = nullptr;   // "n8"
};
