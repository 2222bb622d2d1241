#pragma once
#include <any>
#include <cstdint>
#include <vector>

#include "game/data/TolvaneRecords.h"
#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
}

// A read-only overview of one city: a picture with one marker per level. A
// marker shows only for a level the player has opened; the level the hero
// stands on shows the hero ("n2"), every other open level the open mark
// ("n3"). Nothing here changes state and the markers take no taps: the map
// closes with its close button or a tap outside its window.
//
// The three maps are one design in three copies; each class names its
// component and its number of markers, the rest lives here.
class MapPanel : public BasePopupPanel {
public:
    void Init() override;
    // para = [city row (const TolvaneCity*), the board's current level (an
    // integer, or its decimal text)].
    void Show(const std::vector<std::any>& para) override;
    void Close() override;
    tv::gui::Component* CreateView() override;

    void SetInfo();
    void OnCloseClick(tv::gui::EventContext& context);

    // Marker n stands for level n; buttons[n - 1] is marker n.
    std::vector<tv::gui::Button*> buttons;
    tv::gui::Button* btnClose = nullptr;
    const TolvaneCity* tolvaneCity = nullptr;
    int32_t currNum = 0;

protected:
    MapPanel(const char* component, int32_t markers);

private:
    const char* component_;
};

class MapPanel1 : public MapPanel {
public:
    static constexpr int32_t allCount = 71;
    MapPanel1() : MapPanel("panel_main_map1_1", allCount) {}
};

class MapPanel2 : public MapPanel {
public:
    static constexpr int32_t allCount = 92;
    MapPanel2() : MapPanel("panel_main_map2_1", allCount) {}
};

class MapPanel3 : public MapPanel {
public:
    static constexpr int32_t allCount = 126;
    MapPanel3() : MapPanel("panel_main_map3_1", allCount) {}
};
