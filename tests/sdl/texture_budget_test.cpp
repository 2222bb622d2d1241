#include <string>

#include <gtest/gtest.h>

#include "platform/engine/app_loop.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"
#include "platform/sdl/sdl_host.h"

namespace tv::sdl {
namespace {

// A text that changes on every frame (a typewriter effect, a countdown) makes
// a new texture each time; what the screen no longer shows must not pile up
// for the life of the process.
TEST(TextureBudget, TextsThatChangeEveryFrameDoNotPileUp) {
    gui::Root::reset();
    auto& root = gui::Root::inst();
    root.setDefaultFont("W04");
    auto* field = new gui::TextField();
    field->setSize(600, 400);
    field->setPosition(20, 300);
    gui::TextStyle style;
    style.fontSize = 40;
    style.color = gui::Color{255, 255, 255, 255};
    field->setStyle(style);
    root.addChild(field);
    // A label showing the typewriter's first text all along.
    auto* label = new gui::TextField();
    label->setSize(600, 60);
    label->setStyle(style);
    label->setText("柴");
    root.addChild(label);
    engine::AppLoop loop;
    size_t most = 0;
    {
        SdlHost host(loop, HostOptions{.headless = true});
        std::string text;
        for (int frame = 0; frame < 400; ++frame) {
            text += frame % 2 ? "火" : "柴";
            if (text.size() > 120) text = std::to_string(frame);
            field->setText(text);
            host.step(33'333);
            host.draw();
            most = std::max(most, host.textures().bytes());
        }
        // The whole run made a text for every frame, the label's once...
        EXPECT_GT(host.textures().rasterisations(), 390u);
        EXPECT_LE(host.textures().rasterisations(), 401u) << "the label's text was dropped while it showed";
    }
    // ...and the cache held the texts on screen, not the ones replaced: far
    // less than one 640x1136 screen.
    EXPECT_LE(most, 640u * 1136 * 4 / 2);
    gui::Root::reset();
}

}  // namespace
}  // namespace tv::sdl
