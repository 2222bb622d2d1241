#pragma once
#include <array>
#include <cstdint>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class List;
class MovieClip;
class TextField;
}  // namespace tv::gui

// A popup whose window shows one item type at a time behind four tab buttons
// (1 weapons, 2 shields, 3 rings, 4 materials): the inventory (EquipPanel) and
// the smelting hotpot (RongLianHuoGuoPanel). It holds what the two have in
// common: the tabs with their markers and handlers, the title of the tab in
// use, the list, the tab kept between openings (dataIndex), and the close
// button. Only that button tells the camp (HomeBase) and the board
// (FIGHT_GOLD_ZUANSHI) to refresh their figures, since what the popup changed
// shows there; a tap outside the window closes quietly, as with any popup.
//
// It knows nothing of what a row shows or which messages a popup hears: the
// panel names its own children in BindTabs, fills the list in SetInfo and
// wires its other buttons itself.
class ItemTabsPopupPanel : public BasePopupPanel {
public:
    // The children the shared parts are bound to, as paths under the frame,
    // each named after the member it fills.
    struct TabChildren {
        const char* btnClose;
        const char* nametf;
        const char* lsSigns;
        const char* weaponCom;
        const char* shieldCom;
        const char* ringCom;
        const char* cailiaoCom;
    };

    // Shows the tab of dataIndex: ShowTabHeader, then the panel's rows.
    virtual void SetInfo() = 0;

    void OnWeaponClick(tv::gui::EventContext&) { showTab(1); }
    void OnShieldClick(tv::gui::EventContext&) { showTab(2); }
    void OnRingClick(tv::gui::EventContext&) { showTab(3); }
    void OnChaiLiaoClick(tv::gui::EventContext&) { showTab(4); }
    void OnCloseClick(tv::gui::EventContext& context);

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

protected:
    // Looks the children up in `frame`, which the panel's Init has set, each
    // tab's marker (its movie clip "n8") with them, so a package missing one
    // fails when the popup is built; wires the tabs and the close button, and
    // starts on the weapons.
    void BindTabs(const TabChildren& children);
    // The title and the marker of the tab in use.
    void ShowTabHeader();

private:
    void showTab(int32_t type);

    std::array<tv::gui::MovieClip*, 4> markers{};
};
