/*
 * Shows and changes the engine's settings, lists the save backups, and starts the export, import
 * and restore of a save. The panel keeps no copy of a setting: a handler writes the new value,
 * then SetInfo redraws every button and the backup list from what is stored. A restore or an
 * import passes through SettingsConfirmPanel, which holds the action as a callback until the
 * player answers. Init binds the children first, then fits the layout to the host, then starts
 * listening for changes.
 */
#include "game/ui/SettingsPanel.h"

#include <fmt/format.h>

#include "game/core/SaveChanges.h"
#include "game/player/SaveBackups.h"
#include "game/player/SaveFile.h"
#include "game/state/GameNetwork.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/SaveTransferPanel.h"
#include "game/ui/StatsPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/host_services.h"
#include "platform/engine/settings.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

namespace settings = tv::engine::settings;

namespace {

// Sound and music play until the player turns them off; the game starts in a
// window.
constexpr bool kSoundDefault = true;
// Each of these defaults is used both to draw a toggle and to flip it, and the two must agree. If
// unset music were drawn with true but flipped with false, the first tap would store true and the
// button would not change.
constexpr bool kMusicDefault = true;
constexpr bool kFullscreenDefault = false;
constexpr bool kFightPlaybackDefault = true;

void showToggle(tv::gui::Button* button, std::string_view what, bool on) {
    button->require<tv::gui::Node>("on")->setVisible(on);
    button->require<tv::gui::TextField>("title")->setText(fmt::format("{}：{}", what, on ? "开" : "关"));
}

// "小 360×640": "360x640" as the player reads it.
std::string sizeCaption(std::string_view name, std::string_view size) {
    // Changes the caption alone; the stored size keeps its plain "x". A text without an "x" passes
    // through as it is.
    std::string caption(size);
    if (auto x = caption.find('x'); x != std::string::npos) caption.replace(x, 1, "×");
    return fmt::format("{} {}", name, caption);
}

}  // namespace

tv::gui::Component* SettingsPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_setting_1");
}

void SettingsPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    btnSound = frame->require<tv::gui::Button>("sound");
    btnSound->onClick({this, &SettingsPanel::OnSound});
    btnMusic = frame->require<tv::gui::Button>("music");
    btnMusic->onClick({this, &SettingsPanel::OnMusic});
    btnFullscreen = frame->require<tv::gui::Button>("fullscreen");
    btnFullscreen->onClick({this, &SettingsPanel::OnFullscreen});
    btnPlayback = frame->require<tv::gui::Button>("playback");
    btnPlayback->onClick({this, &SettingsPanel::OnPlayback});
    // The index ties three things together: the child "size0" to "size2", the stored size and its
    // name. A further size needs an entry in both arrays and a button in the frame.
    for (size_t i = 0; i < std::size(WindowSizes); ++i) {
        auto* button = frame->require<tv::gui::Button>(fmt::format("size{}", i));
        // Stored as a std::string because SetInfo and OnSize cast to exactly that type; a
        // string_view would not match.
        button->setUserData(std::string(WindowSizes[i]));
        button->require<tv::gui::TextField>("title")->setText(
            sizeCaption(WindowSizeNames[i], WindowSizes[i]));
        button->onClick({this, &SettingsPanel::OnSize});
        btnSizes.push_back(button);
    }
    lsBackups = frame->require<tv::gui::List>("backups");
    lsBackups->onClickItem({this, &SettingsPanel::OnBackup});
    noBackup = frame->require<tv::gui::Node>("nobackup");
    inputPath = frame->require<tv::gui::TextInput>("path");
    btnExport = frame->require<tv::gui::Button>("export");
    btnExport->onClick({this, &SettingsPanel::OnExport});
    btnImport = frame->require<tv::gui::Button>("import");
    btnImport->onClick({this, &SettingsPanel::OnImport});
    btnClose = frame->require<tv::gui::Button>("n8");
    btnClose->onClick({this, &SettingsPanel::OnCloseClick});
    btnStats = frame->require<tv::gui::Button>("stats");
    btnStats->onClick({this, &SettingsPanel::OnStats});
    // Needs the buttons and the list bound above. It shifts nodes from where they stand now, so a
    // second run would shift them again.
    fitHost();
    // The handlers here redraw by themselves, so fullscreen is the one setting listened for. A
    // hidden panel is skipped because Show redraws it anyway.
    settingsListener_ = settings::addListener([this](std::string_view name) {
        if (IsVisible && name == settings::kFullscreen) SetInfo();
    });
}

// The listener holds `this`, so it must go before the panel does. Zero means that Init has not
// registered one.
SettingsPanel::~SettingsPanel() {
    if (settingsListener_) settings::removeListener(settingsListener_);
}

