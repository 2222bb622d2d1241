// The settings popup on the shipped package: the camp's gear opens it, a
// toggle or a size writes the engine's setting (a listener hears it) and shows
// it, the backup list names each backup's date and kind, and a restore or an
// import goes through the question and then shows the player it loaded. The
// rules' own cases are tests/game/player/save_backups_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/SaveBackups.h"
#include "game/player/SaveFile.h"
#include "game/state/GameNetwork.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/SaveTransferPanel.h"
#include "game/ui/SettingsPanel.h"
#include "platform/engine/dates.h"
#include "platform/engine/host_services.h"
#include "platform/engine/settings.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "support/player_builder.h"
#include "support/screens_reset.h"
#include "support/temp_data_home.h"
#include "support/test_tables.h"

namespace {

namespace fs = std::filesystem;
namespace settings = tv::engine::settings;

// Starts each test on the camp screen with a current player of 100 firewood and a temporary data
// folder, and records the name of each setting that changes.
class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreensOverShippedPackage();
        // The camp's HP text is checked against the 20 in this row after a restore.
        tables.hero(101, 10, 5, 20);
        // Made before the player and the camp, so whatever they store already goes to the
        // temporary folder.
        home.emplace("tv_settings_ui");
        dataHome = home->path();
        play(100);
        PanelManager::Open<MainPanel>({});
        heard = {};
        // Added only after the camp is open, so heard holds just the changes made by the test
        // itself.
        listener = settings::addListener([this](std::string_view name) { heard.emplace_back(name); });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        settings::removeListener(listener);
        ResetScreens();
        tv::engine::fixDate(std::nullopt);
        home.reset();
    }
    // Builds player 7 and makes it the current one. A restore or an import puts another object in
    // GameNetwork::Player, so tests read through that pointer afterwards and do not keep this
    // reference.
    Player& play(int64_t gold) {
        Player& p = PlayerBuilder("7").hero(101).makeCurrent();
        p.baseInfo.heroId = 101;
        p.baseInfo.Gold = gold;
        p.baseInfo.signTime = "0";
        p.baseInfo.rukouTime = "0";
        return p;
    }
    // Goes through the camp's gear, so the camp must be open and the gear within reach of a click.
    // A failed click is reported but does not stop the test.
    SettingsPanel* open() {
        EXPECT_TRUE(tv::gui::Root::inst().click(PanelManager::Get<MainPanel>()->btnSetting));
        return PopupPanelManager::Get<SettingsPanel>();
    }
    static std::string title(tv::gui::Button* b) { return b->require<tv::gui::TextField>("title")->text(); }
    static bool lit(tv::gui::Button* b) { return b->getChild("on")->visible(); }
    static SettingsConfirmPanel* question() { return PopupPanelManager::Get<SettingsConfirmPanel>(); }
    // Returns false when the click reaches nothing, as with a button on a closed popup.
    static bool tap(tv::gui::Node* node) { return tv::gui::Root::inst().click(node); }

    TestTables tables;
    fs::path dataHome;
    std::optional<TempDataHome> home;
    std::vector<std::string> heard;
    int listener = 0;
};

