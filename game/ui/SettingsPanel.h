#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class List;
class TextField;
class TextInput;
}  // namespace tv::gui

// The settings popup of the camp: sound effects, music and fullscreen on or
// off, the window's size, the save backups, and the save as a file. It only
// writes the engine's settings (whoever applies one listens for it), so in a
// headless run a toggle still stores and shows its state. Every backup is a
// row with its date and kind; tapping one asks first, then SaveBackups
// restores it. Export writes the player to the data folder's save file;
// import reads the file the path field names (empty: the exported file)
// through SaveFile: a file it would refuse is refused at once, any other asks
// first. Its "游戏统计" button opens the statistics page.
// A tap outside the window closes it.
class SettingsPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "SettingsPanel";
    static constexpr const char* BackupItemUrl = "ui://f2iijc3nsb0001";
    // The sizes offered, in window pixels: the design's shape at three scales.
    static constexpr std::string_view WindowSizes[] = {"360x640", "480x852", "640x1136"};
    static constexpr std::string_view WindowSizeNames[] = {"小", "中", "大"};

    ~SettingsPanel() override;
    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    // Every toggle and size button from the settings, and the backup list.
    void SetInfo();

    void OnSound(tv::gui::EventContext& context);
    void OnMusic(tv::gui::EventContext& context);
    void OnFullscreen(tv::gui::EventContext& context);
    void OnPlayback(tv::gui::EventContext& context);
    void OnSize(tv::gui::EventContext& context);
    void OnBackup(tv::gui::EventContext& context);
    void OnExport(tv::gui::EventContext& context);
    void OnImport(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);
    // Opens the statistics page over the settings.
    void OnStats(tv::gui::EventContext& context);

    tv::gui::Button* btnSound = nullptr;       // "sound"
    tv::gui::Button* btnMusic = nullptr;       // "music"
    tv::gui::Button* btnFullscreen = nullptr;  // "fullscreen"
    tv::gui::Button* btnPlayback = nullptr;    // "playback": the board's fight playback
    std::vector<tv::gui::Button*> btnSizes;    // "size0".."size2"
    tv::gui::List* lsBackups = nullptr;        // "backups"
    tv::gui::Node* noBackup = nullptr;         // "nobackup"
    tv::gui::TextInput* inputPath = nullptr;   // "path"
    tv::gui::Button* btnExport = nullptr;      // "export"
    tv::gui::Button* btnImport = nullptr;      // "import"
    tv::gui::Button* btnClose = nullptr;       // "n8"
    tv::gui::Button* btnStats = nullptr;       // "stats"

private:
    void toggle(std::string_view name, bool fallback);
    void fitHost();
    // A setting changed elsewhere (the window left fullscreen by itself)
    // shows while the popup is up.
    int settingsListener_ = 0;
};

// The question before a backup or a file replaces the save: the side-bar
// popup's window with its own texts. The confirm button runs what was asked
// for; the close button, or a tap beside the window, asks nothing.
class SettingsConfirmPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "SettingsConfirmPanel";

    void Init() override;
    tv::gui::Component* CreateView() override;
    // Opens the question; `confirmed` runs once, after the popup closes.
    static void Ask(const std::string& title, const std::string& info, std::string_view caption,
                    std::function<void()> confirmed);

    void OnConfirm(tv::gui::EventContext& context);
    void OnCancel(tv::gui::EventContext& context);

    tv::gui::Button* btnConfirm = nullptr;  // "n8"
    tv::gui::Button* btnCancel = nullptr;   // "n19"

private:
    std::function<void()> confirmed_;
};
