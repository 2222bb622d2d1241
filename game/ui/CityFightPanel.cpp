#include "game/ui/CityFightPanel.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "game/adventure/Combat.h"
#include "game/adventure/EventRules.h"
#include "game/adventure/FightInfoUtils.h"
#include "game/adventure/FightRewards.h"
#include "game/data/CommonUtil.h"
#include "game/player/CityFight.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/CityPanel.h"
#include "game/ui/EquipPanel.h"
#include "game/ui/EventListPanel.h"
#include "game/ui/MapPanel.h"
#include "game/ui/PanelPara.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RongLianHuoGuoPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/settings.h"
#include "platform/engine/sound.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace {

using Listener = MsgListenerMgr::MsgListener;

// The board's four bus handlers, in the order they are registered.
struct BusHandler {
    // Add and remove each call `make` for a fresh listener, so removal relies on two listeners for
    // the same method and panel being taken as the same one.
    MsgType type;
    Listener (*make)(CityFightPanel*);
};
constexpr BusHandler kBusHandlers[] = {
    {MsgType::FIGHT_GOLD_ZUANSHI, [](CityFightPanel* p) { return Listener::Of<&CityFightPanel::OnGoldZuanShiClick>(p); }},
    {MsgType::MONSTER_SHOW, [](CityFightPanel* p) { return Listener::Of<&CityFightPanel::OnMonsterShow>(p); }},
    {MsgType::EVENT_SHOW, [](CityFightPanel* p) { return Listener::Of<&CityFightPanel::OnEventShow>(p); }},
    {MsgType::MESSAGE_SYSTEM_FIGHT, [](CityFightPanel* p) { return Listener::Of<&CityFightPanel::OnMessageShow>(p); }},
};

// Shows the icon of row `id` in a slot's icon set, every other one hidden. The
// set is walked as it stands rather than by a list of the ids the tables use
// today: a picture added for a new event or monster would otherwise stay shown
// over the next level's picture. A package without that icon keeps the slot
// blank and says which one is missing.
void showIcon(tv::gui::Button* slot, int32_t id) {
    auto* icons = slot->require<tv::gui::Component>("n15");
    for (tv::gui::Node* icon : icons->children()) icon->setVisible(false);
    if (tv::gui::Node* icon = icons->getChild(std::to_string(id))) {
        icon->setVisible(true);
    } else {
        tv::engine::logf("CityFightPanel: slot {} has no icon '{}'", slot->debugPath(), id);
    }
}

constexpr const char* kMonsterValues[] = {"n16", "n17", "n18", "n19", "n20", "n21"};

// A hero's figures are sums of flat bonuses scaled by summed percentages, so
// they carry binary noise (103.49999999999999): shown to two decimals at most.
std::string figure(double value) {
    // 103.49999999999999 * 100 rounds to 10350, and 10350 / 100 is written as 103.5.
    return tv::engine::shortestDecimal(std::round(value * 100) / 100);
}

}  // namespace

tv::gui::Component* CityFightPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_main_1");
}

void CityFightPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    btnClose = frame->require<tv::gui::Button>("n55");
    titleT = frame->require<tv::gui::TextField>("n8");
    gongjiT = frame->require<tv::gui::TextField>("n63");
    fangyuT = frame->require<tv::gui::TextField>("n65");
    hpT = frame->require<tv::gui::TextField>("n67");
    chaihuoT = frame->require<tv::gui::TextField>("n59");
    messageCom = frame->require<tv::gui::Component>("n88");
    messageT = messageCom->require<tv::gui::Component>("n4")->require<tv::gui::TextField>("n1");
    btnPack = frame->require<tv::gui::Button>("n57");
    btnHuoGuo = frame->require<tv::gui::Button>("n56");
    minMax = frame->require<tv::gui::Button>("n90");
    btnUp = frame->require<tv::gui::Button>("mup");
    btnDown = frame->require<tv::gui::Button>("mdown");
    btnLeft = frame->require<tv::gui::Button>("mleft");
    btnRight = frame->require<tv::gui::Button>("mright");
    placeT = frame->require<tv::gui::TextField>("place");
    marginT = frame->require<tv::gui::TextField>("margin");
    playback.Bind(frame->require<tv::gui::Component>("fight"));
    std::vector<tv::gui::TextField*> labels;
    for (int k = 0; frame->getChild("rise" + std::to_string(k)); ++k)
        labels.push_back(frame->require<tv::gui::TextField>("rise" + std::to_string(k)));
    risers.Bind(std::move(labels));
    // Every map picture and its eight slots must be there before the first
    // level is built; a package without them is reported now, by name.
    for (int map = 0; map <= 9; ++map) {
        auto* picture = frame->require<tv::gui::Component>(std::to_string(map));
        for (int k = 1; k <= SlotCount; ++k) {
            auto* slot = picture->require<tv::gui::Button>("g" + std::to_string(k + 1));
            slot->require<tv::gui::Node>("mark/win");
            slot->require<tv::gui::Node>("mark/lose");
        }
    }

    btnClose->onClick({this, &CityFightPanel::OnCloseClick});
    for (tv::gui::Button* exit : {btnUp, btnDown, btnLeft, btnRight})
        exit->onClick({this, &CityFightPanel::OnFangXiangClick});
    btnPack->onClick({this, &CityFightPanel::OnPackClick});
    btnHuoGuo->onClick({this, &CityFightPanel::OnHuoGuoClick});
    minMax->onClick({this, &CityFightPanel::OnMinMapClick});
    view->addEventListener(tv::gui::events::KeyDown, {this, &CityFightPanel::OnKeyDown});
}

void CityFightPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    // Opened again while it is still open, the board must not hear each
    // message twice.
    for (const BusHandler& h : kBusHandlers) {
        MsgListenerMgr::RemoveMsgListener(h.type, h.make(this));
        MsgListenerMgr::AddMsgListener(h.type, h.make(this));
    }

    const TolvaneCity* city = PanelPara::City(para, 0, ClassName);
    const int32_t levels = PanelPara::Int(para, 1, ClassName);
    // Enter sets up the visit for the player. Without a player the same fields get their starting
    // values by hand, level 1 with nothing resolved, so that the texts and SetInfo below have a
    // state to read; the level then shows no cells.
    if (::Player* p = player()) {
        Enter(*p, city, levels);
    } else {
        tolvaneCity = city;
        cityNum = levels;
        currNum = 1;
        currNumOK = 0;
    }
    SetMessage(WelcomeText());
    SetInfo();
}

void CityFightPanel::Close() {
    // A closing board leaves nothing running behind it.
    playback.Finish();
    risers.Clear();
    for (const BusHandler& h : kBusHandlers)
        MsgListenerMgr::RemoveMsgListener(h.type, h.make(this));
    BasePopupPanel::Close();
}

::Player* CityFightPanel::player() const {
    // Fetched anew on each call and not kept in the panel, so a handler works on the player
    // GameNetwork holds at that moment.
    return GameNetwork::Player.get();
}

void CityFightPanel::SetMessage(const std::string& text) {
    messageT->setText(text);
}

const std::string& CityFightPanel::Message() const {
    return messageT->text();
}

bool CityFightPanel::PlaybackWanted() {
    return tv::engine::settings::flag(tv::engine::settings::kFightPlayback, true);
}

void CityFightPanel::SetInfo() {
    // What is being shown belongs to the level being left.
    playback.Finish();
    risers.Clear();
    marginT->setText("");
    eventCell_ = nullptr;
    CreatedMap();
    placeT->setText(PlaceText());
    writeStatus(false);
    if (hero) {
        const ::Attribute& a = hero->Attribute;
        tv::engine::logf("刷新英雄atk:{},def:{},HPMAX:{},HP:{}", figure(a.Get(AttributeType::ATK_add)),
                         figure(a.Get(AttributeType::DEF_add)), figure(a.Get(AttributeType::HP_add)),
                         figure(a.Get(AttributeType::HP_add)));
    }
}

