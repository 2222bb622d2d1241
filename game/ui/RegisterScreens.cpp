/*
 * Fills the ScreenHooks callbacks, so code that requests a screen need not include the panel
 * classes.
 */
#include "game/ui/RegisterScreens.h"

#include "game/core/ScreenHooks.h"
#include "game/ui/CreatePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/SaveWarningPanel.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "game/ui/WelcomeBackPanel.h"

// The lambdas capture nothing and no panel is created here; a registry builds each one when its
// hook first runs.
void RegisterScreenHooks() {
    ScreenHooks::OpenMainScreen = [] { PanelManager::Open<MainPanel>({}); };
    ScreenHooks::ShowStory = [] { PanelManager::Open<CreatePanel>({}); };
    ScreenHooks::ShowNotice = [](const std::string& text) { TextPanelMgr::Show(text); };
    ScreenHooks::ShowSaveWarning = [](const std::string& text) { SaveWarningPanel::Set(text); };
    ScreenHooks::ShowWelcomeBack = [](const std::string& text) { PopupPanelManager::Open<WelcomeBackPanel>({text}); };
}
