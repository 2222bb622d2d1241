#include "game/ui/EquipPanel.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "game/camp/WearItem.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/data/CommonUtil.h"
#include "game/player/Player.h"
#include "game/ui/PanelPara.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/image.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

namespace {

constexpr int32_t kMaterials = 4;

MsgListenerMgr::MsgListener packShowListener(EquipPanel* panel) {
    return MsgListenerMgr::MsgListener::Of<&EquipPanel::OnPackShow>(panel);
}

tv::gui::Button* wearButton(tv::gui::Node* row) {
    return row->asComponent()->require<tv::gui::Button>("n33");
}

}  // namespace

const char* EquipPanel::TabTitle(int32_t type) {
    switch (type) {
    case 1: return "战斗道具";
    case 2: return "防御道具";
    case 3: return "HP道具";
    case 4: return "材料道具";
    default: return "";
    }
}

tv::gui::Component* EquipPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_pack1");
}

void EquipPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    btnClose = frame->require<tv::gui::Button>("n46");
    btnClose->onClick({this, &EquipPanel::OnCloseClick});
    nametf = frame->require<tv::gui::TextField>("n54");
    weaponCom = frame->require<tv::gui::Button>("n48");
    weaponCom->onClick({this, &EquipPanel::OnWeaponClick});
    shieldCom = frame->require<tv::gui::Button>("n49");
    shieldCom->onClick({this, &EquipPanel::OnShieldClick});
    ringCom = frame->require<tv::gui::Button>("n50");
    ringCom->onClick({this, &EquipPanel::OnRingClick});
    cailiaoCom = frame->require<tv::gui::Button>("n51");
    cailiaoCom->onClick({this, &EquipPanel::OnChaiLiaoClick});
    for (tv::gui::Button* tab : {weaponCom, shieldCom, ringCom, cailiaoCom})
        tab->require<tv::gui::MovieClip>("n8");
    lsSigns = frame->require<tv::gui::List>("n55");
    dataIndex = 1;
}

void EquipPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    // Shown again while it stands open, the popup must not hear each message twice.
    MsgListenerMgr::RemoveMsgListener(MsgType::PACK_SHOW, packShowListener(this));
    MsgListenerMgr::AddMsgListener(MsgType::PACK_SHOW, packShowListener(this));
    SetInfo();
}

void EquipPanel::Close() {
    MsgListenerMgr::RemoveMsgListener(MsgType::PACK_SHOW, packShowListener(this));
    BasePopupPanel::Close();
}

void EquipPanel::Dispose() {
    BasePopupPanel::Dispose();
}

void EquipPanel::showTab(int32_t type) {
    dataIndex = type;
    SetInfo();
}

void EquipPanel::OnWeaponClick(tv::gui::EventContext&) {
    showTab(1);
}

void EquipPanel::OnShieldClick(tv::gui::EventContext&) {
    showTab(2);
}

void EquipPanel::OnRingClick(tv::gui::EventContext&) {
    showTab(3);
}

void EquipPanel::OnChaiLiaoClick(tv::gui::EventContext&) {
    showTab(kMaterials);
}

void EquipPanel::OnCloseClick(tv::gui::EventContext&) {
    MsgListenerMgr::FireMsg(MsgType::HomeBase, {});
    MsgListenerMgr::FireMsg(MsgType::FIGHT_GOLD_ZUANSHI, {});
    Close();
}

void EquipPanel::OnPackShow(const std::vector<std::any>& para) {
    if (PanelPara::Int(para, 0, ClassName) == dataIndex) SetInfo();
}

void EquipPanel::SetInfo() {
    nametf->setText(TabTitle(dataIndex));
    const tv::gui::Button* tabs[] = {weaponCom, shieldCom, ringCom, cailiaoCom};
    for (int32_t type = 1; type <= 4; ++type)
        tabs[type - 1]->require<tv::gui::MovieClip>("n8")->setVisible(type == dataIndex);

    lsSigns->removeChildren();
    const ::Player* player = GameNetwork::Player.get();
    if (!player) return;
    const int32_t worn = WearItem::WornItemId(*player, dataIndex);
    for (const std::shared_ptr<ItemEffect>& entry : player->cityItemEffectMemory.GetAll()) {
        const TolvaneItem* item = entry->tolvaneItem;
        if (!item || item->type != dataIndex) continue;

        auto* row = lsSigns->getFromPool(ItemUrl)->asComponent();
        row->setUserData(entry->itemId);
        row->require<tv::gui::TextField>("n23")->setText(item->name + "【数量:" + std::to_string(entry->count) + "】");
        row->require<tv::gui::TextField>("n13")->setText(dataIndex == kMaterials
                                                               ? item->info
                                                               : CommonUtil::getEffectInfo(item->effect_group));
        auto* icons = row->require<tv::gui::Component>("n32");
        for (int i = 0; i < icons->numChildren(); ++i) {
            tv::gui::Node* icon = icons->getChildAt(i);
            icon->setVisible(icon->name() == item->icon);
        }
        tv::gui::Button* wear = wearButton(row);
        if (dataIndex == kMaterials) {
            wear->setVisible(false);
        } else {
            wear->require<tv::gui::Node>("n8")->setVisible(entry->itemId == worn);
        }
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
    refreshMarkers();
}

void EquipPanel::refreshMarkers() {
    const ::Player* player = GameNetwork::Player.get();
    if (!player) return;
    for (int i = 0; i < lsSigns->numChildren(); ++i) {
        tv::gui::Node* row = lsSigns->getChildAt(i);
        const int32_t itemId = std::any_cast<int32_t>(row->userData());
        wearButton(row)->require<tv::gui::Node>("n8")->setVisible(WearItem::IsWorn(*player, itemId));
    }
}
