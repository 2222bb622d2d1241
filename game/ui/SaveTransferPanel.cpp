/*
 * Hands the player's save out as a JSON file and as a text code, and takes one back in from a
 * picked file or a pasted code. Export fills the code popup's document and code before opening it,
 * because the popup's text and both of its buttons read them from there. The two imports run the
 * same course: a check that may refuse with a notice, a question through SettingsConfirmPanel,
 * then SaveChanges, whose outcome holds the notice to show and whether the save was replaced.
 */
#include "game/ui/SaveTransferPanel.h"

#include <fmt/format.h>

#include "game/core/SaveChanges.h"
#include "game/player/DBUtils.h"
#include "game/player/SaveFile.h"
#include "game/state/GameNetwork.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/host_services.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

namespace host = tv::engine::host;

namespace {

constexpr const char* kMediaType = "application/json";

// After a save was replaced the camp shows the new player: the popups that
// led there close.
void closeTransferPopups() {
    // A popup that was not found or is not up is skipped, so one list serves both the file and the
    // code import.
    for (const char* name : {SaveImportPanel::ClassName, SaveCodePanel::ClassName, SettingsPanel::ClassName}) {
        if (BasePopupPanel* popup = PopupPanelManager::Find(name); popup && popup->IsVisible) popup->Close();
    }
}

}  // namespace

// `done` moves into the question's callback and may be empty. A refusal, a cancelled question or a
// failed import leaves it uncalled.
void AskToImportFile(const std::filesystem::path& file, std::function<void()> done) {
    // A file that cannot be imported is said at once, not after a question
    // whose answer would change nothing; the confirmed import reads it again.
    if (const auto refusal = SaveFile::WhyRefused(file)) {
        TextPanelMgr::Show(*refusal);
        return;
    }
    // The question names the last part of the path: "/saves/a.json" is asked about as "a.json".
    // The callback keeps its own copy of the whole path, because it runs after this function has
    // returned.
    SettingsConfirmPanel::Ask("导入存档", fmt::format("导入{}？\n当前存档会先备份。", file.filename().string()), "导入",
                              [file, done = std::move(done)] {
                                  const SaveOutcome outcome = SaveChanges::Import(file);
                                  TextPanelMgr::Show(outcome.notice);
                                  if (outcome.done && done) done();
                              });
}

// ---- the export

void SaveCodePanel::Export() {
    if (!GameNetwork::Player) {
        TextPanelMgr::Show("还没有可以导出的存档");
        return;
    }
    // The code is made from the same text as the file, so both carry one state of the player. It
    // has to be made before the document is moved into the panel.
    std::string document = SaveFile::ToJson(DBUtils::Texts(*GameNetwork::Player));
    auto* panel = PopupPanelManager::Get<SaveCodePanel>();
    panel->code_ = SaveFile::ToCode(document);
    panel->document_ = std::move(document);
    // A failed hand-over shows its notice and the popup opens all the same, leaving the code as
    // the other way out.
    panel->handOver();
    PopupPanelManager::Open<SaveCodePanel>({});
}

tv::gui::Component* SaveCodePanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_savecode_1");
}

void SaveCodePanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    tfCode = frame->require<tv::gui::TextField>("code");
    tfLength = frame->require<tv::gui::TextField>("length");
    btnCopy = frame->require<tv::gui::Button>("copy");
    btnCopy->onClick({this, &SaveCodePanel::OnCopy});
    btnFile = frame->require<tv::gui::Button>("file");
    btnFile->onClick({this, &SaveCodePanel::OnFile});
    btnClose = frame->require<tv::gui::Button>("n8");
    btnClose->onClick({this, &SaveCodePanel::OnCloseClick});
}

void SaveCodePanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    // A code of 120 characters is shown whole; one of 121 shows its first 120 and "…". The length
    // line below counts the whole code.
    tfCode->setText(code_.size() > ShownLetters ? code_.substr(0, ShownLetters) + "…" : code_);
    tfLength->setText(fmt::format("存档码共 {} 个字符，复制时会全部复制", code_.size()));
}

void SaveCodePanel::handOver() {
    if (!host::handOverFile(std::string(SaveFile::FileName), kMediaType, document_))
        TextPanelMgr::Show("这里不能直接保存文件，请复制存档码");
}

void SaveCodePanel::OnCopy(tv::gui::EventContext&) {
    // Copies code_ and not the text field, which may hold the shortened form.
    TextPanelMgr::Show(host::copyText(code_) ? "存档码已复制，可以粘贴到别处保存" : "这里不能复制，请改用存档文件");
}

// Sends the document made by the last Export again; the player is not read anew.
void SaveCodePanel::OnFile(tv::gui::EventContext&) {
    handOver();
}

void SaveCodePanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}

// ---- the import

tv::gui::Component* SaveImportPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_saveimport_1");
}

void SaveImportPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    btnPick = frame->require<tv::gui::Button>("pick");
    btnPick->onClick({this, &SaveImportPanel::OnPick});
    inputCode = frame->require<tv::gui::TextInput>("code");
    btnImport = frame->require<tv::gui::Button>("import");
    btnImport->onClick({this, &SaveImportPanel::OnImportCode});
    btnClose = frame->require<tv::gui::Button>("n8");
    btnClose->onClick({this, &SaveImportPanel::OnCloseClick});
}

void SaveImportPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    inputCode->setText("");
}

void SaveImportPanel::OnPick(tv::gui::EventContext&) {
    // The result tells whether the host could ask for a file, not whether one was chosen; the file
    // itself arrives through the callback.
    const bool asked = host::pickFile(SaveFile::MaxBytes, [](const std::filesystem::path& file) {
        AskToImportFile(file, closeTransferPopups);
    });
    if (!asked) TextPanelMgr::Show("这里不能选择文件，请粘贴存档码");
}

void SaveImportPanel::OnImportCode(tv::gui::EventContext&) {
    // The callback below keeps this copy, so what is imported is the text that was checked, even
    // if the field has changed by then.
    const std::string code = inputCode->text();
    // Refused at once, as a file is: the question would change nothing.
    try {
        // Run for its exception alone: the decoded save is dropped, and the confirmed import
        // starts again from the code. A refusal from either step ends here with its own reason.
        SaveFile::FromJson(SaveFile::FromCode(code));
    } catch (const SaveFile::Refused& refused) {
        TextPanelMgr::Show(refused.what());
        return;
    }
    SettingsConfirmPanel::Ask("导入存档", "导入粘贴的存档码？\n当前存档会先备份。", "导入", [code] {
        const SaveOutcome outcome = SaveChanges::ImportCode(code);
        TextPanelMgr::Show(outcome.notice);
        if (outcome.done) closeTransferPopups();
    });
}

void SaveImportPanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}
