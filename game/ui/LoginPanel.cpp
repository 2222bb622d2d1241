/*
 * Takes an account name and starts the game with it, after settling what happens to a save already
 * on the device. Init looks for a save, Show opens the question if one is there, and the popup's
 * buttons report back through EraseSave or KeepSave. OnStart then checks the name, stores it as
 * the client id and sends the start request.
 */
#include "game/ui/LoginPanel.h"

#include <regex>

#include "game/core/InOptUtils.h"
#include "game/core/SaveChanges.h"
#include "game/player/DBUtils.h"
#include "game/state/GameNetwork.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/ProgressBarDataPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/log.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* LoginPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "login_main");
}

void LoginPanel::Init() {
    BasePanel::Init();
    // Without a save there is nothing of the player's to lose; the question
    // waits for Show, so that it appears above this screen.
    eraseAsked_ = DBUtils::HasSave();
    if (!eraseAsked_) DBUtils::DeleteaLL();
    // The id stays "0" until OnStart replaces it with an accepted account name.
    GameNetwork::ClientGuId = "0";
    btnStart = view->require<tv::gui::Button>("n4");
    btnStart->onClick({this, &LoginPanel::OnStart});
    inputAccount = view->require<tv::gui::TextInput>("n3");
}

void LoginPanel::Show(const std::vector<std::any>& para) {
    BasePanel::Show(para);
    // The flag drops only once an answer is given, so showing this screen again while it is still
    // set opens the question again.
    if (eraseAsked_) PopupPanelManager::Open<LoginConfirmPanel>({});
}

// The pattern is built once, on the first call. "ab12" passes and "ab 12" fails on the space; the
// star lets the empty text through, which is why OnStart tests for that separately.
bool LoginPanel::checkText(const std::string& text) {
    static const std::regex account("^[a-zA-Z0-9]*$");
    return std::regex_match(text, account);
}

void LoginPanel::EraseSave() {
    eraseAsked_ = false;
    // EraseForLogin hands back a notice only in some cases, and the player sees a message just in
    // those.
    if (const auto notice = SaveChanges::EraseForLogin()) TextPanelMgr::Show(*notice);
}

void LoginPanel::KeepSave() {
    eraseAsked_ = false;
    tv::engine::logLine("LoginPanel: the save on this device is kept");
}

void LoginPanel::OnStart(tv::gui::EventContext&) {
    const std::string account = inputAccount->text();
    if (account.empty()) {
        TextPanelMgr::Show(EmptyNotice);
        return;
    }
    if (!checkText(account)) {
        TextPanelMgr::Show(CharsNotice);
        return;
    }
    // The id is set before SendStart, so it is already in place when the start request is made.
    GameNetwork::ClientGuId = account;
    PopupPanelManager::Open<ProgressBarDataPanel>({});
    // As at start-up: a start that throws leaves saves held, so no half-made
    // player is written over the store.
    GameNetwork::StartUpBegins();
    InOptUtils::SendStart();
    GameNetwork::StartUpFinished();
}

tv::gui::Component* LoginConfirmPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_rukou_1");
}

void LoginConfirmPanel::Init() {
    showStatus = false;
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    frame->require<tv::gui::TextField>("title")->setText(Title);
    frame->require<tv::gui::TextField>("info")->setText(Info);
    btnConfirm = frame->require<tv::gui::Button>("n8");
    btnConfirm->require<tv::gui::TextField>("n4")->setText(ConfirmCaption);
    btnConfirm->onClick({this, &LoginConfirmPanel::OnConfirm});
    btnCancel = frame->require<tv::gui::Button>("n19");
    btnCancel->onClick({this, &LoginConfirmPanel::OnCancel});
}

// The popup closes before the answer is passed on, so a notice from EraseSave comes after the
// question has gone. If no LoginPanel is registered, the answer is dropped and the store is not
// touched.
void LoginConfirmPanel::OnConfirm(tv::gui::EventContext&) {
    Close();
    if (LoginPanel* login = PanelManager::Get<LoginPanel>()) login->EraseSave();
}

void LoginConfirmPanel::OnCancel(tv::gui::EventContext&) {
    Close();
    if (LoginPanel* login = PanelManager::Get<LoginPanel>()) login->KeepSave();
}