// The level build writes bare figures beside the icons; the refresh after the
// inventory or the hotpot closes writes them with their labels.
void CityFightPanel::writeStatus(bool labelled) {
    // With an attack of 103.5 the field reads "103.5" when labelled is false and "攻击:103.5" when
    // it is true. Without a hero the three figures keep their last text. Firewood depends on the
    // player alone and carries its label in both cases.
    titleT->setText(Title());
    if (hero) {
        const ::Attribute& a = hero->Attribute;
        hpT->setText((labelled ? "HP:" : "") + figure(a.Get(AttributeType::HP_add)));
        gongjiT->setText((labelled ? "攻击:" : "") + figure(a.Get(AttributeType::ATK_add)));
        fangyuT->setText((labelled ? "防御:" : "") + figure(a.Get(AttributeType::DEF_add)));
    }
    if (::Player* p = player()) chaihuoT->setText("柴火:" + std::to_string(p->baseInfo.Gold));
}

void CityFightPanel::CreatedMap() {
    // Without a level nothing below runs, so the picture, cells and exits shown before stay as
    // they are.
    const TolvaneCityLv* level = BuildLevel();
    if (!level) return;

    // A slot keeps the handler of the cell it showed last; a rebuilt level
    // must not let a tap on a refilled slot run two.
    for (tv::gui::Button* slot : mCom)
        if (slot) slot->removeAllListeners();

    // Every map picture has its own eight slots. mCom still points into the previous picture up to
    // here, which is why its handlers are cleared above, before the pointers move to the new one.
    for (int map = 0; map <= 9; ++map)
        frame->require<tv::gui::Component>(std::to_string(map))->setVisible(false);
    // mapNum has to be 0 to 9: Init checked just those pictures, and the loop above hides just
    // those.
    mapCom = frame->require<tv::gui::Component>(std::to_string(mapNum));
    mapCom->setVisible(true);
    for (int k = 0; k < SlotCount; ++k) {
        // Index 0 is g2 and index 7 is g9. All slots start hidden, and the loop over the cells
        // shows those that are filled.
        mCom[k] = mapCom->require<tv::gui::Button>("g" + std::to_string(k + 2));
        mCom[k]->setVisible(false);
    }

    if (::Player* p = player()) {
        CityFightMemory::CellList cells = p->cityFightMemory.Get(currNum);
        // Cells fill the slots in list order. Three cells show g2 to g4 and leave the other five
        // hidden; a cell past the eighth would get no slot.
        for (size_t k = 0; k < cells.size() && k < mCom.size(); ++k) {
            mCom[k]->setVisible(true);
            levelCom(*cells[k], mCom[k]);
        }
    }

    // Exits are hidden first because the buttons are shared by all levels: one left visible would
    // still lead to the previous level's target.
    for (tv::gui::Button* exit : {btnUp, btnDown, btnLeft, btnRight})
        exit->setVisible(false);
    for (const CityExit& exit : Exits(*level)) {
        // A direction other than these four gives no button, and that exit is passed over.
        tv::gui::Button* button = exit.direction == "mup"      ? btnUp
                                  : exit.direction == "mdown"  ? btnDown
                                  : exit.direction == "mleft"  ? btnLeft
                                  : exit.direction == "mright" ? btnRight
                                                               : nullptr;
        if (!button) continue;
        button->setVisible(true);
        // OnFangXiangClick casts this back to std::string, so the target has to be stored as
        // exactly that type.
        button->setUserData(exit.target);
    }
}

void CityFightPanel::levelCom(const CityFight& cityFight, tv::gui::Button* slot) {
    if (cityFight.type == CityFight::EventCell) {
        ShowEvent(slot, cityFight.eventData);
    } else if (cityFight.type == CityFight::MonsterCell) {
        ShowMonster(slot, cityFight.monster);
    }
}

void CityFightPanel::ShowMonster(tv::gui::Button* slot, const std::shared_ptr<::Monster>& monster) {
    if (!monster) return;
    showIcon(slot, monster->tolvaneMonster ? monster->tolvaneMonster->id : monster->id);
    const std::string name = monster->tolvaneMonster ? monster->tolvaneMonster->name : std::string();
    auto* nameT = slot->require<tv::gui::TextField>("n14");
    switch (monster->type) {
        case ::Monster::Normal: nameT->setText(name); break;
        case ::Monster::Elite: nameT->setText(name + "-精英"); break;
        case ::Monster::Boss: nameT->setText(name + "-毁灭"); break;
        default: break;
    }
    const ::Attribute& a = monster->Attribute;
    slot->require<tv::gui::TextField>("n16")->setText(std::to_string(CommonUtil::GetLong(a.Get(AttributeType::ATK_add))));
    slot->require<tv::gui::TextField>("n17")->setText(std::to_string(CommonUtil::GetLong(a.Get(AttributeType::DEF_add))));
    slot->require<tv::gui::TextField>("n18")->setText(std::to_string(CommonUtil::GetLong(a.Get(AttributeType::HP_add))));
    for (const char* child : kMonsterValues)
        slot->require<tv::gui::Node>(child)->setVisible(true);
    markCard(slot, monster.get());
    slot->setUserData(std::vector<std::any>{monster, slot->name()});
    slot->onClick({this, &CityFightPanel::OnMonsterClick});
}