TEST_F(SettingsPanelTest, TogglesAndSizesWriteTheSettingsAndShowThem) {
    SettingsPanel* p = open();
    ASSERT_TRUE(p->IsVisible);
    EXPECT_EQ(title(p->btnSound), "音效：开");
    EXPECT_EQ(title(p->btnMusic), "音乐：开");
    EXPECT_EQ(title(p->btnFullscreen), "全屏：关");
    EXPECT_FALSE(lit(p->btnFullscreen));

    ASSERT_TRUE(tap(p->btnSound));
    ASSERT_TRUE(tap(p->btnFullscreen));
    ASSERT_TRUE(tap(p->btnMusic));
    ASSERT_TRUE(tap(p->btnMusic));  // and back on
    EXPECT_EQ(title(p->btnSound), "音效：关");
    EXPECT_FALSE(lit(p->btnSound));
    EXPECT_EQ(title(p->btnFullscreen), "全屏：开");
    EXPECT_TRUE(lit(p->btnFullscreen));
    EXPECT_EQ(title(p->btnMusic), "音乐：开");
    EXPECT_FALSE(settings::flag(settings::kSoundEffects, true));
    EXPECT_TRUE(settings::flag(settings::kFullscreen, false));
    EXPECT_TRUE(settings::flag(settings::kMusic, false));

    ASSERT_EQ(p->btnSizes.size(), 3u);
    EXPECT_EQ(title(p->btnSizes[0]), "小 360×640");
    ASSERT_TRUE(tap(p->btnSizes[2]));
    ASSERT_TRUE(tap(p->btnSizes[2]));  // the same size again is no change
    EXPECT_EQ(settings::text(settings::kWindowSize), "640x1136");
    EXPECT_TRUE(lit(p->btnSizes[2]));
    EXPECT_FALSE(lit(p->btnSizes[0]));
    EXPECT_EQ(heard,
              (std::vector<std::string>{"sound_effects", "fullscreen", "music", "music", "window_size"}));
    // The board's playback is on until the player turns it off.
    EXPECT_EQ(title(p->btnPlayback), "战斗回放：开");
    ASSERT_TRUE(tap(p->btnPlayback));
    EXPECT_EQ(title(p->btnPlayback), "战斗回放：关");
    EXPECT_FALSE(settings::flag(settings::kFightPlayback, true));
    // The player's save holds none of it.
    for (std::string_view key : DBUtils::PlayerKeys)
        EXPECT_FALSE(DBUtils::HasKey(key));
}

TEST_F(SettingsPanelTest, ABackupIsRestoredAfterTheQuestionAndTheCampShowsTheRestoredPlayer) {
    // Fixed before the save, because the backup row shows this date.
    tv::engine::fixDate("2026/12/20");
    GameNetwork::SaveNow();  // the daily backup holds 100 firewood
    // Changed in memory after the backup was made, so 900 means the player was left alone and 100
    // means the backup was loaded.
    GameNetwork::Player->baseInfo.Gold = 900;
    SettingsPanel* p = open();
    EXPECT_FALSE(p->noBackup->visible());
    ASSERT_EQ(p->lsBackups->numChildren(), 1);
    auto* row = p->lsBackups->getChildAt(0)->asComponent();
    EXPECT_EQ(row->require<tv::gui::TextField>("n1")->text(), "2026/12/20");
    EXPECT_EQ(row->require<tv::gui::TextField>("n2")->text(), "每日");

    // Closing the question restores nothing.
    ASSERT_TRUE(tv::gui::Root::inst().clickItem(p->lsBackups, 0));
    ASSERT_TRUE(question()->IsVisible);
    EXPECT_EQ(question()->frame->require<tv::gui::TextField>("info")->text(),
              "恢复2026/12/20 每日的备份？\n当前存档会先备份。");
    // Cancelling must leave the live player at 900 and the settings popup open, since the next
    // step taps the same row again.
    ASSERT_TRUE(tap(question()->btnCancel));
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 900);

    // Kept only to compare addresses. The restore replaces the player object, so this pointer must
    // not be read through afterwards.
    const Player* before = GameNetwork::Player.get();
    ASSERT_TRUE(tv::gui::Root::inst().clickItem(p->lsBackups, 0));
    ASSERT_TRUE(tap(question()->btnConfirm));
    EXPECT_FALSE(question()->IsVisible);
    EXPECT_FALSE(p->IsVisible);
    EXPECT_NE(GameNetwork::Player.get(), before);
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 100);
    EXPECT_EQ(NewestNoticeText(), SaveBackups::RestoredNotice);
    EXPECT_EQ(PanelManager::currShowPanel, PanelManager::Get<MainPanel>());
    EXPECT_EQ(PanelManager::Get<MainPanel>()->hpText->text(), "HP:20");
    // A second tap on the closed question's button finds nothing to run.
    EXPECT_FALSE(tap(question()->btnConfirm));

    // Opened again, the list holds the save the restore replaced (900 firewood).
    open();
    // The save that was replaced comes first in the list and the daily backup second, so index 0
    // is the one made by the restore.
    ASSERT_EQ(p->lsBackups->numChildren(), 2);
    EXPECT_EQ(p->lsBackups->getChildAt(0)->asComponent()->require<tv::gui::TextField>("n2")->text(),
              "恢复前");
}

