#include "game/ui/RisingText.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/sound.h"
#include "platform/engine/utf8.h"
#include "platform/gui/text_field.h"
#include "platform/gui/transition.h"

RisingText* RisingText::rise(tv::gui::Component* parent, const std::string& text, float x, float y,
                             tv::gui::Color colour, float fontSize) {
    // Wide enough for the text at its size: a CJK glyph is about one em, a
    // digit or a sign about half of one.
    float width = 0;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = tv::engine::decodeUtf8(text, at);
        width += c < 0x2E80 ? fontSize * 0.6f : fontSize;
    }
    width += fontSize;  // the pill's rounded ends
    const float height = fontSize + 16;

    auto* node = new RisingText();
    node->setName("rising");
    node->setTouchable(false);
    // Kept inside the parent, clear of its edges, whatever it rises from.
    float left = x - width / 2;
    constexpr float kMargin = 12;
    if (parent->width() > width + 2 * kMargin) left = std::clamp(left, kMargin, parent->width() - kMargin - width);
    node->setPosition(left, y - height / 2);
    node->setSize(width, height);
    node->setFill(tv::gui::Color{30, 14, 6, 235});
    node->setBorder(tv::gui::Color{colour.r, colour.g, colour.b, 150}, 2);
    node->setCornerRadius(height / 2);
    tv::gui::TextStyle style;
    style.fontSize = fontSize;
    style.color = colour;
    style.align = tv::gui::HAlign::Center;
    style.valign = tv::gui::VAlign::Middle;
    style.bold = true;
    style.singleLine = true;
    auto* label = tv::gui::TextField::Create("n1", 0, 0, width, height, style, text);
    label->setTouchable(false);
    node->addChild(label);

    using Key = tv::gui::TransitionTrack::Key;
    std::vector<tv::gui::TransitionTrack> tracks(2);
    tracks[0].property = tv::gui::TrackProperty::Alpha;
    tracks[0].keys = {Key{0, 0}, Key{0.15f, 1, tv::gui::Ease::QuadOut}, Key{0.9f, 1},
                      Key{kSeconds, 0, tv::gui::Ease::QuadIn}};
    tracks[1].property = tv::gui::TrackProperty::Y;
    tracks[1].relative = true;
    tracks[1].keys = {Key{0, 0}, Key{kSeconds, -kRise, tv::gui::Ease::QuadOut}};
    tv::gui::Transition& t =
        node->addTransition(std::make_unique<tv::gui::Transition>(*node, "t0", std::move(tracks)));
    parent->addChild(node);
    node->setAlpha(0);
    t.play({node, &RisingText::OnRiseDone});
    tv::engine::sound::play(tv::engine::sound::Effect::RewardRise);
    return node;
}

void RisingText::OnRiseDone() {
    // Freed by the toolkit once this handler has returned.
    release();
}