void CityFightPanel::ShowEvent(tv::gui::Button* slot, const TolvaneEventlist* eventData) {
    if (!eventData) return;
    showIcon(slot, eventData->id);
    for (const char* child : kMonsterValues)
        slot->require<tv::gui::Node>(child)->setVisible(false);
    markCard(slot, nullptr);
    slot->require<tv::gui::TextField>("n14")->setText(eventData->eventName);
    slot->setUserData(std::vector<std::any>{eventData, slot->name()});
    slot->onClick({this, &CityFightPanel::OnEventClick});
}

void CityFightPanel::markCard(tv::gui::Button* slot, const ::Monster* monster) {
    const bool known = monster && hero;
    const bool wins = known && Combat::Foresee(*hero, *monster);
    slot->require<tv::gui::Node>("mark/win")->setVisible(known && wins);
    slot->require<tv::gui::Node>("mark/lose")->setVisible(known && !wins);
}

// New gear changes who would win; the cards say so at once.
void CityFightPanel::refreshMarks() {
    for (tv::gui::Button* slot : mCom) {
        if (!slot) continue;
        const auto* data = std::any_cast<std::vector<std::any>>(&slot->userData());
        const auto* monster = data && !data->empty() ? std::any_cast<std::shared_ptr<::Monster>>(&data->at(0)) : nullptr;
        if (monster && *monster) markCard(slot, monster->get());
    }
}

void CityFightPanel::ShangHai(::Monster& monster) {
    if (!hero) return;
    LastFight fight;
    fight.monsterName = monster.tolvaneMonster ? monster.tolvaneMonster->name : std::string();
    fight.monsterType = monster.type;
    fight.report = Combat::ShangHai(*hero, monster);
    if (::Player* p = player()) CountFight(*p, fight.report);
    lastFight = std::move(fight);
}

std::string CityFightPanel::FightResult(const ::Monster& monster) {
    ::Player* p = player();
    if (!p) return std::string();
    FightPay pay = FightRewards::Pay(*p, monster);
    if (lastFight) lastFight->pay = pay;
    return pay.text;
}

std::string CityFightPanel::TeShuResult(const ::Monster& monster) {
    return FightRewards::TeShuResult(monster);
}

// One fight of the hero against `monster`, read as the callers of the fight
// read it: the hero's hit points after it, above 0 is a win (so the rare end
// with the monster's pool exactly 0 pays as a win, while a fight that could
// never end leaves the hero at 0 and is lost). `cell` is the slot to hide on a
// win, none for a monster an event called up.
void CityFightPanel::settleFight(::Monster& monster, tv::gui::Button* cell) {
    ShangHai(monster);
    const std::string name = monster.tolvaneMonster ? monster.tolvaneMonster->name : std::string();
    const bool won = hero->Attribute.Get(AttributeType::HP_add) > 0;
    if (lastFight) lastFight->won = won;
    marginT->setText(won || !lastFight ? std::string() : PlaybackVerdict(lastFight->report, false));
    if (won) {
        if (cell) cell->setVisible(false);
        tv::engine::sound::play(tv::engine::sound::Effect::FightWon);
        SetMessage(fmt::format("战胜了【{0}】掉落:{1}", name, FightResult(monster)));
        return;
    }
    tv::engine::sound::play(tv::engine::sound::Effect::FightLost);
    const std::string hotpot = FightInfoUtils::GetColor("熔炼火锅");
    SetMessage(fmt::format("被【{0}】打败，您可以在{3}熔炼装备，战胜{1}可以随机获得{2}", name, name,
                           TeShuResult(monster), hotpot));
    TextPanelMgr::Show(fmt::format("被【{0}】打败，您可以在{1}熔炼装备来战胜它", name, hotpot));
}

