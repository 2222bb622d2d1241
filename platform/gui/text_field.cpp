/*
 * Keeps a label's text and style and turns them into coloured runs on demand. Changes to what is
 * drawn go through textChanged(), which drops the cached runs; the next runs() call rebuilds them,
 * through the template and markup parsers for a label or as one plain run for an input. Variables
 * wait in a pending map until flushVars(). The input adds a code point limit in front of setText()
 * and fires events::Changed from its edit methods, not from setText() itself.
 */
#include "platform/gui/text_field.h"

#include "platform/gui/root.h"

namespace tv::gui {

TextField::TextField() : Node(Kind::TextField) {}
TextField::TextField(Kind kind) : Node(kind) {}

TextField* TextField::Create(std::string name, float x, float y, float w, float h, TextStyle style,
                             std::string text) {
    auto* t = new TextField();
    t->setName(std::move(name));
    t->setPosition(x, y);
    t->setSize(w, h);
    t->setStyle(std::move(style));
    t->setText(std::move(text));
    return t;
}

void TextField::textChanged() {
    runsValid_ = false;
    changed();
}

void TextField::setText(std::string text) {
    // Equal text keeps the cached runs and reports no change.
    if (text == text_) return;
    text_ = std::move(text);
    textChanged();
}

std::string TextField::shownText() const {
    if (!usesMarkup()) return text_;
    return applyTemplate(text_, vars_);
}

const std::vector<TextRun>& TextField::runs() const {
    if (!runsValid_) {
        if (usesMarkup()) {
            runs_ = parseMarkup(shownText(), style_.color);
        } else {
            runs_.clear();
            if (!text_.empty()) runs_.push_back(TextRun{text_, style_.color});
        }
        runsValid_ = true;
    }
    return runs_;
}

void TextField::setVar(std::string_view name, std::string value) {
    pendingVars_[std::string(name)] = std::move(value);
}

void TextField::flushVars() {
    if (pendingVars_.empty()) return;
    // Merged over the values flushed earlier, so a variable that was not set again keeps its last
    // value.
    for (auto& [k, v] : pendingVars_)
        vars_[k] = std::move(v);
    pendingVars_.clear();
    textChanged();
}

void TextField::setStyle(TextStyle style) {
    style_ = std::move(style);
    textChanged();
}

std::string TextField::fontName() const {
    if (!style_.font.empty()) return style_.font;
    return Root::exists() ? Root::inst().defaultFont() : std::string();
}

void TextField::setColor(Color c) {
    style_.color = c;
    textChanged();
}

void TextField::setFontSize(float size) {
    style_.fontSize = size;
    textChanged();
}

void TextField::setAlign(HAlign align) {
    style_.align = align;
    textChanged();
}

TextInput::TextInput() : TextField(Kind::TextInput) {}

void TextInput::setPrompt(std::string prompt) {
    prompt_ = std::move(prompt);
    textChanged();
}

void TextInput::setText(std::string text) {
    if (maxLength_ > 0) {
        // Cut at a code point boundary.
        size_t count = 0;
        // Continuation bytes are not counted. With a limit of 2, "aéb" is the bytes a, C3, A9, b:
        // at b the count is already 2, so the text is cut to 3 bytes, "aé".
        for (size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
                count++ == static_cast<size_t>(maxLength_)) {
                text.resize(i);
                break;
            }
        }
    }
    TextField::setText(std::move(text));
}

void TextInput::insertText(std::string_view utf8) {
    std::string before = text();
    setText(before + std::string(utf8));
    // Compared after the limit was applied, so typing into a full field fires nothing.
    if (text() != before) dispatchEvent(events::Changed);
}

void TextInput::replaceText(std::string utf8) {
    std::string before = text();
    setText(std::move(utf8));
    if (text() != before) dispatchEvent(events::Changed);
}

void TextInput::deleteBackward() {
    std::string t = text();
    if (t.empty()) return;
    size_t i = t.size() - 1;
    // Steps back to the lead byte, so a character of several bytes is removed whole.
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80)
        --i;
    t.resize(i);
    setText(std::move(t));
    dispatchEvent(events::Changed);
}

}  // namespace tv::gui
