/*
 * Copies a fixture tree into a fresh temporary folder, makes the copy the engine's resource root
 * and rewrites files in it on request. The earlier root is put back before the copy is deleted, so
 * objects that overlap must end in the reverse order of their creation. A record edit reads the
 * table from disk and writes it back, so several edits of one file add up.
 */
#include "tools/FixtureTables.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/engine/resources.h"

FixtureTables::FixtureTables(const std::filesystem::path& source)
    : previousRoot_(tv::engine::resourceRoot()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-tables-XXXXXX").string();
    // mkdtemp fills in the X's inside this buffer, so the folder's real name is known only after
    // the call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    std::filesystem::copy(source, root_, std::filesystem::copy_options::recursive);
    tv::engine::setResourceRoot(root_);
}

FixtureTables::~FixtureTables() {
    tv::engine::setResourceRoot(previousRoot_);
    // With an error code the removal cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void FixtureTables::apply(const std::string& file, const nlohmann::json& edit) {
    const auto path = root_ / file;
    if (edit.contains("text")) {
        std::ofstream(path, std::ios::trunc | std::ios::binary) << edit.at("text").get<std::string>();
        return;
    }
    if (edit.contains("json")) {
        std::ofstream(path, std::ios::trunc) << edit.at("json").dump();
        return;
    }
    nlohmann::ordered_json doc;
    {
        std::ifstream in(path);
        doc = nlohmann::ordered_json::parse(in);
    }
    auto& records = doc["RECORDS"];
    // The edit and the table are different JSON types, so values cross over through their text.
    auto ordered = [](const nlohmann::json& v) { return nlohmann::ordered_json::parse(v.dump()); };
    auto matches = [&](const nlohmann::ordered_json& record) {
        for (const auto& [key, value] : edit.at("where").items())
            if (!record.contains(key) || record.at(key) != ordered(value)) return false;
        return true;
    };
    if (edit.contains("records")) {
        records = ordered(edit.at("records"));
    } else if (edit.contains("append")) {
        records.push_back(ordered(edit.at("append")));
    } else if (edit.value("drop", false)) {
        nlohmann::ordered_json kept = nlohmann::ordered_json::array();
        for (const auto& r : records)
            if (!matches(r)) kept.push_back(r);
        records = kept;
    } else {
        bool any = false;
        for (auto& r : records)
            if (matches(r)) {
                for (const auto& [key, value] : edit.at("set").items())
                    r[key] = ordered(value);
                any = true;
            }
        // Thrown before the file is written, so a failed edit leaves the table as it was.
        if (!any) throw std::runtime_error("edit of " + file + " matches no record: " + edit.dump());
    }
    std::ofstream out(path, std::ios::trunc);
    out << doc.dump();
}
