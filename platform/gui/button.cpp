/*
 * Keeps a button's title and icon in child nodes found by name, so the child tree is the only
 * store for both. Setters create a missing child at the button's current size and reuse it
 * afterwards; getters give an empty string when there is none.
 */
#include "platform/gui/button.h"

#include "platform/gui/image.h"
#include "platform/gui/text_field.h"

namespace tv::gui {

Button::Button() : Component(Kind::Button) {}

std::string Button::title() const {
    if (Node* n = getChild("title"))
        if (TextField* tf = n->asTextField()) return tf->text();
    return {};
}

void Button::setTitle(std::string title) {
    TextField* tf = nullptr;
    if (Node* n = getChild("title")) tf = n->asTextField();
    if (!tf) {
        tf = new TextField;
        tf->setName("title");
        tf->setSize(width(), height());
        TextStyle style;
        style.align = HAlign::Center;
        style.valign = VAlign::Middle;
        style.singleLine = true;
        tf->setStyle(style);
        tf->setTouchable(false);
        addChild(tf);
    }
    tf->setText(std::move(title));
}

std::string Button::icon() const {
    if (Node* n = getChild("icon")) return n->look().image;
    return {};
}

void Button::setIcon(std::string imageName) {
    Node* n = getChild("icon");
    if (!n) {
        auto* img = new Image;
        img->setName("icon");
        img->setSize(width(), height());
        img->setTouchable(false);
        img->setSource(package(), {}, {});
        // Index 0 puts the icon first among the children, so at equal sorting orders the title is
        // drawn over it.
        addChildAt(img, 0);
        n = img;
    }
    n->setLookImage(std::move(imageName));
}

void Button::setPressed(bool pressed) {
    // An unchanged state must not report a change.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    changed();
}

}  // namespace tv::gui
