/*
 * Shows an event's options and carries out the chosen one. Show unpacks the parameters into
 * fields, SetInfo turns the event's table options into rows, and OnOptClick takes the option back
 * from the tapped row's user data. It then passes that option, with the city and level, to
 * EventRules and sends the result out as a message.
 */
#include "game/ui/EventListPanel.h"

#include <cmath>
#include <stdexcept>

#include "game/adventure/EventRules.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/PanelPara.h"
#include "platform/engine/utf8.h"
#include "platform/gui/button.h"
#include "platform/gui/component.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/text_field.h"

tv::gui::Component* EventListPanel::CreateView() {
    return tv::gui::Package::createObjectChecked("Main", "panel_event_1");
}

void EventListPanel::Init() {
    BasePopupPanel::Init();
    frame = view->require<tv::gui::Component>("frame");
    lsSigns = frame->require<tv::gui::List>("n5");
    nameT = frame->require<tv::gui::TextField>("n3");
    infoT = frame->require<tv::gui::TextField>("n4");
}

void EventListPanel::Show(const std::vector<std::any>& para) {
    BasePopupPanel::Show(para);
    tolvaneCity = PanelPara::City(para, 0, ClassName);
    currNum = PanelPara::Int(para, 1, ClassName);
    // The cast matches only this exact pointer type and gives null for another; the check below
    // also refuses a matching entry that holds a null pointer.
    const auto* event = para.size() > 2 ? std::any_cast<const TolvaneEventlist*>(&para[2]) : nullptr;
    if (!event || !*event) throw std::invalid_argument("EventListPanel: expected the event row at position 2");
    eventData = *event;
    // Cleared first, so an opening without a hero doesn't keep the one from the last opening.
    hero.reset();
    if (para.size() > 3) {
        if (const auto* h = std::any_cast<std::shared_ptr<Hero>>(&para[3])) hero = *h;
    }
    SetInfo();
}

void EventListPanel::SetInfo() {
    nameT->setText(eventData ? eventData->eventName : std::string());
    infoT->setText(eventData ? eventData->info : std::string());
    // Released, not pooled: a refilled row never carries an old handler.
    lsSigns->removeChildren();
    const std::vector<const TolvaneEvent*>* options = nullptr;
    // The old rows are already gone here, so an event without options shows its texts over an
    // empty list.
    if (!eventData || !TolvaneEventUtils::GetEvent(eventData->id, options) || !options) return;
    for (const TolvaneEvent* option : *options) {
        tv::gui::Node* item = lsSigns->getFromPool(OptionItemUrl);
        auto* row = item->asComponent();
        auto* text = row->require<tv::gui::TextField>("n4");
        text->setText(option->info);
        // The option's text stays as the table writes it; a fight is marked
        // beside it, and the text moves into the room the package leaves it.
        const bool fight = EventRules::KindOf(*option) == EventOptionKind::Fight;
        row->require<tv::gui::Node>("fight")->setVisible(fight);
        if (fight) {
            const tv::gui::Node* room = row->require<tv::gui::Node>("fighttext");
            text->setPosition(room->x(), room->y());
            text->setSize(room->width(), room->height());
            // A long option shrinks to the room rather than run under the mark.
            size_t glyphs = 0;
            // decodeUtf8 moves the position past one code point per call, so this counts letters,
            // not bytes: a Chinese character of three bytes counts once.
            for (size_t at = 0; at < option->info.size(); ++glyphs) tv::engine::decodeUtf8(option->info, at);
            // Takes each letter to be as wide as the font size. With a room 308 wide and 20
            // letters, (308 - 8) / 20 gives 15: a font of 18 shrinks to 15, while one of 14 stays.
            // The glyph check avoids a division by zero on an empty text.
            const float fits = glyphs ? std::floor((room->width() - 8) / static_cast<float>(glyphs)) : 0;
            if (glyphs && fits < text->style().fontSize) text->setFontSize(fits);
        }
        item->setUserData(option);
        item->onClick({this, &EventListPanel::OnOptClick});
        lsSigns->addChild(item);
    }
}

void EventListPanel::OnOptClick(tv::gui::EventContext& context) {
    // SetInfo stores the option as const TolvaneEvent*; a row carrying another type would throw
    // std::bad_any_cast here, while a null pointer is ignored below.
    const auto* option = std::any_cast<const TolvaneEvent*>(context.sender->userData());
    if (!option || !tolvaneCity) return;
    EventOptionResult result = EventRules::OnOptClick(tolvaneCity->id, currNum, *option);
    switch (result.kind) {
        case EventOptionKind::Fight:
            MsgListenerMgr::FireMsg(MsgType::MONSTER_SHOW, {result.monster});
            break;
        case EventOptionKind::Find:
        case EventOptionKind::Leave:
            MsgListenerMgr::FireMsg(MsgType::EVENT_SHOW, {eventData, result.outcome});
            break;
        case EventOptionKind::Nothing:
            break;
    }
    // Kept last, as the messages above are sent from this panel's own fields and the result.
    if (result.closesList()) Close();
}
