#pragma once
#include <gtest/gtest.h>

#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"

// Every toolkit test starts from an empty root with the small fixture package
// as "Main", and frees everything it made when it ends.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
        tv::gui::Package::setUiRoot(TV_FIXTURES "/ui");
    }
    void TearDown() override {
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
    }
    tv::gui::Root& root() { return tv::gui::Root::inst(); }
    tv::gui::Component* create(const char* name) {
        tv::gui::Package::addPackage("Main");
        return tv::gui::Package::createObjectChecked("Main", name);
    }
    // Frames of 1/60 s (rounded to whole microseconds, as the console does).
    void runSeconds(double seconds) {
        auto frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            root().advance(16667);
    }
    void tap(float x, float y, int id = 0) {
        root().touchDown(id, x, y);
        root().touchUp(id, x, y);
    }
};
