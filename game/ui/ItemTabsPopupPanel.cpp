/*
 * Runs the four item tabs of a popup from a single number, dataIndex. A tab's click handler stores
 * its type there through showTab and calls the panel's SetInfo, which is expected to draw the
 * title and marker with ShowTabHeader before its rows. BindTabs has to run before any of this,
 * since it fills the pointers the other methods use without a check.
 */
#include "game/ui/ItemTabsPopupPanel.h"

#include "game/state/MsgListenerMgr.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/text_field.h"

const char* ItemTabsPopupPanel::TabTitle(int32_t type) {
    switch (type) {
    case 1: return "战斗道具";
    case 2: return "防御道具";
    case 3: return "HP道具";
    case 4: return "材料道具";
    default: return "";
    }
}

void ItemTabsPopupPanel::BindTabs(const TabChildren& children) {
    btnClose = frame->require<tv::gui::Button>(children.btnClose);
    btnClose->onClick({this, &ItemTabsPopupPanel::OnCloseClick});
    nametf = frame->require<tv::gui::TextField>(children.nametf);
    weaponCom = frame->require<tv::gui::Button>(children.weaponCom);
    weaponCom->onClick({this, &ItemTabsPopupPanel::OnWeaponClick});
    shieldCom = frame->require<tv::gui::Button>(children.shieldCom);
    shieldCom->onClick({this, &ItemTabsPopupPanel::OnShieldClick});
    ringCom = frame->require<tv::gui::Button>(children.ringCom);
    ringCom->onClick({this, &ItemTabsPopupPanel::OnRingClick});
    cailiaoCom = frame->require<tv::gui::Button>(children.cailiaoCom);
    cailiaoCom->onClick({this, &ItemTabsPopupPanel::OnChaiLiaoClick});
    // The order must follow the types the click handlers pass, 1 to 4, because ShowTabHeader finds
    // a marker by its position. The array also needs as many entries as markers has.
    const tv::gui::Button* tabs[] = {weaponCom, shieldCom, ringCom, cailiaoCom};
    for (size_t i = 0; i < markers.size(); ++i)
        markers[i] = tabs[i]->require<tv::gui::MovieClip>("n8");
    lsSigns = frame->require<tv::gui::List>(children.lsSigns);
    // This only picks the tab; nothing is drawn until SetInfo runs.
    dataIndex = 1;
}

void ItemTabsPopupPanel::ShowTabHeader() {
    nametf->setText(TabTitle(dataIndex));
    // Markers count from 0 and types from 1: with dataIndex 3 only markers[2] is visible. A value
    // outside 1 to 4 hides all four and leaves the title empty.
    for (size_t i = 0; i < markers.size(); ++i)
        markers[i]->setVisible(static_cast<int32_t>(i) + 1 == dataIndex);
}

void ItemTabsPopupPanel::showTab(int32_t type) {
    dataIndex = type;
    SetInfo();
}

void ItemTabsPopupPanel::OnCloseClick(tv::gui::EventContext&) {
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    MsgListenerMgr::FireMsg(MsgType::FIGHT_GOLD_ZUANSHI, {});
    Close();
}
