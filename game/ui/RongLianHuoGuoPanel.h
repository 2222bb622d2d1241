#pragma once
#include <any>
#include <cstdint>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class List;
class TextField;
}  // namespace tv::gui

// The smelting hotpot (熔炼火锅): the recipes of one item type per tab, the
// player's firewood, a smelt button per recipe and a button that asks for a
// rewarded video paying firewood. The tab it was left on is kept between
// openings. Smelting itself is the camp's rule (Smelting::SmeltOne); the panel
// shows its notice and the new firewood, and does not rebuild the list, which
// shows recipes rather than owned counts. While shown it hears HUOGUO_GOLD (the
// ad reward) and redraws. Only the close button tells the main screen and the
// board to refresh their figures; a tap outside the window closes quietly.
class RongLianHuoGuoPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "RongLianHuoGuoPanel";
    // The recipe row, "item_huoguo" of the package.
    static constexpr const char* ItemUrl = "ui://f2iijc3ngp6l7gi";

    void Init() override;
    void Show(const std::vector<std::any>& para) override;  // para is not read
    void Close() override;
    void Dispose() override;
    tv::gui::Component* CreateView() override;

    void SetInfo();

    void OnWeaponClick(tv::gui::EventContext& context);
    void OnShieldClick(tv::gui::EventContext& context);
    void OnRingClick(tv::gui::EventContext& context);
    void OnChaiLiaoClick(tv::gui::EventContext& context);
    void OnGGClick(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);
    // The smelt button of a row; its user data is the recipe (const TolvaneRongLianHuoGuo*).
    void onClickBuy(tv::gui::EventContext& context);
    void OnEquip(const std::vector<std::any>& para);

    tv::gui::Button* ggBtn = nullptr;
    tv::gui::Button* btnClose = nullptr;
    tv::gui::TextField* goldT = nullptr;
    tv::gui::TextField* nametf = nullptr;
    tv::gui::Button* weaponCom = nullptr;
    tv::gui::Button* shieldCom = nullptr;
    tv::gui::Button* ringCom = nullptr;
    tv::gui::Button* cailiaoCom = nullptr;
    tv::gui::List* lsSigns = nullptr;
    int32_t dataIndex = 1;

private:
    void showGold();
};
