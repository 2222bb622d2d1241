#pragma once
#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/adventure/CityRun.h"
#include "game/data/TolvaneRecords.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/FightPlayback.h"
#include "game/ui/RisingLabels.h"

class CityFight;
class Hero;
class Monster;
class Player;

namespace tv::gui {
class Button;
class TextField;
}  // namespace tv::gui

// The adventure board: one level of the city being visited at a time, with up
// to eight cells on the level's map picture, the exits, the hero's figures, the
// firewood and a one-line message area. The visit's state is the CityRun this
// panel is (tolvaneCity, cityNum, currNum, currNumOK, currCount, mapNum, hero),
// so the rules that enter, build, move and count work on it directly. The panel
// decides nothing itself: it asks the fight, the rewards, the move rule and the
// event outcome, then shows what they answered.
//
// The status texts (title, hero, firewood) are written only when a level is
// built and on FIGHT_GOLD_ZUANSHI, so firewood won in a fight shows after the
// next of these. A cell hidden by a won fight or an opened event stays hidden
// only until its level is built again.
//
// Beside those, and deciding nothing: a settled fight is played back over the
// map (FightPlayback, from the rule's record, after the reward is paid and the
// cell counted), what it paid rises from its cell (RisingLabels), a loss says
// how far it fell short under the buttons, each monster card marks whether the
// hero would win (Combat::Foresee), and a label there names the level and its
// place in the city. The visit's newest fight stays in lastFight for the city
// list's summary when it cleared the city.
class CityFightPanel : public BasePopupPanel, public CityRun {
public:
    static constexpr const char* ClassName = "CityFightPanel";
    static constexpr int SlotCount = 8;

    void Init() override;
    // para = [const TolvaneCity*, the city's number of levels (a number or its decimal text)].
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    tv::gui::Component* CreateView() override;

    void SetInfo();
    void CreatedMap();
    void levelCom(const CityFight& cityFight, tv::gui::Button* slot);
    void ShowMonster(tv::gui::Button* slot, const std::shared_ptr<::Monster>& monster);
    void ShowEvent(tv::gui::Button* slot, const TolvaneEventlist* eventData);

    // The fight's side of the board.
    void ShangHai(::Monster& monster);
    std::string FightResult(const ::Monster& monster);
    std::string TeShuResult(const ::Monster& monster);
    void OnMonsterClick(tv::gui::EventContext& context);
    void OnMonsterShow(const std::vector<std::any>& para);
    void OnMonsterShowResult(const ::Monster* monster);

    void OnEventClick(tv::gui::EventContext& context);
    void OnEventShow(const std::vector<std::any>& para);

    void OnFangXiangClick(tv::gui::EventContext& context);
    void OnMinMapClick(tv::gui::EventContext& context);
    void OnPackClick(tv::gui::EventContext& context);
    void OnHuoGuoClick(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);
    // The keyboard plays the board as taps do: an arrow takes the exit on its
    // side, 1 to 8 tap the cell in that slot. A key whose button is not shown
    // does nothing, as there is nothing to tap.
    void OnKeyDown(tv::gui::EventContext& context);
    void OnGoldZuanShiClick(const std::vector<std::any>& para);
    void OnMessageShow(const std::vector<std::any>& para);

    // The message line's text (child "n1" of "n88/n4").
    void SetMessage(const std::string& text);
    const std::string& Message() const;

    tv::gui::Button* btnClose = nullptr;
    tv::gui::TextField* titleT = nullptr;
    tv::gui::TextField* gongjiT = nullptr;
    tv::gui::TextField* fangyuT = nullptr;
    tv::gui::TextField* hpT = nullptr;
    tv::gui::TextField* chaihuoT = nullptr;
    tv::gui::Component* messageCom = nullptr;
    tv::gui::TextField* messageT = nullptr;
    tv::gui::Button* btnPack = nullptr;
    tv::gui::Button* btnHuoGuo = nullptr;
    tv::gui::Button* minMax = nullptr;
    tv::gui::Button* btnUp = nullptr;
    tv::gui::Button* btnDown = nullptr;
    tv::gui::Button* btnLeft = nullptr;
    tv::gui::Button* btnRight = nullptr;
    tv::gui::Component* mapCom = nullptr;  // the map picture shown, none before the first level
    std::array<tv::gui::Button*, SlotCount> mCom{};  // its slots g2..g9
    tv::gui::TextField* placeT = nullptr;   // "place": the level's name and 第N/总层
    tv::gui::TextField* marginT = nullptr;  // "margin": how far the last lost fight fell short
    FightPlayback playback;                 // over the "fight" overlay
    RisingLabels risers;                    // "rise0".. : what a cell paid

    // Whether fights are played back (the fight_playback setting, on unless off).
    static bool PlaybackWanted();

private:
    // The player who plays the visit; a board without one does nothing.
    ::Player* player() const;
    void writeStatus(bool labelled);
    void OpenCityList();
    void OpenLevelMap();
    void settleFight(::Monster& monster, tv::gui::Button* cell);
    // Plays the newest fight back and then lets its drops rise from `cell`.
    void playBack(tv::gui::Node* cell);
    void riseFrom(tv::gui::Node* cell, const std::vector<std::string>& texts, double delaySeconds);
    // Shows on a monster's card whether the hero in play would win.
    void markCard(tv::gui::Button* slot, const ::Monster* monster);
    void refreshMarks();
    // The event cell last opened: an event's fight or find rises from there.
    tv::gui::Button* eventCell_ = nullptr;
    // Counts one resolved cell; on the city's last level opens the city list
    // and closes the board. True when the board closed.
    bool countCell();
};
