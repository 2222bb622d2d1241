#pragma once
#include <any>
#include <vector>

#include "game/ui/ItemTabsPopupPanel.h"

// The inventory: one tab per item type (weapons, shields, rings, materials),
// each listing the owned items of that type with their counts, effects and
// icons, and on the three wearable tabs a wear button whose marker shows the
// worn item; a row of the materials tab opens where that material comes from
// (MaterialSourcePanel). Wearing itself is the rule's (WearItem); the popup shows its
// notice and moves the markers, and changes nothing else on screen.
//
// The tabs, the title, the list (lsSigns) and the close button are bound in
// Init through ItemTabsPopupPanel, which keeps the tab in use (dataIndex) while
// the popup is closed, so it reopens where it was left, and lets only the close
// button tell the camp and the board to refresh their figures.
class EquipPanel : public ItemTabsPopupPanel {
public:
    static constexpr const char* ClassName = "EquipPanel";
    // The list's row resource.
    static constexpr const char* ItemUrl = "ui://f2iijc3ntali7xa";

    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    tv::gui::Component* CreateView() override;

    // The tab's title and marker, then its items made anew.
    void SetInfo() override;

    // The wear button of a row; its user data is the player's ItemEffect
    // (std::shared_ptr<ItemEffect>).
    void onClickChuanDai(tv::gui::EventContext& context);
    // PACK_SHOW: para[0] is the item type whose entries changed.
    void OnPackShow(const std::vector<std::any>& para);
    // A row of the materials tab (its user data is the item id): where it comes from.
    void OnMaterialClick(tv::gui::EventContext& context);

private:
    // The worn marker of every row, from the player's three worn-item fields.
    void refreshMarkers();
};
