/*
 * Finds what keeps a loaded table from being whole and words it for both the loader and the
 * checker. FindTableFaults asks keysOf for the keys of each row, remembers where each key was
 * first seen and records a TableFault for every repeat. A TableError then carries the whole list,
 * with a message made from its first fault.
 */
#include "game/data/TableFaults.h"

#include <array>
#include <map>
#include <tuple>

#include <fmt/format.h>

#include "game/data/StaticDataReader.h"

namespace {

// One key of a row. Rows are compared by kind (so a hero id never meets a
// monster id), scope (the city of a level number) and value.
struct RowKey {
    // FindTableFaults skips such a slot, so a row may have no key, one or two.
    const char* field = nullptr;  // null: no key in this slot
    const char* kind = "id";      // how the reason names it: "id", "hero id", "level"
    int32_t scope = 0;
    int32_t value = 0;
};
using RowKeys = std::array<RowKey, 2>;

// Fills one slot and leaves the other null. The overloads below win for their own types, and must
// stay declared above FindTableFaults to be found there.
template <typename T>
RowKeys keysOf(const T& row) {
    return {RowKey{"id", "id", 0, row.id}};
}

RowKeys keysOf(const TolvaneHero& role) {
    switch (role.roleType) {
        case 1:
            return {RowKey{"id", "hero id", 0, role.id}};
        case 2:
        case 3:
            return {RowKey{"id", "monster id", 0, role.id}};
        default:
            return {};
    }
}

// Level 3 of city 1 and level 3 of city 2 differ in scope and do not clash. A row that repeats
// both its id and its number gives two faults.
RowKeys keysOf(const TolvaneCityLv& level) {
    return {RowKey{"id", "id", 0, level.id}, RowKey{"num", "level", level.cityId, level.num}};
}

template <typename T>
std::string rowName(const T& row) {
    return std::to_string(row.id);
}

std::string rowName(const TolvaneCityLv& level) {
    return LevelRowName(level);
}

std::string repeatReason(const RowKey& key, size_t first) {
    // The string_view makes this compare characters; two const char* would compare addresses.
    if (key.field == std::string_view("num")) {
        return fmt::format(
            "city {} has level {} twice (first at RECORDS[{}]); a level is found by its city and number, "
            "so this row could never be played",
            key.scope, key.value, first);
    }
    return fmt::format("{} {} appears twice (first at RECORDS[{}]); {}s must be unique", key.kind, key.value,
                       first, key.kind);
}

}  // namespace

std::string TableFault::Message() const {
    // No index means an empty table, so there is no record to name.
    if (!index) return fmt::format("data/{}: {}: {}", table, field, reason);
    return fmt::format("{}: field \"{}\": {}", StaticDataReader::RecordContext(table, *index, id), field,
                       reason);
}

namespace {

std::string errorText(const std::vector<TableFault>& faults) {
    // front() must not be called on an empty vector. With three faults the message below shows the
    // first and says "2 more".
    if (faults.empty()) return "a table is not whole";
    if (faults.size() == 1) return faults.front().Message();
    return fmt::format("{} (and {} more faults in this table; tolvane-check-data lists them all)",
                       faults.front().Message(), faults.size() - 1);
}

}  // namespace

// The base is built before faults_, so errorText reads the vector before it is moved from.
TableError::TableError(std::vector<TableFault> faults)
    : tv::engine::DataError(errorText(faults)), faults_(std::move(faults)) {}

template <typename T>
std::vector<TableFault> FindTableFaults(std::string_view table, const std::optional<std::vector<T>>& rows) {
    std::vector<TableFault> faults;
    if (!rows || rows->empty()) {
        faults.push_back({std::string(table), std::nullopt, std::nullopt, "-", "RECORDS",
                          "the table has no rows (an empty file, {\"RECORDS\":[]} or no RECORDS at all); "
                          "the game needs every table filled, so restore its rows"});
        return faults;
    }
    std::map<std::tuple<std::string_view, int32_t, int32_t>, size_t> seen;
    for (size_t i = 0; i < rows->size(); ++i) {
        const T& row = (*rows)[i];
        for (const RowKey& key : keysOf(row)) {
            if (!key.field) continue;
            // try_emplace keeps the first index: ids 5, 7, 5, 5 give faults at 2 and 3, both
            // naming RECORDS[0].
            const auto [at, fresh] = seen.try_emplace({key.kind, key.scope, key.value}, i);
            if (!fresh)
                faults.push_back(
                    {std::string(table), i, row.id, rowName(row), key.field, repeatReason(key, at->second)});
        }
    }
    return faults;
}

std::string LevelRowName(const TolvaneCityLv& level) {
    return fmt::format("{} (city {}, level {})", level.id, level.cityId, level.num);
}

// The template's body is in this .cpp, so a record type not listed here fails to link when used
// elsewhere.
#define TV_TABLE_FAULTS(T)                                                \
    template std::vector<TableFault> FindTableFaults<T>(std::string_view, \
                                                        const std::optional<std::vector<T>>&);
TV_TABLE_FAULTS(TolvaneItem)
TV_TABLE_FAULTS(TolvaneCity)
TV_TABLE_FAULTS(TolvaneCityLv)
TV_TABLE_FAULTS(TolvaneSign)
TV_TABLE_FAULTS(TolvaneHero)
TV_TABLE_FAULTS(TolvanePlayername)
TV_TABLE_FAULTS(TolvaneEffect)
TV_TABLE_FAULTS(TolvaneEventlist)
TV_TABLE_FAULTS(TolvaneEvent)
TV_TABLE_FAULTS(TolvaneRongLianHuoGuo)
TV_TABLE_FAULTS(TolvaneResource)
#undef TV_TABLE_FAULTS
