#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TolvaneRecords.h"
#include "platform/engine/number_text.h"

// What makes a loaded table whole, for the game's loader and the data checker
// alike: it has rows, and no two rows share a key the game tells them apart
// by. A table that is not whole must not start the game: an empty item table
// loads "fine" and the next save then drops every item the player holds. The
// loader throws at the first fault (the rows before it stay loaded); the
// checker reports every fault of every table.
//
// The keys, table by table:
// - tables keyed by id: the id.
// - roles: the id among the heroes (roleType 1) and, apart from them, among
//   the monsters (roleType 2 and 3). A hero and a monster may share an id,
//   since they are looked up in different maps; a row of another kind is
//   skipped by the loader and has no key.
// - levels: the row id over the whole table, and the level number within its
//   city. A level is found by city and number, so a second row with the same
//   pair could never be played.
// - event options: the row id over the whole table. The options of an event
//   are listed, never looked up, and `option` is read by nothing, so two
//   options numbered alike are no fault.
//
// A row that names a row of another table is not judged here: the game copes
// with several of those on purpose (a city without levels is left out of the
// city list), so they stay the checker's own rules.
struct TableFault {
    std::string table;            // the resource name, "tolvane_item"
    std::optional<size_t> index;  // place in RECORDS; none for an empty table
    std::optional<int32_t> id;
    std::string row;    // as the checker names rows: "5", "1004 (city 1, level 3)", "-"
    std::string field;  // "id", "num", or "RECORDS" for an empty table
    std::string reason;

    // The loader's message: resource, record, id, field and reason, as in
    // "data/tolvane_item: RECORDS[2] (id 5): field "id": id 5 appears twice ...".
    std::string Message() const;
};

// Thrown by a holder's Load for a table that is not whole. It carries every
// fault of the table, in table order, so the checker lists them all; what()
// is the first one's message.
class TableError : public tv::engine::DataError {
public:
    explicit TableError(std::vector<TableFault> faults);
    const std::vector<TableFault>& Faults() const { return faults_; }

private:
    std::vector<TableFault> faults_;
};

// The faults of one table's rows as the reader returned them (no list for an
// empty text or an object without RECORDS), in table order; empty when the
// table is whole. Defined for the eleven record types of the resources.
template <typename T>
std::vector<TableFault> FindTableFaults(std::string_view table, const std::optional<std::vector<T>>& rows);

// "1004 (city 1, level 3)": how messages name a level row.
std::string LevelRowName(const TolvaneCityLv& level);
