#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/sdl/raster_cache.h"

namespace tv::sdl {

// The fixture package "Main" over no screen, its pictures made through a
// raster cache in a folder of the running test's own (`folder` and the
// test's name, emptied first); everything undone at the end.
class FixturePackageTest : public ::testing::Test {
protected:
    explicit FixturePackageTest(std::string folder) : folder_(std::move(folder)) {}
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(::testing::TempDir()) / (folder_ + test->name());
        std::filesystem::remove_all(dir);
        gui::Root::reset();
        gui::Package::removeAllPackages();
        engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/resources");
        gui::Package::addPackage("Main");
        setRasterCache(std::make_unique<RasterCache>(dir / "rasters"));
    }
    void TearDown() override {
        gui::Root::reset();
        gui::Package::removeAllPackages();
        engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
        setRasterCache(nullptr);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;

private:
    std::string folder_;
};

}  // namespace tv::sdl
