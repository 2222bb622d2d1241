/*
 * Animates short texts on a fixed set of labels lent by Bind. Rise claims a slot and starts the
 * shared frame timer, OnFrame ages the busy slots, and place turns a slot's age into position and
 * opacity.
 */
#include "game/ui/RisingLabels.h"

#include <algorithm>

#include "platform/gui/text_field.h"
#include "platform/gui/timers.h"

void RisingLabels::Bind(std::vector<tv::gui::TextField*> labels) {
    // Hides the labels of an earlier Bind through their pointers, so those must still exist here;
    // it has to come before the slots are dropped.
    Clear();
    slots_.clear();
    for (tv::gui::TextField* label : labels) {
        label->setVisible(false);
        label->setTouchable(false);
        Slot slot;
        slot.label = label;
        slots_.push_back(slot);
    }
}

void RisingLabels::Rise(const std::string& text, tv::gui::Point at, double delaySeconds) {
    if (slots_.empty()) return;
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.busy; });
    if (free == slots_.end())
        free = std::min_element(slots_.begin(), slots_.end(),
                                [](const Slot& a, const Slot& b) { return a.serial < b.serial; });
    Slot& slot = *free;
    slot.busy = true;
    slot.serial = ++serial_;
    slot.from = at;
    // A negative age is the delay: 0.5 seconds starts at -0.5 and stays hidden for about 15
    // frames.
    slot.age = -delaySeconds;
    slot.label->setText(text);
    // Placed after setText, because centring uses the label's width with the new text.
    place(slot);
    tv::gui::Timers::inst().add(FrameSeconds, 0, {this, &RisingLabels::OnFrame});
}

void RisingLabels::place(Slot& slot) {
    tv::gui::TextField* label = slot.label;
    if (slot.age < 0) {
        label->setVisible(false);
        return;
    }
    // At age 0.9, t is 0.75: the label is 45 pixels up and its alpha is 1 - 0.25 * 2 = 0.5.
    const float t = static_cast<float>(std::min(slot.age / RiseSeconds, 1.0));
    label->setPosition(slot.from.x - label->width() / 2, slot.from.y - label->height() - RisePixels * t);
    // Fully there for the first half, then fading.
    label->setAlpha(t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2);
    label->setVisible(true);
}

void RisingLabels::OnFrame(const std::any&) {
    bool any = false;
    for (Slot& slot : slots_) {
        if (!slot.busy) continue;
        slot.age += FrameSeconds;
        if (slot.age >= RiseSeconds) {
            slot.busy = false;
            slot.label->setVisible(false);
            continue;
        }
        place(slot);
        // Delayed slots count too, so the timer keeps running through a delay.
        any = true;
    }
    if (!any) tv::gui::Timers::inst().remove({this, &RisingLabels::OnFrame});
}

void RisingLabels::Clear() {
    for (Slot& slot : slots_) {
        slot.busy = false;
        slot.label->setVisible(false);
    }
    tv::gui::Timers::inst().remove({this, &RisingLabels::OnFrame});
}

std::vector<std::string> RisingLabels::Active() const {
    std::vector<const Slot*> busy;
    for (const Slot& s : slots_)
        if (s.busy) busy.push_back(&s);
    std::sort(busy.begin(), busy.end(), [](const Slot* a, const Slot* b) { return a->serial < b->serial; });
    std::vector<std::string> out;
    for (const Slot* s : busy)
        out.push_back(s->label->text());
    return out;
}
