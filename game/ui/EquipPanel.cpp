/*
 * Builds the inventory rows for the tab in use and routes their taps. SetInfo makes the rows from
 * the player's entries and leaves the item id on each row and the entry on its wear button; the
 * click handlers read exactly those types back. While the popup is open, PACK_SHOW rebuilds the
 * rows, whereas a tap on a wear button only moves the markers.
 */
#include "game/ui/EquipPanel.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "game/camp/WearItem.h"
#include "game/data/CommonUtil.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/MaterialSourcePanel.h"
#include "game/ui/PanelPara.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

namespace {

// The item type of materials, compared with dataIndex because tabs and item types share their
// numbers.
constexpr int32_t kMaterials = 4;

// Adding and removing both build the listener here, so they name the same method and panel.
MsgListenerMgr::MsgListener packShowListener(EquipPanel* panel) {
    return MsgListenerMgr::MsgListener::Of<&EquipPanel::OnPackShow>(panel);
}

tv::gui::Button* wearButton(tv::gui::Node* row) {
    return row->asComponent()->require<tv::gui::Button>("n33");
}

}  // namespace

tv::gui::Component* EquipPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_pack1");
}

void EquipPanel::Init() {
    ItemTabsPopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    BindTabs({.btnClose = "n46", .nametf = "n54", .lsSigns = "n55",
              .weaponCom = "n48", .shieldCom = "n49", .ringCom = "n50", .cailiaoCom = "n51"});
}

void EquipPanel::Show(const std::vector<std::any>& para) {
    ItemTabsPopupPanel::Show(para);
    // Shown again while it stands open, the popup must not hear each message twice.
    MsgListenerMgr::RemoveMsgListener(MsgType::PACK_SHOW, packShowListener(this));
    MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW, packShowListener(this));
    SetInfo();
}

void EquipPanel::Close() {
    MsgListenerMgr::RemoveMsgListener(MsgType::PACK_SHOW, packShowListener(this));
    ItemTabsPopupPanel::Close();
}

void EquipPanel::OnPackShow(const std::vector<std::any>& para) {
    // A change to another type touches no row on this tab; SetInfo reads the entries afresh when
    // it next runs.
    if (PanelPara::Int(para, 0, ClassName) == dataIndex) SetInfo();
}

void EquipPanel::SetInfo() {
    ShowTabHeader();

    // Cleared before the player check, so without a player the list is empty rather than stale.
    lsSigns->removeChildren();
    const ::Player* player = GameNetwork::Player.get();
    if (!player) return;
    const int32_t worn = WearItem::WornItemId(*player, dataIndex);
    for (const std::shared_ptr<ItemEffect>& entry : player->cityItemEffectMemory.GetAll()) {
        const TolvaneItem* item = entry->tolvaneItem;
        // An entry without a table row has no name, type or icon to show, so it is passed over.
        if (!item || item->type != dataIndex) continue;

        auto* row = lsSigns->getFromPool(ItemUrl)->asComponent();
        row->setUserData(entry->itemId);
        row->require<tv::gui::TextField>("n23")->setText(item->name + "【数量:" + std::to_string(entry->count) + "】");
        row->require<tv::gui::TextField>("n13")->setText(dataIndex == kMaterials
                                                               ? item->info
                                                               : CommonUtil::getEffectInfo(item->effect_group));
        auto* icons = row->require<tv::gui::Component>("n32");
        // The row holds the icons as children named after the table's icon field; the matching one
        // is shown and the others hidden. An icon name with no match leaves the row without a
        // picture.
        for (int i = 0; i < icons->numChildren(); ++i) {
            tv::gui::Node* icon = icons->getChildAt(i);
            icon->setVisible(icon->name() == item->icon);
        }
        tv::gui::Button* wear = wearButton(row);
        row->require<tv::gui::Node>("srchint")->setVisible(dataIndex == kMaterials);
        if (dataIndex == kMaterials) {
            wear->setVisible(false);
            // A material is not worn: a tap on its row says where more comes from.
            row->onClick({this, &EquipPanel::OnMaterialClick});
        } else {
            wear->require<tv::gui::Node>("n8")->setVisible(entry->itemId == worn);
        }
        // The button holds a shared_ptr, not a copy of the item, so wearing acts on the player's
        // own entry and the entry outlives a change to the inventory while the row stands.
        wear->setUserData(entry);
        wear->onClick({this, &EquipPanel::onClickChuanDai});
        lsSigns->addChild(row);
    }
}

void EquipPanel::onClickChuanDai(tv::gui::EventContext& context) {
    const auto* entry = std::any_cast<std::shared_ptr<ItemEffect>>(&context.sender->userData());
    if (!entry || !*entry) throw std::invalid_argument("EquipPanel: the wear button carries no inventory entry");
    const std::string notice = WearItem::ChuanDai(**entry);
    if (!notice.empty()) TextPanelMgr::Show(notice);
    // Moving the markers instead of calling SetInfo keeps the rows standing, among them the button
    // whose click is still being handled.
    refreshMarkers();
}

void EquipPanel::OnMaterialClick(tv::gui::EventContext& context) {
    const auto* itemId = std::any_cast<int32_t>(&context.sender->userData());
    if (itemId) PopupPanelManager::Open<MaterialSourcePanel>({*itemId});
}

void EquipPanel::refreshMarkers() {
    const ::Player* player = GameNetwork::Player.get();
    if (!player) return;
    for (int i = 0; i < lsSigns->numChildren(); ++i) {
        tv::gui::Node* row = lsSigns->getChildAt(i);
        // This cast throws std::bad_any_cast on any other type, so SetInfo must go on storing the
        // int32_t id on each row it adds.
        const int32_t itemId = std::any_cast<int32_t>(row->userData());
        wearButton(row)->require<tv::gui::Node>("n8")->setVisible(WearItem::IsWorn(*player, itemId));
    }
}
