#pragma once
#include <any>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/ui/BasePanel.h"

namespace tv::gui {
class Button;
class TextField;
class Transition;
struct EventContext;
}  // namespace tv::gui

// The camp, the one full-screen panel of a run: the hero's hit points, attack
// and defence, a tip line that changes every ten seconds, and the buttons that
// open every feature as a popup over it. It only shows state and opens popups;
// it changes nothing and fires nothing. The hero block is refreshed on Show and
// on HomeBase (fired when the inventory or the hotpot is closed with its close
// button), not continuously.
//
// The firewood counter is the exception: the board's fights, the hotpot, the
// sign-in, the video and the entrance reward all change the firewood without
// a message the camp hears, so the camp compares it at the end of every
// dispatch (tv::gui::addDispatchObserver) and redraws only when it moved. A
// gain rises as "+N" beside it once the camp is in front (after the popup that
// paid it closes). While the program sleeps nothing is compared.
class MainPanel : public BasePanel {
public:
    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    void Dispose() override;
    tv::gui::Component* CreateView() override;

    void OnCityClick(tv::gui::EventContext& context);
    void OnSign(tv::gui::EventContext& context);
    void OnHuoGuoClick(tv::gui::EventContext& context);
    void OnPackHeroClick(tv::gui::EventContext& context);
    void OnRuKou(tv::gui::EventContext& context);
    void OnSetting(tv::gui::EventContext& context);
    void OnFightInfo(const std::any& param);
    void OnHomeBase(const std::vector<std::any>& para);
    void OnHeroInfo();
    // The firewood counter, with a rising "+N" when it grew since last shown.
    void OnFirewood();

    // Whether a channel shows the side-bar entrance: only "1" and "4" do.
    static bool IsRuKouChannel(std::string_view appId);

    tv::gui::Button* btnCity = nullptr;
    tv::gui::Transition* transCity = nullptr;
    tv::gui::Button* btnsign = nullptr;
    tv::gui::Transition* transsign = nullptr;
    tv::gui::Button* btnHuoGuo = nullptr;
    tv::gui::Button* btnPack = nullptr;
    tv::gui::TextField* newText = nullptr;
    tv::gui::Button* btnrukou = nullptr;
    tv::gui::Transition* transrukou = nullptr;
    tv::gui::Button* btnSetting = nullptr;  // "n90", the gear: opens SettingsPanel
    tv::gui::TextField* hpText = nullptr;
    tv::gui::TextField* atkText = nullptr;
    tv::gui::TextField* defText = nullptr;
    tv::gui::TextField* firewoodText = nullptr;  // "firewood/n1": 柴火 and the amount

private:
    tv::gui::Component* firewoodBox = nullptr;
    bool InFront() const;
    int64_t shownFirewood = -1;  // -1: nothing shown yet, the first showing rises nothing
    int64_t unseenGain = 0;      // gained while something covered the camp
};
