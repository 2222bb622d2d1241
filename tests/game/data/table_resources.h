#pragma once
// Points the resource root at a folder of tables for one test and empties the
// tables before and after, so every test starts from nothing.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/data/TolvaneTables.h"
#include "platform/engine/resources.h"

class TableResources {
public:
    // A fixture folder under tests/fixtures/data/.
    static TableResources Fixture(std::string_view name) {
        return TableResources(std::filesystem::path(TV_FIXTURES) / "data" / name, false);
    }
    // An empty temporary folder that the test fills with Write().
    static TableResources Temp() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto dir = std::filesystem::temp_directory_path() /
                   (std::string("tv_tables_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        return TableResources(dir, true);
    }

    TableResources(TableResources&& other) noexcept
        : root_(other.root_), previous_(other.previous_), owned_(other.owned_) {
        other.owned_ = false;
        other.active_ = false;
    }
    ~TableResources() {
        if (!active_) return;
        ClearStaticTables();
        tv::engine::setResourceRoot(previous_);
        if (owned_) std::filesystem::remove_all(root_);
    }

    // Writes data/<table>.json with exactly this text.
    void Write(std::string_view table, std::string_view text) const {
        std::ofstream out(root_ / "data" / (std::string(table) + ".json"), std::ios::binary);
        out << text;
    }

private:
    TableResources(std::filesystem::path root, bool owned)
        : root_(std::move(root)), previous_(tv::engine::resourceRoot()), owned_(owned) {
        ClearStaticTables();
        tv::engine::setResourceRoot(root_);
    }

    std::filesystem::path root_;
    std::filesystem::path previous_;
    bool owned_;
    bool active_ = true;
};