void CityFightPanel::OnMonsterClick(tv::gui::EventContext& context) {
    ::Player* p = player();
    if (!p || !hero) return;
    auto data = std::any_cast<std::vector<std::any>>(context.sender->userData());
    std::shared_ptr<::Monster> monster = std::any_cast<std::shared_ptr<::Monster>>(data.at(0));
    tv::gui::Button* cell = context.sender->asButton();
    settleFight(*monster, cell);
    const bool won = hero->Attribute.Get(AttributeType::HP_add) > 0;
    if (won) {
        OnMonsterShowResult(monster.get());
        const ::Attribute& h = hero->Attribute;
        const ::Attribute& m = monster->Attribute;
        tv::engine::logf("掉落后英雄atk:{},def:{},HPMAX:{},HP:{}==怪物atk:{},def{},HPMAX{},HP{}",
                         figure(h.Get(AttributeType::ATK_add)), figure(h.Get(AttributeType::DEF_add)),
                         figure(h.Get(AttributeType::HP_add)), figure(h.Get(AttributeType::HP_add)),
                         figure(m.Get(AttributeType::ATK_add)), figure(m.Get(AttributeType::DEF_add)),
                         figure(m.Get(AttributeType::HP_add)), figure(m.Get(AttributeType::HP_add)));
    }
    hero->AttributeUpdate(*p);
    playBack(cell);
}

void CityFightPanel::OnMonsterShow(const std::vector<std::any>& para) {
    ::Player* p = player();
    if (!p || !hero || para.empty()) return;
    std::shared_ptr<::Monster> monster = std::any_cast<std::shared_ptr<::Monster>>(para[0]);
    settleFight(*monster, nullptr);
    // The event's cell was used up when its list opened: it counts whatever
    // the fight's result.
    OnMonsterShowResult(monster.get());
    hero->AttributeUpdate(*p);
    playBack(eventCell_);
}

void CityFightPanel::OnMonsterShowResult(const ::Monster* /*monster*/) {
    // The result is dropped: both callers go on to update the hero whether or not the board has
    // just closed.
    countCell();
}

bool CityFightPanel::countCell() {
    ::Player* p = player();
    if (!p || !CountResolvedCell(*p)) return false;
    if (lastFight) lastFight->cityCleared = true;
    OpenCityList();
    Close();
    return true;
}

void CityFightPanel::OnEventClick(tv::gui::EventContext& context) {
    auto data = std::any_cast<std::vector<std::any>>(context.sender->userData());
    const TolvaneEventlist* eventData = std::any_cast<const TolvaneEventlist*>(data.at(0));
    context.sender->setVisible(false);
    eventCell_ = context.sender->asButton();
    PopupPanelManager::Open<EventListPanel>({tolvaneCity, currNum, eventData, hero});
}

void CityFightPanel::OnEventShow(const std::vector<std::any>& para) {
    ::Player* p = player();
    if (!p || para.size() < 2) return;
    const auto* outcome = std::any_cast<std::string>(&para[1]);
    if (!outcome) throw std::invalid_argument("CityFightPanel: EVENT_SHOW carries its outcome as a text at position 1");
    EventOutcome result = EventRules::OnEventShow(*p, *this, *outcome);
    SetMessage(result.message);
    if (result.item && !result.cityCleared)
        riseFrom(eventCell_, {fmt::format("+{} {}", result.count, result.item->name)}, 0);
    if (result.cityCleared) {
        OpenCityList();
        Close();
    }
}

void CityFightPanel::OnFangXiangClick(tv::gui::EventContext& context) {
    ::Player* p = player();
    if (!p) return;
    // The cast gives a reference into the button's user data, which CreatedMap overwrites. Move is
    // done with it before SetInfo rebuilds the level.
    MoveResult result = Move(*p, std::any_cast<const std::string&>(context.sender->userData()));
    if (result.moved) {
        SetInfo();
    } else {
        TextPanelMgr::Show(result.notice);
    }
}

