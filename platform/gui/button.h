#pragma once
#include <string>
#include <string_view>

#include "platform/gui/component.h"

namespace tv::gui {

class TextField;

// A component that reacts to clicks on its whole rectangle. Its title is the
// text of its child "title" and its icon the picture of its child "icon" (the
// package makes both when a button declares them); pressed() is true while a
// finger is down on it, so the renderer can show it pushed.
class Button : public Component {
public:
    Button();
    Button* asButton() override { return this; }
    bool opaque() const override { return true; }

    std::string title() const;
    // Creates a centred "title" text field when the button has none.
    void setTitle(std::string title);
    std::string icon() const;
    void setIcon(std::string imageName);

    bool pressed() const { return pressed_; }
    void setPressed(bool pressed);

private:
    bool pressed_ = false;
};

}  // namespace tv::gui
