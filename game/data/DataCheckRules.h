#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/DataChecker.h"
#include "game/data/TolvaneRecords.h"

// The checker's rules, one group per table family; DataChecker runs them all
// over the loaded tables. Internal to the checker.
namespace datacheck {

class Sink {
public:
    explicit Sink(std::vector<DataProblem>& out) : out_(out) {}
    void error(std::string table, std::string row, std::string field, std::string reason);
    void warn(std::string table, std::string row, std::string field, std::string reason);

private:
    std::vector<DataProblem>& out_;
};

// "1005 (city 1, level 5)"
std::string levelRow(const TolvaneCityLv& level);

// An amount (firewood): "0" or a non-negative integer.
void checkAmount(Sink& sink, const char* table, const std::string& row, const char* field,
                 const std::string& text);

// Checks an item list of entries itemId,count joined by "|" ("0" for none when
// noneAllowed): every entry has two fields, an item of the item table and a
// count of at least 1. Returns the entries that were sound.
std::vector<std::pair<int32_t, int32_t>> checkItemList(Sink& sink, const char* table, const std::string& row,
                                                       const char* field, const std::string& text,
                                                       bool noneAllowed);

void checkCities(Sink& sink, const DataCheckOptions& options);
void checkLevels(Sink& sink, const DataCheckOptions& options);
void checkEvents(Sink& sink);
void checkItemsAndEffects(Sink& sink);
void checkRecipes(Sink& sink, const DataCheckOptions& options);
void checkSignAndResources(Sink& sink);
void checkRoles(Sink& sink);
void checkIcons(Sink& sink, const DataCheckOptions& options);
void checkObtainable(Sink& sink);

}  // namespace datacheck
