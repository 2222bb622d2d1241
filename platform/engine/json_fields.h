#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/number_text.h"

// Checked reading of JSON members. nlohmann's get<int32_t>() silently narrows
// 3e9 and truncates 1.5; these readers refuse both, and every failure throws a
// DataError whose message says where it was and what was expected, e.g.
//
//   tolvane_item: record 3 (id 12): field "type": expected an integer, got 1.5
//
// `context` is the caller's description of the object being read (resource,
// record index, id, ...); the reader adds the field and the problem.
//
//   int32_t id = readInt32(row, "id", context);
//   std::string name = readString(row, "name", context);

namespace tv::engine {

// A member of `object`. A missing member, a member of another JSON type, a
// number with a fraction or out of the type's range, all throw DataError.
// Integers written as 12.0 or 1e3 are accepted (they are integers).
int32_t readInt32(const nlohmann::json& object, std::string_view name, std::string_view context);
int64_t readInt64(const nlohmann::json& object, std::string_view name, std::string_view context);
double readDouble(const nlohmann::json& object, std::string_view name, std::string_view context);
std::string readString(const nlohmann::json& object, std::string_view name, std::string_view context);
bool readBool(const nlohmann::json& object, std::string_view name, std::string_view context);

// The same checks on a value already in hand (an array element, say); `what`
// names it completely: `<what>: expected an integer, got "x"`.
int32_t toInt32(const nlohmann::json& value, std::string_view what);
int64_t toInt64(const nlohmann::json& value, std::string_view what);

// Throws DataError when `object` is not a JSON object.
void requireObject(const nlohmann::json& object, std::string_view context);

// Throws DataError naming the first member of `object` not listed in `known`:
// a misspelt field in a hand-edited file is reported instead of read as absent.
void rejectUnknownMembers(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                          std::string_view context);

// A short rendering of a JSON value for messages (long values are cut).
std::string describeJson(const nlohmann::json& value);

}  // namespace tv::engine
