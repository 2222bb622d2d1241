/*
 * Shows a seconds counter driven by two outside signals: a one-second timer that advances it and
 * the DATAPB message that closes the popup. Show sets up both, Close takes back the listener, and
 * Dispose removes the timer.
 */
#include "game/ui/ProgressBarDataPanel.h"

#include <string>

#include "game/state/MsgListenerMgr.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"

namespace {
// Show and Close build the listener separately; going through this helper, both name the same
// method and panel, so the one removed matches the one added.
MsgListenerMgr::MsgListener dataListener(ProgressBarDataPanel* panel) {
    return MsgListenerMgr::MsgListener::Of<&ProgressBarDataPanel::OnDataPBMsg>(panel);
}
}  // namespace

tv::gui::Component* ProgressBarDataPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_ProgressBar1");
}

void ProgressBarDataPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("n1");
    tfTitle = frame->require<tv::gui::TextField>("n20");
}

void ProgressBarDataPanel::Show(const std::vector<std::any>& para) {
    MsgListenerMgr::AddMsgListener(MsgType::DATAPB, dataListener(this));
    BasePanel::Show(para);
    // The count starts at 1 and is drawn at once; the first tick, a second later, shows 2.
    time = 1;
    showTime();
    // The same handler replaces a timer still running from an earlier opening.
    tv::gui::Timers::inst().add(1.0, 0, {this, &ProgressBarDataPanel::OnConnectCall});
}

void ProgressBarDataPanel::OnConnectCall(const std::any&) {
    ++time;
    showTime();
}

void ProgressBarDataPanel::OnDataPBMsg(const std::vector<std::any>&) {
    Close();
}

void ProgressBarDataPanel::Close() {
    MsgListenerMgr::RemoveMsgListener(MsgType::DATAPB, dataListener(this));
    BasePopupPanel::Close();
}

void ProgressBarDataPanel::Dispose() {
    // The timer is bound to this object, which its registry deletes next.
    tv::gui::Timers::inst().remove({this, &ProgressBarDataPanel::OnConnectCall});
    BasePopupPanel::Dispose();
}

void ProgressBarDataPanel::showTime() {
    tfTitle->setVar("time", std::to_string(time));
    // setVar only stores the value; the flush puts it into the displayed text.
    tfTitle->flushVars();
}
