#pragma once
#include <any>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class TextField;
}

// The waiting popup while the player's data is fetched: it counts the seconds
// waited from 1 and closes itself when the bus says the data is there (DATAPB).
// The one-second timer is left running while the popup is hidden; the next Show
// sets the count back to 1 and restarts it.
class ProgressBarDataPanel : public BasePopupPanel {
public:
    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    void Dispose() override;
    tv::gui::Component* CreateView() override;

    void OnConnectCall(const std::any& param);
    void OnDataPBMsg(const std::vector<std::any>& para);

    tv::gui::TextField* tfTitle = nullptr;  // "n20" of the frame, variable "time"
    int time = 0;

private:
    void showTime();
};