TEST_F(SettingsPanelTest, ExportSaysWhereAndAnImportItWouldRefuseIsRefusedWithNothingReplaced) {
    SettingsPanel* p = open();
    ASSERT_TRUE(tap(p->btnExport));
    const fs::path file = dataHome / "tolvane" / "tolvane-save.json";
    EXPECT_EQ(NewestNoticeText(), "存档已导出到 " + file.string());
    EXPECT_TRUE(fs::is_regular_file(file));

    // A file the import would refuse is refused at once, without a question.
    const fs::path other = dataHome / "tolvane" / "other.json";
    const Player* before = GameNetwork::Player.get();
    for (const auto& [typed, notice] : {std::pair<std::string, std::string>{"other.json", "找不到存档文件：" + other.string()},
                                        {"../other.json", std::string(SaveFile::OutsideNotice)}}) {
        p->inputPath->setText(typed);
        ASSERT_TRUE(tap(p->btnImport));
        EXPECT_EQ(NewestNoticeText(), notice);
        EXPECT_FALSE(question()->IsVisible) << typed;
    }

    // One that reads as ours asks first; the confirmed import reads it again,
    // so a file changed while the question was up is still refused.
    fs::copy_file(file, other);
    p->inputPath->setText("other.json");
    ASSERT_TRUE(tap(p->btnImport));
    EXPECT_EQ(question()->frame->require<tv::gui::TextField>("info")->text(),
              "导入other.json？\n当前存档会先备份。");
    std::ofstream(other) << R"({"game": "another", "keys": {}})";
    ASSERT_TRUE(tap(question()->btnConfirm));
    EXPECT_EQ(NewestNoticeText(), SaveFile::ForeignNotice);
    EXPECT_TRUE(p->IsVisible);
    EXPECT_EQ(GameNetwork::Player.get(), before);
    EXPECT_TRUE(SaveBackups::List().empty());

    // The exported file, the field emptied: imported, and the camp shows it.
    GameNetwork::Player->baseInfo.Gold = 5;
    p->inputPath->setText("");
    ASSERT_TRUE(tap(p->btnImport));
    ASSERT_TRUE(tap(question()->btnConfirm));
    EXPECT_EQ(NewestNoticeText(), SaveFile::ImportedNotice);
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 100);
    EXPECT_FALSE(p->IsVisible);
}

// A host that sizes no window and takes no typed path but hands the player
// files (a web page): neither row shows, the backup list takes their room,
// export hands the file over and shows its code, import picks a file or takes
// a pasted code, each with the desktop import's checks and question.
class SettingsInAPageTest : public SettingsPanelTest {
protected:
    void SetUp() override {
        SettingsPanelTest::SetUp();
        tv::engine::host::setOffers({.windowSizes = false, .fullscreen = false, .typedPaths = false});
        tv::engine::host::setFileHandOver([this](const std::string& name, const std::string& type,
                                                 const std::string& bytes) { handedOver.push_back({name, type, bytes}); });
        tv::engine::host::setClipboard([this](const std::string& text) { clipboard = text; });
        tv::engine::host::setFilePicker([this](size_t maxBytes, tv::engine::host::PickedFile picked) {
            pickLimit = maxBytes;
            this->picked = std::move(picked);
        });
    }
    void TearDown() override {
        tv::engine::host::reset();
        SettingsPanelTest::TearDown();
    }
    struct HandOver {
        std::string name, type, bytes;
    };
    std::vector<HandOver> handedOver;
    std::string clipboard;
    size_t pickLimit = 0;
    tv::engine::host::PickedFile picked;
};

