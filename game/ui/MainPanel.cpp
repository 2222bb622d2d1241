#include "game/ui/MainPanel.h"

#include <string>

#include "game/ads/GGUtils.h"
#include "game/adventure/FightInfoUtils.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityPanel.h"
#include "game/ui/EquipPanel.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RongLianHuoGuoPanel.h"
#include "game/ui/RuKouPanel.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/RisingText.h"
#include "game/ui/SignPanel.h"
#include "platform/engine/log.h"
#include "platform/engine/sound.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/dispatch.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"
#include "platform/gui/transition.h"

namespace {

// Seconds between two changes of the tip line, so the first new tip comes ten seconds after Init.
constexpr double kTipSeconds = 10.0;

// The button's looping animation; a package without it is reported by name
// when the screen is built, not as a crash on the first frame.
tv::gui::Transition* requireTransition(tv::gui::Component* owner, const char* child) {
    // The animation is looked up on the button itself; `child` serves only to name that button in
    // the error.
    tv::gui::Transition* t = owner->getTransition("t0");
    if (!t)
        throw tv::gui::LookupError(std::string("ui package 'Main', component 'panel_home', child '") + child +
                                   "': no transition 't0'");
    return t;
}

// Show and Close must name the same method and panel for the removal to match what was added, so
// both build their listener here.
MsgListenerMgr::MsgListener homeBaseListener(MainPanel* panel) {
    return MsgListenerMgr::MsgListener::Of<&MainPanel::OnHomeBase>(panel);
}

}  // namespace

bool MainPanel::IsRuKouChannel(std::string_view appId) {
    // The whole id is compared, so "14" is not a match, and neither is an empty id.
    return appId == "1" || appId == "4";
}

tv::gui::Component* MainPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_home");
}

void MainPanel::Init() {
    BasePanel::Init();

    btnCity = view->require<tv::gui::Button>("n16");
    btnCity->onClick({this, &MainPanel::OnCityClick});
    transCity = requireTransition(btnCity, "n16");
    transCity->playForever();

    btnsign = view->require<tv::gui::Button>("n25");
    btnsign->onClick({this, &MainPanel::OnSign});
    transsign = requireTransition(btnsign, "n25");
    transsign->playForever();

    btnHuoGuo = view->require<tv::gui::Button>("n14");
    btnHuoGuo->onClick({this, &MainPanel::OnHuoGuoClick});
    btnPack = view->require<tv::gui::Button>("n15");
    btnPack->onClick({this, &MainPanel::OnPackHeroClick});

    newText = view->require<tv::gui::TextField>("n71");

    btnrukou = view->require<tv::gui::Button>("n63");
    btnrukou->onClick({this, &MainPanel::OnRuKou});
    if (IsRuKouChannel(GGUtils::AppId())) {
        btnrukou->setVisible(true);
        transrukou = requireTransition(btnrukou, "n63");
        transrukou->playForever();
    } else {
        btnrukou->setVisible(false);
    }

    btnSetting = view->require<tv::gui::Button>("n90");
    btnSetting->onClick({this, &MainPanel::OnSetting});

    hpText = view->require<tv::gui::TextField>("n84");
    atkText = view->require<tv::gui::TextField>("n80");
    defText = view->require<tv::gui::TextField>("n82");
    firewoodBox = view->require<tv::gui::Component>("firewood");
    firewoodText = firewoodBox->require<tv::gui::TextField>("n1");
    tv::gui::addDispatchObserver({this, &MainPanel::OnFirewood});

    // The tip line keeps the package's text until the first tick; the timer
    // runs for the rest of the process, shown or not.
    tv::gui::Timers::inst().add(kTipSeconds, 0, {this, &MainPanel::OnFightInfo});
}

void MainPanel::Show(const std::vector<std::any>& para) {
    BasePanel::Show(para);
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, homeBaseListener(this));
    // The campfire is heard while the camp is shown, and under the popups
    // over it (the board among them).
    tv::engine::sound::setAmbience(true);
    OnHeroInfo();
    OnFirewood();
}

void MainPanel::Close() {
    MsgListenerMgr::RemoveMsgListener(MsgType::HomeBase, homeBaseListener(this));
    tv::engine::sound::setAmbience(false);
    BasePanel::Close();
}

