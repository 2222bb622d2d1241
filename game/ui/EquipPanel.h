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

// The inventory: one tab per item type (weapons, shields, rings, materials),
// each listing the owned items of that type with their counts, effects and
// icons, and on the three wearable tabs a wear button whose marker shows the
// worn item. Wearing itself is the rule's (WearItem); the popup shows its
// notice and moves the markers, and changes nothing else on screen.
//
// The tab in use (dataIndex) is kept while the popup is closed, so it reopens
// where it was left. Only the close button tells the camp and the board to
// refresh their figures; a tap outside the window just closes it.
class EquipPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "EquipPanel";
    // The list's row resource.
    static constexpr const char* ItemUrl = "ui://f2iijc3ntali7xa";

    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    void Dispose() override;
    tv::gui::Component* CreateView() override;

    // Shows the tab of dataIndex: its title and tab marker, then its items made anew.
    void SetInfo();

    void OnWeaponClick(tv::gui::EventContext& context);
    void OnShieldClick(tv::gui::EventContext& context);
    void OnRingClick(tv::gui::EventContext& context);
    void OnChaiLiaoClick(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);
    // The wear button of a row; its user data is the player's ItemEffect
    // (std::shared_ptr<ItemEffect>).
    void onClickChuanDai(tv::gui::EventContext& context);
    // PACK_SHOW: para[0] is the item type whose entries changed.
    void OnPackShow(const std::vector<std::any>& para);

    // The tab title of an item type 1..4 ("战斗道具", ...); empty for any other.
    static const char* TabTitle(int32_t type);

    tv::gui::Button* btnClose = nullptr;
    tv::gui::TextField* nametf = nullptr;
    tv::gui::Button* weaponCom = nullptr;
    tv::gui::Button* shieldCom = nullptr;
    tv::gui::Button* ringCom = nullptr;
    tv::gui::Button* cailiaoCom = nullptr;
    tv::gui::List* lsSigns = nullptr;
    int32_t dataIndex = 1;

private:
    void showTab(int32_t type);
    // The worn marker of every row, from the player's three worn-item fields.
    void refreshMarkers();
};
