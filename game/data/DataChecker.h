#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One finding of the data checker: which table, which row (a record's id, with
// its city and level number for levels), which field, and what is wrong.
// Warnings name things that work but are probably not meant; errors name what
// the game trusts and would get wrong.
struct DataProblem {
    std::string table;
    std::string row;
    std::string field;
    std::string reason;
    bool warning = false;

    // "tolvane_city_lv, row 1005 (city 1, level 5), eventCount: ..." and, for a
    // warning, the same behind "warning: ".
    std::string ToString() const;
};

// What the checker knows beyond the tables, all optional.
struct DataCheckOptions {
    // Ingredient slots ("he1", "he2", ...) of the hotpot's recipe row.
    int32_t ingredientSlots = 4;
    // Markers of each city's level map (cityId -> level number -> centre). When
    // a city is listed, its exits must point the way their targets lie.
    std::map<int32_t, std::map<int32_t, std::pair<double, double>>> markers;
    // Marker count of the level-map screens, per city: a level without a marker
    // never shows, a marker without a level is a dead picture.
    std::map<int32_t, int32_t> mapMarkerCounts{{1, 71}, {2, 92}, {3, 126}};
    // Picture names in the UI package, when it is there: the board's cell icons
    // (named by event and monster ids) and the item icons.
    std::optional<std::set<std::string>> cellIcons;
    std::optional<std::set<std::string>> itemIcons;
};

// Checks the static tables as the game loads and reads them. LoadAndCheck
// loads every table through the game's own loader (a table that fails to load
// is one problem, and the later tables still load), then checks the loaded
// tables; CheckLoaded only checks what is already loaded.
class DataChecker {
public:
    static std::vector<DataProblem> LoadAndCheck(const DataCheckOptions& options = {});
    static std::vector<DataProblem> CheckLoaded(const DataCheckOptions& options = {});
    static bool HasErrors(const std::vector<DataProblem>& problems);
};
