#pragma once
#include <string>

#include "platform/gui/component.h"
#include "platform/gui/geometry.h"

// A short text ("+500 柴火") that rises a little from where something was paid
// and fades, then releases itself. It is presentation only: the amount was
// granted and counted before it is shown, it takes no touches, and it is not
// the floating notice (TextPanelMgr), whose pool and timings stay its own.
//
// It moves on every frame for about a second and a half, then costs nothing.
class RisingText : public tv::gui::Component {
public:
    // Seconds from the start until the text has faded and is released.
    static constexpr float kSeconds = 1.4f;
    // How far it rises, in design pixels.
    static constexpr float kRise = 44.f;

    // Adds the text to `parent`, centred on (x, y) of the parent's space, on a
    // dark pill so it reads over any picture, and starts it rising. Returns the
    // node (owned by the parent; it releases itself at the end).
    static RisingText* rise(tv::gui::Component* parent, const std::string& text, float x, float y,
                            tv::gui::Color colour, float fontSize = 28);

    // The firewood colour of the camp's figures.
    static constexpr tv::gui::Color kFirewood{255, 212, 92, 255};
    // A material or item gained.
    static constexpr tv::gui::Color kItem{168, 230, 140, 255};

private:
    void OnRiseDone();
};
