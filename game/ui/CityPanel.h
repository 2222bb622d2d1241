#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"
#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class List;
}  // namespace tv::gui

// The city list, where a visit starts: one row per city that has levels, in
// table order, with its name and number of levels, what unlocks it, and an
// enter button on the unlocked ones. The rows are made anew on every Show, so a
// city cleared on the board shows unlocked the next time the list opens, and
// each enter button carries exactly one handler. Beside what the unlock rule
// shows, a row marks a cleared city and the level last played there.
// Opened with a CityClear (the board does, on a clear), it shows the clear's
// summary over itself.
class CityPanel : public BasePopupPanel {
public:
    // The list's row resource.
    static constexpr const char* ItemUrl = "ui://f2iijc3nhide771";

    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    void Dispose() override;
    tv::gui::Component* CreateView() override;

    void SetInfo();
    // The cleared medal and the last-played line of one row.
    void ShowMarks(tv::gui::Component& row, const TolvaneCity& city);
    // Enters the city of the tapped row: rolls every level of it, opens the
    // board on level 1 and closes the list. The button's user data is
    // [const TolvaneCity*, int32_t number of levels].
    void OnCityClick(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);

    // "<name>(共<levels>层)".
    static std::string NameText(const TolvaneCity& city, int32_t levels);
    // "解锁条件:" then "无" for "0", "通关【<name>】" for a city of the table, and
    // nothing for an id the table does not hold (or a text that is no id).
    static std::string UnlockText(const TolvaneCity& city);

    tv::gui::Button* btnClose = nullptr;
    tv::gui::List* lsItems = nullptr;
};
