#pragma once
#include <string>

#include "platform/engine/behaviour.h"

// The game scene's entry behaviour. Enabling it marks the process as in play
// and registers GameNetwork's 20-second tick; starting it (once, before the
// first frame) runs the start-up sequence: UI scale, default font, the static
// tables, the account state, then the start request, which leaves a player in
// GameNetwork and the main screen open. The advertising SDK's native side
// reaches it by name through ggReceive. It does no per-frame work.
class TolvaneMain : public tv::engine::Behaviour {
public:
    static constexpr int ManualWidth = 640;
    static constexpr int ManualHeight = 1136;
    static constexpr const char* DefaultFont = "W04";
    // The UI package every screen is built from.
    static constexpr const char* ScreensPackage = "Main";
    // Set by --login: start-up shows the login screen, whose start button then
    // runs the start request, instead of running it at once.
    static inline bool LoginFirst = false;

    TolvaneMain();

    void onEnable() override;
    void start() override;

    // The ad result text ("code,adPoint"), handed on unchanged to the ad bridge.
    void ggReceive(const std::string& text);

    // The twelve tables in their fixed order; an error stops at the failing
    // table. A load begun ahead (BeginLoadStaticTables) is waited for here and
    // its error rethrown; without one the tables are loaded now.
    static void LoadStaticData();
};
