/*
 * Loads the fixture package and makes objects from it by name and by address, checking sizes,
 * nested children and the null given for unknown items. The fixture clears root and registry
 * around each test, because both are global.
 */
#include <gtest/gtest.h>

#include "platform/gui/button.h"
#include "platform/gui/list.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

using namespace tv::gui;

namespace {
struct PackageLoadTest : ::testing::Test {
    void SetUp() override {
        Root::reset();
        Package::removeAllPackages();
        Package::setUiRoot(TV_FIXTURES "/ui");
    }
    void TearDown() override {
        Root::reset();
        Package::removeAllPackages();
    }
};
}  // namespace

TEST_F(PackageLoadTest, LoadsOnceAndCreatesByNameAndUrl) {
    Package& p = Package::addPackage("Main");
    // Adding a loaded package again must return the same object, so references handed out earlier
    // stay valid.
    EXPECT_EQ(&Package::addPackage("Main"), &p);
    EXPECT_EQ(p.id(), "f2iijc3n");
    Component* view = Package::createObject("Main", "popup_test");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width(), 640);
    auto* frame = view->require<Component>("frame");
    EXPECT_EQ(frame->look().imageFile.filename(), "panel_bg.svg");
    EXPECT_EQ(view->require<Button>("frame/n2")->title(), "X");
    // The expected text still has its colour tags: shownText doesn't strip them here.
    EXPECT_EQ(view->require<TextField>("frame/n3")->shownText(), "[color=#33cc00]ok[/color] 1");
    Component* row = Package::createObjectFromURL("ui://f2iijc3nrow0001");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->asButton(), nullptr);
    EXPECT_EQ(row->resourceUrl(), "ui://f2iijc3nrow0001");
    EXPECT_EQ(Package::createObject("Main", "nope"), nullptr);
    EXPECT_EQ(Package::createObjectFromURL("ui://f2iijc3nzzz"), nullptr);
    view->release();
    row->release();
    // Both objects had to be released first; a child left alive would show up in this count.
    EXPECT_EQ(Root::liveNodeCount(), 0u);
}
