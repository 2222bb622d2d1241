#pragma once
#include <any>
#include <string>
#include <vector>

#include "game/ui/BasePanel.h"
#include "game/ui/BasePopupPanel.h"
#include "platform/gui/event.h"

namespace tv::gui {
class Button;
class TextInput;
class TextField;
}  // namespace tv::gui

// The login screen, shown only when the game is started with --login. A login
// starts from an empty preference store, but a player's save on this device is
// never wiped without asking: with a save present the screen first asks (the
// LoginConfirmPanel), and only an accepted question backs every player key up
// before the store is emptied. Declining keeps everything, and the start
// request then loads that save as usual.
class LoginPanel : public BasePanel {
public:
    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void OnStart(tv::gui::EventContext& context);
    // True when the whole text is ASCII letters and digits (the empty text too).
    static bool checkText(const std::string& text);

    // The answers of the confirmation.
    void EraseSave();
    void KeepSave();
    // True while the question about the save is still to be answered.
    bool EraseAsked() const { return eraseAsked_; }

    tv::gui::Button* btnStart = nullptr;         // "n4"
    tv::gui::TextInput* inputAccount = nullptr;  // "n3"

    static constexpr const char* EmptyNotice = "账号不能为空！";
    static constexpr const char* CharsNotice = "账号必须为字符或者数字！";

private:
    bool eraseAsked_ = false;
};

// The question before a login empties the store, in the look of the game's
// other small popups. "n8" backs the save up and empties the store; the close
// button keeps everything. A tap beside the window decides nothing.
class LoginConfirmPanel : public BasePopupPanel {
public:
    void Init() override;
    tv::gui::Component* CreateView() override;

    void OnConfirm(tv::gui::EventContext& context);
    void OnCancel(tv::gui::EventContext& context);

    tv::gui::Button* btnConfirm = nullptr;  // "n8"
    tv::gui::Button* btnCancel = nullptr;   // "n19"

    static constexpr const char* Title = "本机已有存档";
    static constexpr const char* Info =
        "登录新账号会清除本机存档，\n清除前原存档会先备份。\n点右上角关闭则保留存档。";
    static constexpr const char* ConfirmCaption = "备份并清除";
};
