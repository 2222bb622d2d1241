/*
 * Each request goes to its registered hook or, when that is empty, to the log. The test comes
 * first because calling an empty std::function throws std::bad_function_call, so rules can run
 * without screens.
 */
#include "game/core/ScreenHooks.h"

#include "platform/engine/log.h"

void ScreenHooks::MainScreen() {
    if (OpenMainScreen) {
        OpenMainScreen();
        return;
    }
    tv::engine::logLine("no screens are registered: the main screen is not opened");
}

void ScreenHooks::Notice(const std::string& text) {
    if (ShowNotice) {
        ShowNotice(text);
        return;
    }
    tv::engine::logf("no screens are registered; notice: {}", text);
}

void ScreenHooks::Story() {
    if (ShowStory) {
        ShowStory();
        return;
    }
    tv::engine::logLine("no screens are registered: the opening story is not shown");
}

void ScreenHooks::SaveWarning(const std::string& text) {
    if (ShowSaveWarning) {
        ShowSaveWarning(text);
        return;
    }
    // An empty text takes the warning down, as SaveHealth::Landed does, so without a screen there
    // is nothing to log. A registered hook still receives it.
    if (!text.empty()) tv::engine::logf("no screens are registered; save warning: {}", text);
}

void ScreenHooks::WelcomeBack(const std::string& text) {
    if (ShowWelcomeBack) {
        ShowWelcomeBack(text);
        return;
    }
    tv::engine::logf("no screens are registered; welcome back: {}", text);
}

void ScreenHooks::Reset() {
    ShowWelcomeBack = nullptr;
    ShowSaveWarning = nullptr;
    OpenMainScreen = nullptr;
    ShowNotice = nullptr;
    ShowStory = nullptr;
}
