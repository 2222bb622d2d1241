#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "game/adventure/CityRun.h"
#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class TextField;
}

// The summary over the city list after a clear: the city's name, the last
// fight and what it dropped, the time and fights the city took, and the city
// it opened. Any tap closes it; after the table's last city it then opens the
// ending, once in the player's whole game (PlayStats::endingSeen). It decides
// nothing: the clear was counted and paid before the board closed.
class CityClearPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "CityClearPanel";

    void Init() override;
    // para = [CityClear].
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    tv::gui::Component* CreateView() override;

    void OnFrameClick(tv::gui::EventContext& context);

    // The fight that cleared the city, from the visit's LastFight (its
    // monster, how many exchanges, what it paid); for a clear an event made,
    // what the board's message line last said.
    static std::string LastFightText();

    tv::gui::TextField* cityT = nullptr;
    tv::gui::TextField* lastLabelT = nullptr;
    tv::gui::TextField* lastT = nullptr;
    tv::gui::TextField* tookT = nullptr;
    tv::gui::TextField* nextT = nullptr;

private:
    std::optional<CityClear> clear_;
};