// A host without a sized window or typed paths (a web page) shows neither
// row; what lies below a missing row moves up, and the backup list takes the
// room that is left.
void SettingsPanel::fitHost() {
    const tv::engine::host::Offers& offers = tv::engine::host::offers();
    btnFullscreen->setVisible(offers.fullscreen);
    auto* backups = static_cast<tv::gui::Node*>(lsBackups);
    float freed = 0;
    if (!offers.windowSizes) {
        frame->require<tv::gui::Node>("sizelabel")->setVisible(false);
        for (tv::gui::Button* button : btnSizes) button->setVisible(false);
        // The row's height is the distance from the size buttons down to the playback button: 300
        // and 360 give 60. It is measured before the loop, which moves the playback button.
        const float rowHeight = btnPlayback->y() - btnSizes[0]->y();
        for (const char* below : {"playlabel", "playback", "backuplabel", "backups", "nobackup"}) {
            auto* node = frame->require<tv::gui::Node>(below);
            node->setY(node->y() - rowHeight);
        }
        freed += rowHeight;
    }
    if (!offers.typedPaths) {
        auto* label = frame->require<tv::gui::Node>("filelabel");
        for (const char* name : {"filelabel", "inputbg", "path"}) frame->require<tv::gui::Node>(name)->setVisible(false);
        // The room from the file label down to the export button. Nothing moves here; the list
        // grows into it.
        freed += btnExport->y() - label->y();
    }
    // With 60 freed above the list and 80 below it, the list has already moved up by 60 and now
    // grows by 140, so its lower edge ends 80 further down.
    if (freed > 0) backups->setSize(backups->width(), backups->height() + freed);
}

void SettingsPanel::OnStats(tv::gui::EventContext&) {
    PopupPanelManager::Open<StatsPanel>({});
}

void SettingsPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    SetInfo();
}

void SettingsPanel::SetInfo() {
    showToggle(btnSound, "音效", settings::flag(settings::kSoundEffects, kSoundDefault));
    showToggle(btnMusic, "音乐", settings::flag(settings::kMusic, kMusicDefault));
    showToggle(btnFullscreen, "全屏", settings::flag(settings::kFullscreen, kFullscreenDefault));
    showToggle(btnPlayback, "战斗回放", settings::flag(settings::kFightPlayback, kFightPlaybackDefault));
    // With no size stored the text is empty and matches no button, so none is marked; a stored
    // size that is not offered has the same effect.
    const std::string size = settings::text(settings::kWindowSize).value_or("");
    for (tv::gui::Button* button : btnSizes)
        button->require<tv::gui::Node>("on")->setVisible(std::any_cast<std::string>(button->userData()) ==
                                                         size);

    // SetInfo runs after every toggle, so the old rows go back to the pool first; otherwise each
    // tap would add the backups again. A row from the pool may have served another backup, which
    // is why its user data and both texts are set each time.
    lsBackups->removeChildrenToPool();
    const auto backups = SaveBackups::List();
    for (const SaveBackups::Backup& backup : backups) {
        auto* item = lsBackups->getFromPool(BackupItemUrl)->asComponent();
        item->setUserData(backup.name);
        item->require<tv::gui::TextField>("n1")->setText(backup.date);
        item->require<tv::gui::TextField>("n2")->setText(std::string(SaveBackups::KindText(backup.kind)));
        lsBackups->addChild(item);
    }
    noBackup->setVisible(backups.empty());
}

// The fallback stands for a flag not stored yet: with sound unset and a fallback of true, the
// first tap stores false and the button reads "关".
void SettingsPanel::toggle(std::string_view name, bool fallback) {
    settings::setFlag(name, !settings::flag(name, fallback));
    SetInfo();
}

void SettingsPanel::OnSound(tv::gui::EventContext&) {
    toggle(settings::kSoundEffects, kSoundDefault);
}

void SettingsPanel::OnMusic(tv::gui::EventContext&) {
    toggle(settings::kMusic, kMusicDefault);
}

void SettingsPanel::OnFullscreen(tv::gui::EventContext&) {
    toggle(settings::kFullscreen, kFullscreenDefault);
}

void SettingsPanel::OnPlayback(tv::gui::EventContext&) {
    toggle(settings::kFightPlayback, kFightPlaybackDefault);
}

void SettingsPanel::OnSize(tv::gui::EventContext& context) {
    // The pointer form of the cast gives null where the user data is no string, and such a tap is
    // ignored. The middle button stores "480x852".
    const auto* size = std::any_cast<std::string>(&context.sender->userData());
    if (!size) return;
    settings::setText(settings::kWindowSize, *size);
    SetInfo();
}

