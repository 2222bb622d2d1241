#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/contentgen/CityDescription.h"
#include "tools/contentgen/CityLayout.h"

namespace tv::contentgen {

// The generated files, as the exact bytes that go to disk.
struct GeneratedContent {
    std::string cityTable;   // resources/data/tolvane_city.json
    std::string levelTable;  // resources/data/tolvane_city_lv.json
    std::string markers;     // resources/ui/Main/generated/level_markers.json
};

// Where each generated file lives under a resource root (the repository's resources/).
inline const char* const kCityTablePath = "data/tolvane_city.json";
inline const char* const kLevelTablePath = "data/tolvane_city_lv.json";
inline const char* const kMarkersPath = "ui/Main/generated/level_markers.json";

// Reads every cities/city*.json of a folder (ordered by city id; two
// descriptions of one city throw) and generates the three files.
GeneratedContent generateContent(const std::filesystem::path& citiesDir);

// Writes the files under a resource root, creating folders as needed.
void writeContent(const GeneratedContent& content, const std::filesystem::path& resourceRoot);

// The table texts: {"RECORDS":[ one record per line ]}, fields in resource order.
std::string cityTableJson(const std::vector<CityDescription>& cities);
std::string markersJson(const std::vector<CityDescription>& cities, const std::vector<CityLayout>& layouts);

}  // namespace tv::contentgen
