/*
 * Draws a city map by showing or hiding one marker per level. The constructor fixes the component
 * and the number of markers, Init looks up and hides them all, and Show reads the city and current
 * level before SetInfo decides how each marker looks. SetInfo relies on Init having checked the
 * children.
 */
#include "game/ui/MapPanel.h"

#include <stdexcept>
#include <string>

#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/PanelPara.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"

// Only the pointer to the component name is kept, and CreateView reads it later, so the text must
// outlive the panel; the subclasses pass string literals.
MapPanel::MapPanel(const char* component, int32_t markers)
    : buttons(static_cast<size_t>(markers), nullptr), component_(component) {}

tv::gui::Component* MapPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", component_);
}

void MapPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Children are named from "1", so buttons[0] is child "1"; a package lacking one of the
        // expected numbers fails here.
        tv::gui::Button* marker = frame->require<tv::gui::Button>(std::to_string(i + 1));
        // Both images are looked up now, so a marker without them fails when
        // the map is built rather than on the first Show.
        marker->require<tv::gui::Node>("n2");
        marker->require<tv::gui::Node>("n3");
        marker->setVisible(false);
        buttons[i] = marker;
    }
    btnClose = frame->require<tv::gui::Button>("n7");
    btnClose->onClick({this, &MapPanel::OnCloseClick});
}

void MapPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    tolvaneCity = PanelPara::City(para, 0, "MapPanel");
    currNum = PanelPara::Int(para, 1, "MapPanel");
    SetInfo();
}

void MapPanel::Close() {
    BasePopupPanel::Close();
}

void MapPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}

void MapPanel::SetInfo() {
    const std::shared_ptr<Player>& player = GameNetwork::Player;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const int32_t level = static_cast<int32_t>(i) + 1;
        tv::gui::Button* marker = buttons[i];
        // Without a player or a city no level counts as open, and every marker is hidden.
        const bool open = player && tolvaneCity && player->fightMapCityMemory.IsMap(tolvaneCity->id, level);
        marker->setVisible(open);
        if (!open) continue;
        // With levels 1 to 4 open and currNum 3, marker 3 shows "n2", markers 1, 2 and 4 show
        // "n3", and the rest stay hidden. Both images are set each time, because the same markers
        // are reused for the next Show.
        const bool here = level == currNum;
        marker->getChild("n2")->setVisible(here);
        marker->getChild("n3")->setVisible(!here);
    }
}
