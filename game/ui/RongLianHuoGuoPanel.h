#pragma once
#include <any>
#include <vector>

#include "game/ui/ItemTabsPopupPanel.h"

namespace tv::gui {
class Button;
class TextField;
}  // namespace tv::gui

// The smelting hotpot (熔炼火锅): the recipes of one item type per tab, the
// player's firewood, a smelt button per recipe and a button that asks for a
// rewarded video paying firewood. Smelting itself is the camp's rule
// (Smelting::SmeltOne); the panel shows its notice and the new firewood, and
// does not rebuild the list, which shows recipes. Beside each ingredient's
// name and count it shows held/needed from Smelting::CheckRecipe, green or red,
// and marks a recipe the player cannot afford (dimmed, 材料不足) without
// disabling it; those marks move after every smelt. An ingredient's chip opens
// where it comes from (MaterialSourcePanel). While shown it hears HUOGUO_GOLD
// (the ad reward), redraws, and the pay rises from the video's button.
//
// The tabs, the title, the list (lsSigns) and the close button are bound in
// Init through ItemTabsPopupPanel: the tab it was left on is kept between
// openings, and only the close button tells the main screen and the board to
// refresh their figures; a tap outside the window closes quietly.
class RongLianHuoGuoPanel : public ItemTabsPopupPanel {
public:
    static constexpr const char* ClassName = "RongLianHuoGuoPanel";
    // The recipe row, "item_huoguo" of the package.
    static constexpr const char* ItemUrl = "ui://f2iijc3ngp6l7gi";

    void Init() override;
    void Show(const std::vector<std::any>& para) override;  // para is not read
    void Close() override;
    void Dispose() override;
    tv::gui::Component* CreateView() override;

    // The firewood, the tab's title and marker, then its recipes made anew.
    void SetInfo() override;

    void OnGGClick(tv::gui::EventContext& context);
    // The smelt button of a row; its user data is the recipe (const TolvaneRongLianHuoGuo*).
    void onClickBuy(tv::gui::EventContext& context);
    void OnEquip(const std::vector<std::any>& para);
    // An ingredient's chip; its user data is the item id.
    void OnMaterialClick(tv::gui::EventContext& context);
    // Shows the video's pay rising once the video is off the screen.
    void OnVideoClosed();

    tv::gui::Button* ggBtn = nullptr;
    tv::gui::TextField* goldT = nullptr;

private:
    void showGold();
    // Each row's held/needed chips and its unaffordable mark.
    void showAffordable();
    bool videoRisePending = false;
};
