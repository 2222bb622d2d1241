#pragma once
#include <any>
#include <memory>
#include <vector>

#include "game/data/TolvaneRecords.h"
#include "game/ui/BasePopupPanel.h"

class Hero;

namespace tv::gui {
class List;
class TextField;
}  // namespace tv::gui

// The options of an event cell: the event's name, its description and one row
// per option. Choosing a row asks the event rules what it does and tells the
// board on the bus (MONSTER_SHOW for a fight, EVENT_SHOW for a find or a
// leave) before the list closes, so the board settles the option while the
// list is still open. An option of an unknown kind does nothing and the list
// stays open. The board used the event up when it opened the list: a tap
// outside the window closes the list and the event stays used until the level
// is built again.
class EventListPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "EventListPanel";
    // The option row's list item, "item_event_option" of the package.
    static constexpr const char* OptionItemUrl = "ui://f2iijc3necsd74f";

    void Init() override;
    // para = [const TolvaneCity*, level number, const TolvaneEventlist*, std::shared_ptr<Hero>].
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void SetInfo();
    void OnOptClick(tv::gui::EventContext& context);

    tv::gui::List* lsSigns = nullptr;
    tv::gui::TextField* nameT = nullptr;
    tv::gui::TextField* infoT = nullptr;
    const TolvaneCity* tolvaneCity = nullptr;
    int32_t currNum = 0;
    const TolvaneEventlist* eventData = nullptr;
    std::shared_ptr<Hero> hero;  // the board's, passed along
};