void MainPanel::Dispose() {
    // The tip timer is bound to this object; a disposed panel is deleted by its
    // registry, so the timer must not outlive it.
    tv::gui::Timers::inst().remove({this, &MainPanel::OnFightInfo});
    tv::gui::removeDispatchObserver({this, &MainPanel::OnFirewood});
    BasePanel::Dispose();
}

void MainPanel::OnCityClick(tv::gui::EventContext&) {
    // The camp is not closed when a popup opens over it. Its HomeBase listener stays in place,
    // which is how the message from EquipPanel's close button reaches it.
    PopupPanelManager::Open<CityPanel>({});
}

void MainPanel::OnSign(tv::gui::EventContext&) {
    PopupPanelManager::Open<SignPanel>({});
}

void MainPanel::OnHuoGuoClick(tv::gui::EventContext&) {
    PopupPanelManager::Open<RongLianHuoGuoPanel>({});
}

void MainPanel::OnPackHeroClick(tv::gui::EventContext&) {
    PopupPanelManager::Open<EquipPanel>({});
}

void MainPanel::OnRuKou(tv::gui::EventContext&) {
    PopupPanelManager::Open<RuKouPanel>({});
}

void MainPanel::OnSetting(tv::gui::EventContext&) {
    PopupPanelManager::Open<SettingsPanel>({});
}

void MainPanel::OnFightInfo(const std::any&) {
    // This can run while the screen is closed, so it relies on newText living until Dispose has
    // removed the timer.
    newText->setText(FightInfoUtils::GetNewInfo());
}

void MainPanel::OnHomeBase(const std::vector<std::any>&) {
    // The message's parameters are not read: it only says that something changed, and the player
    // holds the current values.
    OnHeroInfo();
}

void MainPanel::OnHeroInfo() {
    const std::shared_ptr<::Player>& player = GameNetwork::Player;
    // The figures need a player, a table row for the hero id and that hero in the fight memory. If
    // one is missing, the texts and buttons stay as they are, so a Show before the player exists
    // leaves the package's own texts in place.
    if (!player) return;
    const int32_t heroId = player->baseInfo.heroId;
    const TolvaneHero* row = nullptr;
    // The row's contents are not used; the lookup only checks that the id is in the hero table.
    if (!TolvaneHeroUtils::Get(heroId, row)) return;
    std::shared_ptr<Hero> hero;
    if (!player->fightHeroMemory.Get(heroId, hero)) return;
    // Reached only once the hero is found. Nothing here hides these buttons again, so later calls
    // leave them visible.
    btnCity->setVisible(true);
    btnHuoGuo->setVisible(true);
    btnPack->setVisible(true);
    const ::Attribute& a = hero->Attribute;
    // Each text is rebuilt whole from its label and value, so repeated calls do not add up: a
    // value of 120 reads "HP:120" every time.
    hpText->setText("HP:" + std::to_string(CommonUtil::GetLong(a.Get(AttributeType::HP_add))));
    atkText->setText("攻击:" + std::to_string(CommonUtil::GetLong(a.Get(AttributeType::ATK_add))));
    defText->setText("防御:" + std::to_string(CommonUtil::GetLong(a.Get(AttributeType::DEF_add))));
}

// Whether the camp is what the player looks at: the frontmost shown, touchable
// child of the root (floating notices and the save warning take no touches,
// so they never hide it; a popup or the video does).
bool MainPanel::InFront() const {
    if (!IsVisible || !view) return false;
    const auto order = tv::gui::Root::inst().drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->visible() && (*it)->touchable() && !(*it)->released()) return *it == view;
    return false;
}

void MainPanel::OnFirewood() {
    const ::Player* player = GameNetwork::Player.get();
    if (!player || !firewoodText) return;
    const int64_t firewood = player->baseInfo.Gold;
    if (firewood != shownFirewood) {
        // A gain is kept until the camp is in front again (a sign-in, a
        // board's fights), so the player sees it rise once the popup closes;
        // a price paid (smelting) just counts down.
        if (shownFirewood >= 0 && firewood > shownFirewood) unseenGain += firewood - shownFirewood;
        shownFirewood = firewood;
        firewoodText->setText("柴火 " + std::to_string(firewood));
    }
    if (unseenGain > 0 && InFront()) {
        RisingText::rise(firewoodBox, "+" + std::to_string(unseenGain), firewoodBox->width() / 2, -14,
                         RisingText::kFirewood, 26);
        unseenGain = 0;
    }
}
