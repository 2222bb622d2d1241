#pragma once
#include <functional>
#include <string>

// What the requests ask of the screens, reached without knowing them: the rules
// never include a panel, so the UI layer fills these in when the game scene
// starts (RegisterScreenHooks in game/ui). Left empty, a request that would
// open a screen opens none and a notice goes to the log instead, which is what
// the rule tests and the tools that run rules without a screen want.
class ScreenHooks {
public:
    // Opens the main screen as the one current full-screen panel.
    static inline std::function<void()> OpenMainScreen;
    // Shows a floating notice to the player.
    static inline std::function<void(const std::string&)> ShowNotice;
    // Shows the opening story over the main screen; the start request asks
    // for it only for a player it has just created, never for a loaded one.
    static inline std::function<void()> ShowStory;
    // Puts up the warning that saves are failing, kept on screen over every
    // screen until called again with an empty text.
    static inline std::function<void(const std::string&)> ShowSaveWarning;

    // Shows what arrived while the player was away, over the main screen.
    static inline std::function<void(const std::string&)> ShowWelcomeBack;

    static void MainScreen();
    static void Notice(const std::string& text);
    static void Story();
    static void SaveWarning(const std::string& text);
    static void WelcomeBack(const std::string& text);
    // Every hook empty again, for tests.
    static void Reset();
};