TEST_F(SettingsInAPageTest, NoSizesOrPathAndTheSaveLeavesAsAFileAndACode) {
    SettingsPanel* p = open();
    for (tv::gui::Node* hidden : std::initializer_list<tv::gui::Node*>{p->btnSizes[0], p->btnSizes[2], p->btnFullscreen, p->inputPath})
        EXPECT_FALSE(hidden->visible()) << hidden->name();
    // The backups move up into the sizes' row and reach down to the buttons.
    EXPECT_LT(p->lsBackups->y(), p->btnPlayback->y() + p->btnPlayback->height() + 100);
    EXPECT_GT(p->lsBackups->y() + p->lsBackups->height(), p->btnExport->y() - 60);

    GameNetwork::Player->baseInfo.Gold = 321;
    ASSERT_TRUE(tap(p->btnExport));
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0].name, "tolvane-save.json");
    EXPECT_EQ(handedOver[0].type, "application/json");
    EXPECT_EQ(SaveFile::FromJson(handedOver[0].bytes), DBUtils::Texts(*GameNetwork::Player));
    auto* code = PopupPanelManager::Get<SaveCodePanel>();
    ASSERT_TRUE(code->IsVisible);
    EXPECT_EQ(code->Code(), SaveFile::ToCode(handedOver[0].bytes));
    EXPECT_EQ(code->tfCode->text(), code->Code().substr(0, SaveCodePanel::ShownLetters) + "…");
    ASSERT_TRUE(tap(code->btnCopy));
    EXPECT_EQ(clipboard, code->Code());
    EXPECT_EQ(NewestNoticeText(), "存档码已复制，可以粘贴到别处保存");
    ASSERT_TRUE(tap(code->btnFile));  // again
    EXPECT_EQ(handedOver.size(), 2u);
    ASSERT_TRUE(tap(code->btnClose));

    // Pasted back after the player moved on: asked, then imported.
    GameNetwork::Player->baseInfo.Gold = 5;
    ASSERT_TRUE(tap(p->btnImport));
    auto* import = PopupPanelManager::Get<SaveImportPanel>();
    ASSERT_TRUE(import->IsVisible);
    import->inputCode->replaceText("!!");
    ASSERT_TRUE(tap(import->btnImport));
    EXPECT_EQ(NewestNoticeText(), SaveFile::CodeNotice);
    EXPECT_FALSE(question()->IsVisible);
    import->inputCode->replaceText(clipboard);
    ASSERT_TRUE(tap(import->btnImport));
    EXPECT_EQ(question()->frame->require<tv::gui::TextField>("info")->text(), "导入粘贴的存档码？\n当前存档会先备份。");
    ASSERT_TRUE(tap(question()->btnConfirm));
    EXPECT_EQ(NewestNoticeText(), SaveFile::ImportedNotice);
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 321);
    EXPECT_FALSE(import->IsVisible);
    EXPECT_FALSE(p->IsVisible);
}

TEST_F(SettingsInAPageTest, APickedFileGoesThroughTheFileImportsChecksAndQuestion) {
    SettingsPanel* p = open();
    const std::string document = SaveFile::ToJson(DBUtils::Texts(*GameNetwork::Player));
    GameNetwork::Player->baseInfo.Gold = 5;
    ASSERT_TRUE(tap(p->btnImport));
    auto* import = PopupPanelManager::Get<SaveImportPanel>();
    ASSERT_TRUE(tap(import->btnPick));
    EXPECT_EQ(pickLimit, SaveFile::MaxBytes);
    ASSERT_TRUE(picked);
    // A larger file than a save: the page copied one byte past the limit.
    const fs::path big = dataHome / "big.json";
    std::ofstream(big) << std::string(SaveFile::MaxBytes + 1, ' ');
    picked(big);
    EXPECT_EQ(NewestNoticeText(), "这不是存档文件：" + big.string());
    EXPECT_FALSE(question()->IsVisible);

    const fs::path good = dataHome / "我的存档.json";
    std::ofstream(good) << document;
    ASSERT_TRUE(tap(import->btnPick));
    picked(good);
    EXPECT_EQ(question()->frame->require<tv::gui::TextField>("info")->text(), "导入我的存档.json？\n当前存档会先备份。");
    ASSERT_TRUE(tap(question()->btnConfirm));
    EXPECT_EQ(NewestNoticeText(), SaveFile::ImportedNotice);
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 100);
    EXPECT_FALSE(import->IsVisible);
    EXPECT_FALSE(p->IsVisible);
}

}  // namespace
