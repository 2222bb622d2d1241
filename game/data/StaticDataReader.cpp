#include "game/data/StaticDataReader.h"

#include "platform/engine/resources.h"

std::string StaticDataReader::RecordContext(std::string_view fileName, size_t index,
                                            std::optional<int32_t> id) {
    if (id) {
        return fmt::format("data/{}: RECORDS[{}] (id {})", fileName, index, *id);
    }
    return fmt::format("data/{}: RECORDS[{}]", fileName, index);
}

std::optional<nlohmann::json> StaticDataReader::ReadRecordsArray(const std::string& fileName) {
    const std::string path = "data/" + fileName;
    const std::string text = tv::engine::loadTextResource(path);
    if (text.empty()) {
        return std::nullopt;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // e.what() carries the line and column; byte is the offset for tools.
        throw tv::engine::DataError(fmt::format("{}: invalid JSON at byte {}: {}", path, e.byte, e.what()));
    } catch (const nlohmann::json::exception& e) {
        // The parser refuses a number too large for a double ("1e400") as out
        // of range rather than as a parse error; it is invalid JSON all the same.
        throw tv::engine::DataError(fmt::format("{}: invalid JSON: {}", path, e.what()));
    }
    if (!document.is_object()) {
        throw tv::engine::DataError(fmt::format("{}: expected an object {{\"RECORDS\":[...]}}, got {}", path,
                                                tv::engine::describeJson(document)));
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "RECORDS") {
            throw tv::engine::DataError(
                fmt::format("{}: unknown member \"{}\" (a table holds only \"RECORDS\")", path, key));
        }
    }
    const auto records = document.find("RECORDS");
    if (records == document.end()) {
        return std::nullopt;
    }
    if (!records->is_array()) {
        throw tv::engine::DataError(fmt::format("{}: \"RECORDS\" must be an array, got {}", path,
                                                tv::engine::describeJson(*records)));
    }
    return std::move(*records);
}
