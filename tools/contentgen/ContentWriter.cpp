/*
 * Turns a folder of city descriptions into three JSON texts and writes them below a resource root.
 * generateContent reads and sorts the descriptions, lays out each city, derives its level rows
 * from that layout and serialises everything in memory; writeContent then puts the finished
 * strings on disk. A description that fails a check throws during generation, before there is
 * anything to write. Cities and layouts are matched by index alone, so both lists must keep the
 * sorted order.
 */
#include "tools/contentgen/ContentWriter.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools/contentgen/LevelRows.h"

namespace tv::contentgen {

namespace {

using ordered = nlohmann::ordered_json;

// JSON allows no comma after the last element, hence the test on i + 1. No rows still give a valid
// document with an empty array.
std::string records(const std::vector<ordered>& rows) {
    std::string out = "{\"RECORDS\":[\n";
    for (size_t i = 0; i < rows.size(); ++i)
        out += rows[i].dump() + (i + 1 < rows.size() ? ",\n" : "\n");
    return out + "]}\n";
}

// ordered_json keeps keys in the order they are first assigned, so the order of these lines is the
// field order in the file.
ordered levelRecord(const LevelRow& r) {
    ordered o;
    o["id"] = r.id;
    o["cityId"] = r.cityId;
    o["name"] = r.name;
    o["num"] = r.num;
    o["mapBtn"] = r.mapBtn;
    o["monster_group"] = r.monster_group;
    o["elite_group"] = r.elite_group;
    o["boss_group"] = r.boss_group;
    o["mapNum"] = r.mapNum;
    o["eventCount"] = r.eventCount;
    o["atk"] = r.atk;
    o["def"] = r.def;
    o["hp"] = r.hp;
    o["output_item"] = r.output_item;
    o["output_item_tt"] = r.output_item_tt;
    o["output_gold"] = r.output_gold;
    return o;
}

// Binary mode stops Windows from turning each \n into \r\n, so the bytes are the same on every
// platform.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one check covers it too.
    if (!out) throw std::runtime_error(fmt::format("cannot write {}", file.string()));
}

}  // namespace

std::string cityTableJson(const std::vector<CityDescription>& cities) {
    std::vector<ordered> rows;
    for (const CityDescription& c : cities) {
        ordered o;
        o["id"] = c.cityId;
        o["name"] = c.name;
        o["output_gold"] = "0";
        o["unlock"] = c.unlock;
        rows.push_back(o);
    }
    return records(rows);
}

// Needs layouts[i] to be the walk of cities[i].
std::string markersJson(const std::vector<CityDescription>& cities, const std::vector<CityLayout>& layouts) {
    // Hand-formatted so that one marker is one line: a moved marker is a one-line diff.
    std::string out = "{\"cities\":[\n";
    for (size_t i = 0; i < cities.size(); ++i) {
        const CityDescription& c = cities[i];
        out += fmt::format("{{\"cityId\":{},\"width\":{},\"height\":{},\"markers\":[\n", c.cityId, c.width,
                           c.height);
        const auto& levels = layouts[i].levels;
        for (size_t k = 0; k < levels.size(); ++k)
            out += fmt::format("{{\"num\":{},\"x\":{},\"y\":{}}}{}\n", levels[k].num, levels[k].x,
                               levels[k].y, k + 1 < levels.size() ? "," : "");
        // The roads between markers (each exit once, from the level that opens it),
        // so a map picture can draw them.
        out += "],\"links\":[";
        // Level 1 has parent 0 and gives no link, so the comma hangs on a flag, not on the index.
        // Parents 0, 1, 2 for levels 1, 2, 3 give [1,2],[2,3].
        bool first = true;
        for (const LevelNode& n : levels) {
            if (n.parent == 0) continue;
            out += fmt::format("{}[{},{}]", first ? "" : ",", n.parent, n.num);
            first = false;
        }
        out += fmt::format("]}}{}\n", i + 1 < cities.size() ? "," : "");
    }
    return out + "]}\n";
}

GeneratedContent generateContent(const std::filesystem::path& citiesDir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(citiesDir)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a prefix test: city12.json passes, oldcity1.json does not.
        if (entry.is_regular_file() && name.rfind("city", 0) == 0 && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (files.empty())
        throw std::runtime_error(fmt::format("{}: no city*.json descriptions", citiesDir.string()));

    std::vector<CityDescription> cities;
    for (const auto& f : files)
        cities.push_back(readCityDescription(f));
    // Directory iteration has no defined order, so without the sort the output could differ
    // between machines. It also puts equal ids side by side, where the neighbour check below finds
    // them.
    std::sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) { return a.cityId < b.cityId; });
    for (size_t i = 1; i < cities.size(); ++i)
        if (cities[i].cityId == cities[i - 1].cityId)
            throw std::runtime_error(fmt::format("{} and {} both describe city {}",
                                                 cities[i - 1].source.string(), cities[i].source.string(),
                                                 cities[i].cityId));

    // Each city shows its own board pictures, so a picture names one place.
    std::map<int32_t, int32_t> pictureOwner;
    // emplace leaves an existing entry alone, so it->second names the city that claimed the
    // picture first. A picture listed twice within one city fails as well.
    for (const CityDescription& c : cities)
        for (int32_t m : c.boards.own)
            if (auto [it, fresh] = pictureOwner.emplace(m, c.cityId); !fresh)
                throw std::runtime_error(fmt::format("{}: board picture {} is city {}'s already",
                                                     c.source.string(), m, it->second));

    std::vector<CityLayout> layouts;
    std::vector<ordered> levelRecords;
    for (const CityDescription& c : cities) {
        layouts.push_back(layoutCity(c));
        for (const LevelRow& r : makeLevelRows(c, layouts.back()))
            levelRecords.push_back(levelRecord(r));
    }
    return {cityTableJson(cities), records(levelRecords), markersJson(cities, layouts)};
}

void writeContent(const GeneratedContent& content, const std::filesystem::path& resourceRoot) {
    writeFile(resourceRoot / kCityTablePath, content.cityTable);
    writeFile(resourceRoot / kLevelTablePath, content.levelTable);
    writeFile(resourceRoot / kMarkersPath, content.markers);
}

}  // namespace tv::contentgen
