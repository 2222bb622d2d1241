/*
 * Types the current guide step's text into a text field, one code point per timer tick. Show and
 * Close both end in nextPanel, which reads the player's step and either starts typing, leaves the
 * popup as it is, or stops the timer and hides it. Close raises the step first.
 */
#include "game/ui/GuidePanel.h"

#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/GuideUtils.h"
#include "platform/engine/utf8.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"

namespace {

// One entry per code point, so a Chinese character is typed whole and never
// as a broken byte sequence.
std::vector<std::string> splitLetters(const std::string& text) {
    std::vector<std::string> letters;
    size_t at = 0;
    // The loop ends only because decodeUtf8 moves `at` forward: "a招" is cut at bytes 0, 1 and 4,
    // giving two entries.
    while (at < text.size()) {
        const size_t start = at;
        tv::engine::decodeUtf8(text, at);
        letters.push_back(text.substr(start, at - start));
    }
    return letters;
}

}  // namespace

tv::gui::Component* GuidePanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "guide_panel_1");
}

void GuidePanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("n8");
    tfText = frame->require<tv::gui::TextField>("n4");
}

void GuidePanel::Show(const std::vector<std::any>& para) {
    BasePanel::Show(para);
    nextPanel();
}

void GuidePanel::nextPanel() {
    ::Player* player = GameNetwork::Player.get();
    // Without a player the step is 0, which has no text and is not waitStep, so the popup closes.
    const int step = player ? player->baseInfo.guide : 0;
    if (const char* text = GuideUtils::TextOf(step)) {
        // OnTextClick appends to what the field holds, so the previous step's text must go first.
        tfText->setText("");
        Text = text;
        letters_ = splitLetters(Text);
        idx = 0;
        // A timer still typing the previous step is restarted for this one.
        tv::gui::Timers::inst().add(kTypeSeconds, static_cast<int>(letters_.size()) + 100,
                                    {this, &GuidePanel::OnTextClick});
        return;
    }
    if (step == GuideUtils::waitStep) return;
    tv::gui::Timers::inst().remove({this, &GuidePanel::OnTextClick});
    // The call is qualified because this class's own Close would raise the step again and re-enter
    // nextPanel.
    BasePopupPanel::Close();
}

void GuidePanel::OnTextClick(const std::any&) {
    if (idx < static_cast<int>(letters_.size())) {
        tfText->setText(tfText->text() + letters_[static_cast<size_t>(idx)]);
        ++idx;
    }
    // The timer was added with 100 ticks more than there are letters, so it is stopped here, on
    // the tick that types the last one.
    if (idx >= static_cast<int>(letters_.size()))
        tv::gui::Timers::inst().remove({this, &GuidePanel::OnTextClick});
}

void GuidePanel::Close() {
    if (::Player* player = GameNetwork::Player.get()) player->baseInfo.guide += 1;
    nextPanel();
}