void SettingsPanel::OnBackup(tv::gui::EventContext&) {
    tv::gui::Node* item = lsBackups->selectedItem();
    // Points into the row's own user data, which a later SetInfo rewrites. The callback below
    // therefore takes a copy of the name.
    const auto* name = item ? std::any_cast<std::string>(&item->userData()) : nullptr;
    if (!name) return;
    // The question repeats the date and kind as the row shows them, while the restore goes by the
    // backup's name.
    std::string label = item->asComponent()->require<tv::gui::TextField>("n1")->text() + " " +
                        item->asComponent()->require<tv::gui::TextField>("n2")->text();
    SettingsConfirmPanel::Ask("恢复备份", fmt::format("恢复{}的备份？\n当前存档会先备份。", label), "恢复",
                              [this, backup = *name] {
                                  // The notice is shown for success and failure alike. After a
                                  // failure the panel stays open and reads the list again, so it
                                  // shows the backups that exist now.
                                  const SaveOutcome outcome = SaveChanges::Restore(backup);
                                  TextPanelMgr::Show(outcome.notice);
                                  // The main screen shows the restored player.
                                  if (outcome.done)
                                      Close();
                                  else
                                      SetInfo();
                              });
}

void SettingsPanel::OnExport(tv::gui::EventContext&) {
    // Where the host hands the player files, the save leaves the device.
    if (tv::engine::host::canHandOverFiles()) {
        SaveCodePanel::Export();
        return;
    }
    if (!GameNetwork::Player) {
        TextPanelMgr::Show("还没有可以导出的存档");
        return;
    }
    std::filesystem::path file;
    // Any exception while finding the path is told as a missing data folder, and nothing is
    // written. Past this point the export's own notice reports how it went.
    try {
        file = SaveFile::DefaultPath();
    } catch (const std::exception&) {
        TextPanelMgr::Show("找不到数据文件夹，无法导出");
        return;
    }
    TextPanelMgr::Show(SaveFile::Export(*GameNetwork::Player, file).notice);
}

void SettingsPanel::OnImport(tv::gui::EventContext&) {
    // Without typed paths the save comes from a picked file or a pasted code.
    if (!tv::engine::host::offers().typedPaths) {
        PopupPanelManager::Open<SaveImportPanel>({});
        return;
    }
    std::filesystem::path file;
    // A refusal is caught ahead of the general handler so that the player reads its own reason;
    // any other exception is told as a missing data folder.
    try {
        file = SaveFile::Resolve(inputPath->text());
    } catch (const SaveFile::Refused& refused) {
        TextPanelMgr::Show(refused.what());
        return;
    } catch (const std::exception&) {
        TextPanelMgr::Show("找不到数据文件夹，请填写完整路径");
        return;
    }
    // The settings close only after an import that replaced the save; after a refusal or a
    // cancelled question they stay open with the typed path.
    AskToImportFile(file, [this] { Close(); });
}

void SettingsPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}

tv::gui::Component* SettingsConfirmPanel::CreateView() {
    // The same package component as RuKouPanel, so the children "n8", "n19" and "n4" are shared
    // with that popup, and renaming one there affects both.
    return tv::gui::Package::createObjectChecked("Main", "panel_rukou_1");
}

void SettingsConfirmPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    btnConfirm = frame->require<tv::gui::Button>("n8");
    btnConfirm->onClick({this, &SettingsConfirmPanel::OnConfirm});
    btnCancel = frame->require<tv::gui::Button>("n19");
    btnCancel->onClick({this, &SettingsConfirmPanel::OnCancel});
}

// The texts and the callback are set before the popup opens, which relies on Get returning a panel
// whose Init has already bound the frame and the button. Assigning the callback replaces whatever
// an earlier question left behind.
void SettingsConfirmPanel::Ask(const std::string& title, const std::string& info, std::string_view caption,
                               std::function<void()> confirmed) {
    auto* panel = PopupPanelManager::Get<SettingsConfirmPanel>();
    panel->frame->require<tv::gui::TextField>("title")->setText(title);
    panel->frame->require<tv::gui::TextField>("info")->setText(info);
    panel->btnConfirm->require<tv::gui::TextField>("n4")->setText(std::string(caption));
    panel->confirmed_ = std::move(confirmed);
    PopupPanelManager::Open<SettingsConfirmPanel>({});
}

void SettingsConfirmPanel::OnConfirm(tv::gui::EventContext&) {
    // The question closes before the action runs, so the action's notice and any popups it closes
    // come after it.
    Close();
    // Taken out first: a second tap finds nothing to run.
    std::function<void()> confirmed = std::move(confirmed_);
    // A moved-from std::function has no specified content, so it is emptied explicitly. This has
    // to come before the call: an action that asked another question would otherwise have its new
    // callback wiped.
    confirmed_ = nullptr;
    if (confirmed) confirmed();
}

void SettingsConfirmPanel::OnCancel(tv::gui::EventContext&) {
    // Drops the action together with what it captured, such as a pasted code.
    confirmed_ = nullptr;
    Close();
}
