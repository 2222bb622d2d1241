#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

// A throwaway copy of a fixture resource root (data/ and ui/) in a temporary
// folder, with edits to its tables, and the engine's resource root pointed at
// it for the copy's lifetime.
class FixtureTables {
public:
    explicit FixtureTables(const std::filesystem::path& source);
    ~FixtureTables();
    FixtureTables(const FixtureTables&) = delete;
    FixtureTables& operator=(const FixtureTables&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // One edit of a table file (relative to the root), as written in the case
    // table: {"where": {field: value}, "set": {...}} changes the matching
    // records, {"where": ..., "drop": true} removes them, {"append": record}
    // adds one, {"records": [...]} replaces them all, {"json": ...}
    // replaces the whole file (for files that are not tables), and
    // {"text": "..."} writes the file's bytes as given (an empty file, say).
    void apply(const std::string& file, const nlohmann::json& edit);

private:
    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};
