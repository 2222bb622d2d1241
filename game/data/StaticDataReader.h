#pragma once
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/TolvaneRecordFields.h"
#include "platform/engine/json_fields.h"

// Reads one static table resource, "data/" + name, of the form
// {"RECORDS":[{...},{...}]}, into records by member name.
//
// Empty text gives no list (an empty table); so does an object without
// RECORDS. Everything else that is wrong throws a tv::engine::DataError (or the
// resource loader's std::runtime_error for a missing file) naming the
// resource and, for a record, its index in RECORDS, its id once known, and the
// field: invalid JSON (with the parser's line and column), a RECORDS that is
// not an array, a record that is not an object, a missing member, a member of
// the wrong JSON type or out of the 32-bit range, and a member the record
// does not have.
class StaticDataReader {
public:
    template <typename T>
    struct StaticDataItem {
        std::vector<T> RECORDS;
    };

    template <typename T>
    static std::optional<std::vector<T>> LoadJsonFromFile(const std::string& fileName);

    // "data/tolvane_item: RECORDS[3] (id 12)", the prefix of record messages;
    // id is left out when it is not known yet.
    static std::string RecordContext(std::string_view fileName, size_t index, std::optional<int32_t> id);

private:
    // The RECORDS array of the resource, or nullopt for empty text or no RECORDS.
    static std::optional<nlohmann::json> ReadRecordsArray(const std::string& fileName);

    template <typename T>
    static T ReadRecord(const nlohmann::json& row, std::string_view fileName, size_t index);
};

template <typename T>
T StaticDataReader::ReadRecord(const nlohmann::json& row, std::string_view fileName, size_t index) {
    // Well-formed members take the fast path; anything else goes through the
    // checked readers, which throw with the full message. The message prefix is
    // built only then, so a clean load formats nothing.
    std::optional<int32_t> id;
    auto context = [&] { return RecordContext(fileName, index, id); };
    if (!row.is_object()) {
        tv::engine::requireObject(row, context());
    }
    auto readInt = [&](const char* name) {
        const auto it = row.find(name);
        if (it != row.end()) {
            if (it->is_number_unsigned()) {
                const auto v = it->template get<uint64_t>();
                if (v <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(v);
            } else if (it->is_number_integer()) {
                const auto v = it->template get<int64_t>();
                if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
            }
        }
        return tv::engine::readInt32(row, name, context());
    };
    id = readInt("id");

    T record{};
    for (const auto& field : RecordFields<T>::fields) {
        if (field.integer) {
            record.*field.integer = readInt(field.name);
            continue;
        }
        const auto it = row.find(field.name);
        if (it != row.end() && it->is_string()) {
            record.*field.text = it->template get_ref<const std::string&>();
        } else {
            record.*field.text = tv::engine::readString(row, field.name, context());
        }
    }
    if (row.size() != RecordFields<T>::fields.size()) {
        // Every listed member was found, so there is at least one extra.
        for (const auto& [key, value] : row.items()) {
            bool known = false;
            for (const auto& field : RecordFields<T>::fields) {
                known = known || key == field.name;
            }
            if (!known) {
                throw tv::engine::DataError(
                    fmt::format("{}: unknown field \"{}\" (misspelt? a {} record has no such field)",
                                context(), key, fileName));
            }
        }
    }
    return record;
}

template <typename T>
std::optional<std::vector<T>> StaticDataReader::LoadJsonFromFile(const std::string& fileName) {
    std::optional<nlohmann::json> rows = ReadRecordsArray(fileName);
    if (!rows) {
        return std::nullopt;
    }
    StaticDataItem<T> item;
    item.RECORDS.reserve(rows->size());
    for (size_t i = 0; i < rows->size(); ++i) {
        item.RECORDS.push_back(ReadRecord<T>((*rows)[i], fileName, i));
    }
    return std::move(item.RECORDS);
}
