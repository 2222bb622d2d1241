// The smelting hotpot as a player sees it, drawn headless on the shipped
// tables and package: every tab with every item of the tables owned in large
// counts and a ten-digit firewood line, the longest tab scrolled to its end,
// and the longest refusal a player can read. The pictures go to
// $TOLVANE_SCREENSHOT_DIR (or a temporary folder) to be looked at; the test
// checks they were drawn at the design size and that the rows fit their list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL2/SDL_image.h>

#include "game/camp/Smelting.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RongLianHuoGuoPanel.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/sdl/sdl_host.h"
#include "support/screen_shots.h"
#include "support/screens_reset.h"

namespace fs = std::filesystem;

namespace {

// Every item in the bag, so every ingredient reads as held.
class HuoGuoScreens : public ShippedScreenShots {
protected:
    void SetUp() override {
        ShippedScreenShots::SetUp();
        for (const auto& [id, row] : TolvaneItemUtils::Dict)
            GrantItem(*player, *row, 999999);
    }
};

TEST_F(HuoGuoScreens, EveryTabWithAFullInventory) {
    auto* pot = PopupPanelManager::Open<RongLianHuoGuoPanel>({});
    const fs::path dir = ScreenshotDir("tolvane_huoguo_screens");
    tv::gui::Button* tabs[] = {pot->weaponCom, pot->shieldCom, pot->ringCom, pot->cailiaoCom};
    int longest = 1;
    size_t rows = 0;
    for (int type = 1; type <= 4; ++type) {
        ASSERT_TRUE(tv::gui::Root::inst().click(tabs[type - 1]));
        const size_t listed = Smelting::RecipesOfType(type).size();
        EXPECT_EQ(pot->lsSigns->numChildren(), static_cast<int>(listed));
        if (listed > rows) {
            rows = listed;
            longest = type;
        }
        draw(dir / ("huoguo_tab" + std::to_string(type) + ".png"));
    }
    // The tab with the most recipes is taller than its list and scrolls to
    // show its last row whole.
    ASSERT_TRUE(tv::gui::Root::inst().click(tabs[longest - 1]));
    ASSERT_GT(pot->lsSigns->maxScrollY(), 0.0f);
    pot->lsSigns->setScrollY(pot->lsSigns->maxScrollY());
    draw(dir / ("huoguo_tab" + std::to_string(longest) + "_end.png"));

    // A smelt with everything owned, then the longest refusal: the recipe
    // with the most ingredients, none owned, and no firewood.
    ASSERT_TRUE(tv::gui::Root::inst().click(pot->lsSigns->getChildAt(0)->asComponent()->getChild("n30")));
    draw(dir / "huoguo_smelted.png", 0.3);
    player->cityItemEffectMemory.ItemEffects.clear();
    player->baseInfo.Gold = 0;
    const TolvaneRongLianHuoGuo* most = nullptr;
    for (const TolvaneRongLianHuoGuo* r : TolvaneRongLianHuoGuoUtils::getList())
        if (!most || Smelting::MeltPairs(*r).size() > Smelting::MeltPairs(*most).size()) most = r;
    ASSERT_NE(most, nullptr);
    pot->dataIndex = most->type;
    pot->SetInfo();
    tv::gui::Node* row = nullptr;
    for (int i = 0; i < pot->lsSigns->numChildren(); ++i) {
        tv::gui::Node* button = pot->lsSigns->getChildAt(i)->asComponent()->getChild("n30");
        if (std::any_cast<const TolvaneRongLianHuoGuo*>(button->userData()) == most) row = button;
    }
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(tv::gui::Root::inst().click(row));
    draw(dir / "huoguo_refused.png", 0.3);
}

}  // namespace
