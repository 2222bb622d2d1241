/*
 * Shows one summary text handed in by the caller and closes on a tap.
 */
#include "game/ui/WelcomeBackPanel.h"

#include <stdexcept>
#include <string>

#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* WelcomeBackPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_welcome_back");
}

void WelcomeBackPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    summaryT = frame->require<tv::gui::TextField>("summary");
    btnOk = frame->require<tv::gui::Button>("ok");
    // The button's click bubbles up to the window, so one handler serves both.
    frame->onClick({this, &WelcomeBackPanel::OnTap});
}

void WelcomeBackPanel::Show(const std::vector<std::any>& para) {
    // This any_cast gives null for another type, and only std::string matches: a literal stored as
    // const char* is refused. The check precedes BasePopupPanel::Show, so a bad argument throws
    // before that runs.
    const auto* text = para.empty() ? nullptr : std::any_cast<std::string>(&para[0]);
    if (text == nullptr) throw std::invalid_argument("WelcomeBackPanel: para[0] must be the summary text");
    BasePopupPanel::Show(para);
    summaryT->setText(*text);
}

void WelcomeBackPanel::OnTap(tv::gui::EventContext&) {
    Close();
}