void CityFightPanel::OnKeyDown(tv::gui::EventContext& context) {
    // The pointer form of any_cast gives null when the event carries something other than a key,
    // so such an event is ignored and does not throw.
    const auto* key = std::any_cast<tv::gui::Key>(&context.data);
    if (!key) return;
    using tv::gui::Key;
    tv::gui::Button* target = nullptr;
    switch (*key) {
        case Key::Up: target = btnUp; break;
        case Key::Down: target = btnDown; break;
        case Key::Left: target = btnLeft; break;
        case Key::Right: target = btnRight; break;
        default: {
            // Digit1 gives 0 and Digit8 gives 7, which needs the digit keys to be consecutive in
            // the enum. Digit9 would give 8 and fails the range test. A slot is still null before
            // the first level is built, hence the test of target below.
            const int slot = static_cast<int>(*key) - static_cast<int>(Key::Digit1);
            if (slot >= 0 && slot < SlotCount) target = mCom[slot];
            break;
        }
    }
    // The same click a tap on it makes; hidden buttons refuse it.
    if (target) tv::gui::Root::inst().click(target);
}

void CityFightPanel::OnMinMapClick(tv::gui::EventContext&) {
    OpenLevelMap();
}

void CityFightPanel::OnPackClick(tv::gui::EventContext&) {
    PopupPanelManager::Open<EquipPanel>({});
}

void CityFightPanel::OnHuoGuoClick(tv::gui::EventContext&) {
    PopupPanelManager::Open<RongLianHuoGuoPanel>({});
}

void CityFightPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}

void CityFightPanel::OnGoldZuanShiClick(const std::vector<std::any>&) {
    writeStatus(true);
    refreshMarks();
}

// The fight is settled, paid and counted by now; this only shows it. A fight
// that cleared the city closed the board, and its summary shows it instead.
void CityFightPanel::playBack(tv::gui::Node* cell) {
    if (!lastFight || lastFight->cityCleared || !hero) return;
    std::vector<std::string> texts;
    for (const FightDrop& drop : lastFight->pay.drops)
        texts.push_back(drop.item ? fmt::format("+{} {}", drop.count, drop.item->name)
                                  : fmt::format("+{} 柴火", drop.count));
    const std::string heroName = hero->harnelHero ? hero->harnelHero->name : std::string("英雄");
    std::string monsterName = lastFight->monsterName;
    if (lastFight->monsterType == ::Monster::Elite) monsterName += "-精英";
    if (lastFight->monsterType == ::Monster::Boss) monsterName += "-毁灭";
    playback.Start(lastFight->report, lastFight->won, heroName, monsterName, !PlaybackWanted(),
                   [this, cell, texts] { riseFrom(cell, texts, 0); });
}

// Several drops of one cell rise together, one under the other.
void CityFightPanel::riseFrom(tv::gui::Node* cell, const std::vector<std::string>& texts, double delaySeconds) {
    if (!cell || texts.empty()) return;
    tv::engine::sound::play(tv::engine::sound::Effect::RewardRise);
    const tv::gui::Point middle =
        frame->rootToLocal(cell->localToRoot({cell->width() / 2, cell->height() / 2}));
    for (size_t k = 0; k < texts.size(); ++k)
        risers.Rise(texts[k], {middle.x, middle.y + 36.0f * static_cast<float>(k)}, delaySeconds);
}

void CityFightPanel::OnMessageShow(const std::vector<std::any>&) {
    // The message's own content is not read; the line shown comes from EventRules.
    SetMessage(EventRules::PickedUpText());
}

// The list opens only on a clear; the clear travels with it for its summary.
void CityFightPanel::OpenCityList() {
    PopupPanelManager::Open<CityPanel>(lastClear ? std::vector<std::any>{*lastClear} : std::vector<std::any>{});
}

// Each of the three cities has its own level map; any other city has none.
void CityFightPanel::OpenLevelMap() {
    // Without a city the id is 0, which matches no case, so no map opens.
    const int32_t id = tolvaneCity ? tolvaneCity->id : 0;
    const std::vector<std::any> para{tolvaneCity, currNum};
    switch (id) {
        case 1: PopupPanelManager::Open<MapPanel1>(para); break;
        case 2: PopupPanelManager::Open<MapPanel2>(para); break;
        case 3: PopupPanelManager::Open<MapPanel3>(para); break;
        default: break;
    }
}
