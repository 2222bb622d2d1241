#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/markup.h"
#include "platform/gui/node.h"

namespace tv::gui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    std::string font;  // empty: the root's default font
    float fontSize = 24;
    Color color{0, 0, 0, 255};
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool bold = false;
    bool singleLine = false;  // otherwise wraps at the width
    float lineSpacing = 4;    // extra pixels between lines
};

// A text label. text() is the text as set, markup and template placeholders
// included; shownText() has the template variables filled in; runs() is the
// shown text split by colour for drawing.
class TextField : public Node {
public:
    TextField();
    TextField* asTextField() override { return this; }
    // A label made in code, for screens that do not come from a package: named,
    // placed at (x, y) with size (w, h) in its parent's space, styled and filled.
    static TextField* Create(std::string name, float x, float y, float w, float h, TextStyle style,
                             std::string text);

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    std::string shownText() const;
    // The text split into coloured runs, cached until the text, the colour or
    // the variables change.
    const std::vector<TextRun>& runs() const;

    // Template variables: set any number, then flush to show them.
    void setVar(std::string_view name, std::string value);
    void flushVars();

    const TextStyle& style() const { return style_; }
    void setStyle(TextStyle style);
    // The font actually used: the style's, else the root's default font.
    std::string fontName() const;
    void setColor(Color c);
    void setFontSize(float size);
    void setAlign(HAlign align);

protected:
    explicit TextField(Kind kind);
    virtual bool usesMarkup() const { return true; }
    void textChanged();

private:
    std::string text_;
    TextStyle style_;
    std::map<std::string, std::string, std::less<>> vars_;
    std::map<std::string, std::string, std::less<>> pendingVars_;
    mutable std::vector<TextRun> runs_;
    mutable bool runsValid_ = false;
};

// A single-line field the player types into. Its text is the typed text, shown
// without markup; the prompt is drawn while it is empty. Typing reaches the
// input that has the focus (a tap focuses it).
class TextInput : public TextField {
public:
    TextInput();
    TextInput* asTextInput() override { return this; }

    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt);
    int maxLength() const { return maxLength_; }  // code points, 0 = no limit
    void setMaxLength(int n) { maxLength_ = n; }
    void setText(std::string text) override;

    // From the platform's text entry: inserts at the end (respecting the
    // length limit), deletes the last code point. Both fire events::Changed.
    void insertText(std::string_view utf8);
    void deleteBackward();
    // From an entry that edits the whole text (a page's own input over the
    // field): the text becomes `utf8`, cut to the limit; fires
    // events::Changed when that changed it.
    void replaceText(std::string utf8);

protected:
    bool usesMarkup() const override { return false; }

private:
    std::string prompt_;
    int maxLength_ = 0;
};

}  // namespace tv::gui
