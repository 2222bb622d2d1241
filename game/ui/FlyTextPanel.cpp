#include "game/ui/FlyTextPanel.h"

#include <string>

#include "game/ui/TextPanelMgr.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"

namespace {
uint64_t nextSerial = 0;

std::string textOf(const std::vector<std::any>& para) {
    if (para.empty()) return {};
    if (auto* s = std::any_cast<std::string>(&para[0])) return *s;
    if (auto* c = std::any_cast<const char*>(&para[0])) return *c ? *c : "";
    return {};
}
}  // namespace

tv::gui::Component* FlyTextPanel::CreateView() {
    return tv::gui::Package::createObject("Main", "panel_flytext");
}

void FlyTextPanel::Init() {
    BaseFlyPanel::Init();
    if (!view)
        throw tv::gui::LookupError("ui package 'Main': no component 'panel_flytext' for the floating notice");
    tfText = view->require<tv::gui::TextField>("n1");
    t0 = &view->requireTransition("t0");
    // A notice never takes a tap, whatever its look: the screen under it
    // stays usable while it floats.
    view->setTouchable(false);
    view->center();
    defY = view->y();
}

void FlyTextPanel::Show(const std::vector<std::any>& para) {
    // A notice taken from the pool starts over: no leftover end handler, no
    // half-played animation.
    t0->stop();
    tfText->setText(textOf(para));
    view->center();
    view->setY(defY);
    t0->play({this, &FlyTextPanel::OnPlayComplete});
    showSerial_ = ++nextSerial;
    BaseFlyPanel::Show(para);
}

void FlyTextPanel::OnPlayComplete() {
    Close();
    // May dispose this very notice; the toolkit frees it only after this
    // handler has returned.
    TextPanelMgr::Recycle(this);
}
