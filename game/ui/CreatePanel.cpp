/*
 * Types out the opening story on a repeating timer and then asks for the player info. Show starts
 * the timer, and OnTextClick adds one letter per tick until the last one stops it. The skip
 * button, Close and Dispose can each stop it earlier.
 */
#include "game/ui/CreatePanel.h"

#include "game/core/InOptUtils.h"
#include "platform/engine/utf8.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"

const std::vector<std::string>& CreatePanel::Letters() {
    static const std::vector<std::string> letters = [] {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < Text.size()) {
            size_t from = at;
            // decodeUtf8 moves `at` past one code point, so the bytes from `from` to `at` are one
            // whole letter: "千" takes three bytes, and `at` goes from 0 to 3.
            tv::engine::decodeUtf8(Text, at);
            out.push_back(Text.substr(from, at - from));
        }
        return out;
    }();
    return letters;
}

tv::gui::Component* CreatePanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_create_role");
}

void CreatePanel::Init() {
    BasePanel::Init();
    btnOk = view->require<tv::gui::Button>("n9");
    btnOk->onClick({this, &CreatePanel::OnOkClick});
    tfText = view->require<tv::gui::TextField>("n2");
}

void CreatePanel::Show(const std::vector<std::any>& para) {
    BasePanel::Show(para);
    idx = 0;
    // The repeat count leaves room for every letter; the last one removes it.
    int repeat = static_cast<int>(Letters().size()) + 100;
    tv::gui::Timers::inst().add(TypeSeconds, repeat, {this, &CreatePanel::OnTextClick});
}

void CreatePanel::OnTextClick(const std::any&) {
    const auto& letters = Letters();
    if (idx >= static_cast<int>(letters.size())) {
        // Never past the story's end, whatever called us.
        tv::gui::Timers::inst().remove({this, &CreatePanel::OnTextClick});
        return;
    }
    tfText->setText(tfText->text() + letters[static_cast<size_t>(idx)]);
    ++idx;
    // Tested right after the step, so the request goes out on the tick of the last letter and not
    // one tick later.
    if (idx >= static_cast<int>(letters.size())) {
        tv::gui::Timers::inst().remove({this, &CreatePanel::OnTextClick});
        InOptUtils::SendGetPlayerInfo();
    }
}

void CreatePanel::OnOkClick(tv::gui::EventContext&) {
    // Closing first removes the typing timer, so the story's end cannot send the same request
    // again.
    Close();
    InOptUtils::SendGetPlayerInfo();
}

void CreatePanel::Close() {
    tv::gui::Timers::inst().remove({this, &CreatePanel::OnTextClick});
    BasePanel::Close();
}

void CreatePanel::Dispose() {
    // Also removed here, so that a panel disposed without a Close leaves no timer calling into it.
    tv::gui::Timers::inst().remove({this, &CreatePanel::OnTextClick});
    BasePanel::Dispose();
}
