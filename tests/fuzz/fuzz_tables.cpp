// The static table reader, fed arbitrary text as one of the eleven table
// resources. The first byte picks the table; the rest is the file's text.
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "game/data/StaticDataReader.h"
#include "game/data/TableFaults.h"
#include "game/data/TolvaneRecordFields.h"
#include "platform/engine/resources.h"

namespace {

// Set once at start-up and also given to the engine as its resource root, so the files readTable
// writes here are the ones the reader opens by table name.
std::filesystem::path root;

template <typename T>
nlohmann::json writeRecords(const std::vector<T>& rows) {
    // Starting from an explicit array matters for a table without rows: a default json value would
    // be written as null instead of [].
    nlohmann::json records = nlohmann::json::array();
    for (const T& row : rows) {
        nlohmann::json record = nlohmann::json::object();
        for (const auto& field : RecordFields<T>::fields) {
            // Each field entry carries two member pointers, and a null integer pointer marks a
            // text field. The test must come first, as a null member pointer may not be
            // dereferenced.
            if (field.integer) {
                record[field.name] = row.*field.integer;
            } else {
                record[field.name] = row.*field.text;
            }
        }
        records.push_back(std::move(record));
    }
    // The inner braces form a pair that starts with a string, which makes json build an object
    // with one key, not an array.
    return nlohmann::json{{"RECORDS", std::move(records)}};
}

template <typename T>
bool sameRecords(const std::vector<T>& a, const std::vector<T>& b) {
    // Equal sizes are settled first, so that b[i] below stays in range.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (const auto& field : RecordFields<T>::fields) {
            // The conditional binds more loosely than !=, so each branch is a whole comparison, of
            // integers or of texts.
            if (field.integer ? a[i].*field.integer != b[i].*field.integer : a[i].*field.text != b[i].*field.text)
                return false;
        }
    }
    return true;
}

// Runs one table through write, load, judge, write back and load again. T must be the record type
// that belongs to the table name, since it decides which fields are read and written.
template <typename T>
void readTable(const char* table, std::string_view text) {
    const std::filesystem::path file = root / "data" / (std::string(table) + ".json");
    tv::fuzz::writeFile(file, text);
    std::optional<std::vector<T>> rows;
    try {
        rows = StaticDataReader::LoadJsonFromFile<T>(table);
    } catch (const tv::engine::DataError&) {
        return;  // refused, with its message: what the reader promises
    }
    // Judging the rows never throws, whatever they hold.
    const std::vector<TableFault> faults = FindTableFaults(table, rows);
    for (const TableFault& fault : faults)
        tv::fuzz::check(!fault.Message().empty(), "a table fault without a message", text);
    // The judging above takes the optional itself, so it also covers a load that gave no rows;
    // writing back needs actual rows.
    if (!rows) return;
    // The rows written back as a table read back the same, with the same faults.
    const std::string again = writeRecords(*rows).dump();
    // The reader finds a table by its name, so the second text replaces the first in the same
    // file. The first rows are already in memory.
    tv::fuzz::writeFile(file, again);
    std::optional<std::vector<T>> reread;
    try {
        reread = StaticDataReader::LoadJsonFromFile<T>(table);
    } catch (const tv::engine::DataError& e) {
        tv::fuzz::fail("rows written back are refused", again + "\n" + e.what());
    }
    tv::fuzz::check(reread && sameRecords(*rows, *reread), "rows written back read differently", again);
    // Only the number of faults is compared, not their messages.
    tv::fuzz::check(FindTableFaults(table, reread).size() == faults.size(), "rows written back judged differently",
                    again);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = tv::fuzz::scratchFolder("tables");
    // The data folder must exist before the first input, because opening an output file does not
    // create its folder.
    std::filesystem::create_directories(root / "data");
    tv::engine::setResourceRoot(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no byte to pick a table, and size - 1 would wrap around. A single byte is
    // enough: it gives the table an empty text.
    if (size == 0) return 0;
    const std::string_view text = tv::fuzz::asText(data + 1, size - 1);
    // The remainder runs from 0 to 10 and each value has its case; a first byte of 13 picks case
    // 2. The divisor and the cases must change together, or a table would go unread.
    switch (data[0] % 11) {
        case 0: readTable<TolvaneItem>("tolvane_item", text); break;
        case 1: readTable<TolvaneCity>("tolvane_city", text); break;
        case 2: readTable<TolvaneCityLv>("tolvane_city_lv", text); break;
        case 3: readTable<TolvaneSign>("tolvane_sign", text); break;
        case 4: readTable<TolvaneHero>("tolvane_role", text); break;
        case 5: readTable<TolvanePlayername>("tolvane_playername", text); break;
        case 6: readTable<TolvaneEffect>("tolvane_effect", text); break;
        case 7: readTable<TolvaneEventlist>("tolvane_eventlist", text); break;
        case 8: readTable<TolvaneEvent>("tolvane_event", text); break;
        case 9: readTable<TolvaneRongLianHuoGuo>("tolvane_ronglianhuoguo", text); break;
        case 10: readTable<TolvaneResource>("tolvane_resuorce", text); break;
    }
    return 0;
}
