// A package read ahead on a worker thread is the package addPackage would
// read itself, and a file changed since it was read ahead is read again.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/gui/button.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"

using namespace tv::gui;

namespace {

namespace fs = std::filesystem;

// Each test gets its own copy of the Main fixture, in a temporary directory named after the test,
// so rewriting package.json leaves the source fixture and the other tests alone.
struct PackagePrefetchTest : ::testing::Test {
    void SetUp() override {
        Root::reset();
        Package::removeAllPackages();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        ui = fs::path(::testing::TempDir()) / (std::string("tv_package_prefetch_") + test->name());
        // A directory left by an interrupted run has to go first: fs::copy without an overwrite
        // option fails on files that already exist.
        fs::remove_all(ui);
        fs::create_directories(ui);
        fs::copy(fs::path(TV_FIXTURES) / "ui" / "Main", ui / "Main", fs::copy_options::recursive);
        Package::setUiRoot(ui);
    }
    void TearDown() override {
        // The read-ahead is given up before the packages are cleared and its directory is deleted.
        Package::abandonPrefetch();
        Root::reset();
        Package::removeAllPackages();
        fs::remove_all(ui);
    }
    fs::path ui;
};

TEST_F(PackagePrefetchTest, APackageReadAheadIsTheOneAddPackageReads) {
    Package::prefetch("Main");
    Package& p = Package::addPackage("Main");
    EXPECT_EQ(p.id(), "f2iijc3n");
    Component* view = Package::createObject("Main", "popup_test");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->require<Button>("frame/n2")->title(), "X");
    view->release();
}

TEST_F(PackagePrefetchTest, AFileChangedAfterItWasReadAheadIsReadAgain) {
    const fs::path file = ui / "Main" / "package.json";
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string renamed = "\"popup_renamed\"";
    // The search includes both quotes, so the 12 bytes replaced below are the ten characters of
    // the name and its quotes. The new name takes 15, so the file grows by three bytes.
    const size_t at = text.find("\"popup_test\"");
    ASSERT_NE(at, std::string::npos);
    Package::prefetch("Main");
    // Whether or not the worker has read it yet, what addPackage lists is the
    // file as it is now.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text.replace(at, 12, renamed);
    // The temporary stream above closed at the end of its statement, so the whole new text is in
    // the file by now.
    Package::addPackage("Main");
    EXPECT_EQ(Package::createObject("Main", "popup_test"), nullptr);
    Component* view = Package::createObject("Main", "popup_renamed");
    ASSERT_NE(view, nullptr);
    view->release();
}

TEST_F(PackagePrefetchTest, ABrokenFileReadAheadIsReportedByAddPackage) {
    std::ofstream(ui / "Main" / "package.json", std::ios::binary | std::ios::trunc) << "{\"id\": \"f2iijc3n\", ";
    // Only addPackage stands inside EXPECT_THROW, so an exception from prefetch itself would fail
    // the test.
    Package::prefetch("Main");
    EXPECT_THROW(Package::addPackage("Main"), PackageError);
}

}  // namespace
