#pragma once
#include <string>

#include "game/ui/BaseFlyPanel.h"
#include "platform/gui/event.h"

namespace tv::gui {
class TextField;
}

// The warning that saves are failing: the component "panel_savewarn" at the
// top of the screen, over every screen and popup, for as long as the store
// refuses the player's save. It takes no tap, so the game stays playable under
// it, except where the host hands the player files (a web page): there a tap
// exports the save. SaveHealth decides when it shows and what it says.
class SaveWarningPanel : public BaseFlyPanel {
public:
    static constexpr float Top = 8;
    // Not centred: the 500-px banner ends at 520, clear of the close buttons
    // at the top right (the board's starts at 536, the list popups' at 526).
    static constexpr float Left = 20;

    tv::gui::TextField* tfText = nullptr;

    // Shows `text`, or takes the warning down when it is empty.
    static void Set(const std::string& text);
    // The one warning, null until the first one was shown.
    static SaveWarningPanel* Instance();
    static void Reset();

    void Init() override;
    tv::gui::Component* CreateView() override;
    void OnClick(tv::gui::EventContext& context);
};
