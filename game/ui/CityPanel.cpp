#include "game/ui/CityPanel.h"

#include "game/adventure/LevelGeneration.h"
#include "game/camp/PayoffTexts.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/CityClearPanel.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/PanelPara.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/engine/number_text.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* CityPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_home_levellist_1");
}

void CityPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    btnClose = frame->require<tv::gui::Button>("n7");
    btnClose->onClick({this, &CityPanel::OnCloseClick});
    lsItems = frame->require<tv::gui::List>("n4");
}

void CityPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    SetInfo();
    // Opened by the board on a clear: the clear's summary goes over the list.
    if (!para.empty()) PopupPanelManager::Open<CityClearPanel>({para[0]});
}

void CityPanel::Close() {
    BasePopupPanel::Close();
}

void CityPanel::Dispose() {
    BasePopupPanel::Dispose();
}

void CityPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}

std::string CityPanel::NameText(const TolvaneCity& city, int32_t levels) {
    // A city named X with 3 levels reads "X(共3层)".
    return city.name + "(共" + std::to_string(levels) + "层)";
}

std::string CityPanel::UnlockText(const TolvaneCity& city) {
    std::string text = "解锁条件:";
    if (city.unlock == "0") return text + "无";
    // The whole field is read as one id; a list of ids or a missing city names
    // nothing, and whether the row can be entered is the unlock rule's alone.
    const TolvaneCity* needed = nullptr;
    // `needed` is read only when the text parsed as an id and the table holds that city, so it is
    // not null here.
    if (std::optional<int32_t> id = tv::engine::tryParseInt32(city.unlock);
        id && TolvaneCityUtils::getCity(*id, needed))
        text += "通关【" + needed->name + "】";
    return text;
}

void CityPanel::SetInfo() {
    lsItems->removeChildren();
    for (const TolvaneCity* city : TolvaneCityUtils::getList()) {
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        if (!TolvaneCityLvUtils::getCityLvList(city->id, levels) || !levels || levels->empty()) continue;
        const auto count = static_cast<int32_t>(levels->size());

        auto* row = lsItems->getFromPool(ItemUrl)->asComponent();
        row->require<tv::gui::TextField>("n5")->setText(UnlockText(*city));
        row->require<tv::gui::TextField>("n4")->setText(NameText(*city, count));
        auto* enter = row->require<tv::gui::Button>("n7");
        const bool unlocked = CommonUtil::isCityUnlock(city->unlock);
        row->require<tv::gui::Node>("n8")->setVisible(!unlocked);
        row->require<tv::gui::Node>("n9")->setVisible(unlocked);
        if (unlocked) {
            enter->setUserData(std::vector<std::any>{city, count});
            enter->onClick({this, &CityPanel::OnCityClick});
        } else {
            enter->setVisible(false);
        }
        ShowMarks(*row, *city);
        lsItems->addChild(row);
    }
}

// Beside the unlock rule's marks: a cleared city's medal (the player's cleared
// cities, the very entries the unlock rule reads) and the level the player
// last stood on, on the row of the city they last entered.
void CityPanel::ShowMarks(tv::gui::Component& row, const TolvaneCity& city) {
    const ::Player* player = GameNetwork::Player.get();
    std::shared_ptr<::City> entry;
    row.require<tv::gui::Node>("cleared")->setVisible(player && player->cityMemory.Get(city.id, entry));
    const std::string last = player ? PayoffTexts::LastPlayed(*player, city.id) : std::string();
    auto* lastCom = row.require<tv::gui::Component>("last");
    lastCom->setVisible(!last.empty());
    lastCom->require<tv::gui::TextField>("title")->setText(last);
}

void CityPanel::OnCityClick(tv::gui::EventContext& context) {
    // This points into the button's own user data, so both values are copied out before the board
    // opens and the list closes.
    const auto* data = std::any_cast<std::vector<std::any>>(&context.sender->userData());
    if (!data) throw std::invalid_argument("CityPanel: the enter button carries no city");
    const TolvaneCity* city = PanelPara::City(*data, 0, "CityPanel");
    const int32_t levels = PanelPara::Int(*data, 1, "CityPanel");
    // The levels have to exist before the board opens, since its Show builds the first one at
    // once. If creation fails no board opens, but the list closes all the same.
    if (LevelGeneration::CreateCity(city->id))
        PopupPanelManager::Open<CityFightPanel>({city, levels});
    Close();
}
