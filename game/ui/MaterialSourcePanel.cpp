/*
 * Fills a reusable popup with one item's name and source lines. Init finds the child nodes and
 * binds the close button; Show then rewrites both texts for whichever item id it is given.
 */
#include "game/ui/MaterialSourcePanel.h"

#include <string>

#include "game/camp/MaterialSources.h"
#include "game/data/TolvaneTables.h"
#include "game/ui/PanelPara.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* MaterialSourcePanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_source_1");
}

void MaterialSourcePanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    nameT = frame->require<tv::gui::TextField>("n2");
    linesT = frame->require<tv::gui::TextField>("n3");
    btnClose = frame->require<tv::gui::Button>("n8");
    btnClose->onClick({this, &MaterialSourcePanel::OnCloseClick});
}

void MaterialSourcePanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    // A missing or mistyped id throws here, after the base Show has run and before either text
    // changes.
    const int32_t itemId = PanelPara::Int(para, 0, ClassName);
    const TolvaneItem* item = nullptr;
    // An id without a table row is shown as its own digits, so unknown item 1203 reads "1203".
    nameT->setText(TolvaneItemUtils::getItem(itemId, item) ? item->name : std::to_string(itemId));
    std::string text;
    for (const std::string& line : MaterialSources::Lines(itemId)) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    // With no source lines this sets an empty text, which clears the previous item's.
    linesT->setText(text);
}

void MaterialSourcePanel::OnCloseClick(tv::gui::EventContext&) {
    Close();
}
