#pragma once
#include <any>
#include <string>
#include <vector>

#include "platform/gui/geometry.h"

namespace tv::gui {
class Component;
class TextField;
}  // namespace tv::gui

// Short texts ("+12 柴火", "+1 松脂") that rise from where something was paid
// and fade, drawn by the screen that paid it on a few labels of its own (not
// the floating notices, which keep their own rules). A label is reused once
// its text has gone; with every label busy the oldest starts over. One frame
// timer runs while any text rises and is removed when the last has gone.
class RisingLabels {
public:
    static constexpr double FrameSeconds = 1.0 / 30;
    static constexpr double RiseSeconds = 1.2;
    static constexpr float RisePixels = 60;

    // The labels, children of one component; each is hidden until used.
    void Bind(std::vector<tv::gui::TextField*> labels);
    // Starts `text` rising from `at` (the labels' parent's space: the middle
    // of the label's bottom edge). `delaySeconds` holds it hidden first.
    void Rise(const std::string& text, tv::gui::Point at, double delaySeconds = 0);
    // Hides every text and stops the timer.
    void Clear();
    // The texts rising now (delayed ones included), oldest first.
    std::vector<std::string> Active() const;

    void OnFrame(const std::any&);

private:
    struct Slot {
        tv::gui::TextField* label = nullptr;
        tv::gui::Point from;
        double age = 0;  // seconds; negative while delayed
        bool busy = false;
        unsigned serial = 0;
    };
    void place(Slot& slot);
    std::vector<Slot> slots_;
    unsigned serial_ = 0;
};
