/*
 * Reads one city's JSON description into a CityDescription and checks it on the way.
 * readCityDescription parses the document and hands its sections to one reader each; these fetch
 * members through small typed helpers that throw on the first thing wrong, so a returned
 * description has passed every check here. The level count has to be read before the bands, which
 * are measured against it. Whether the paths can really be walked is not decided here, since their
 * text is stored unparsed. Curve::at later turns a stored curve into the value for one level.
 */
#include "tools/contentgen/CityDescription.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tv::contentgen {

namespace {

using nlohmann::json;

// Being noreturn, it lets the helpers use a value straight after their check, with no return of
// their own.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& member,
                       const std::string& what) {
    throw std::runtime_error(fmt::format("{}: {}: {}", file.string(), member, what));
}

// The reference points into the parsed document, which must stay alive while it is used. find()
// also gives end() on a value that is not an object, so a section of the wrong type is reported as
// a missing member.
const json& member(const std::filesystem::path& file, const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) fail(file, name, "missing");
    return *it;
}

int32_t readInt(const std::filesystem::path& file, const json& object, const char* name) {
    const json& v = member(file, object, name);
    // A number written with a fraction, even 3.0, parses as floating point and is refused.
    if (!v.is_number_integer()) fail(file, name, "expected an integer");
    return v.get<int32_t>();
}

// The fallback covers only an absent member; one that is there with the wrong type still fails.
int32_t readInt(const std::filesystem::path& file, const json& object, const char* name, int32_t fallback) {
    return object.contains(name) ? readInt(file, object, name) : fallback;
}

std::string readText(const std::filesystem::path& file, const json& object, const char* name) {
    const json& v = member(file, object, name);
    if (!v.is_string()) fail(file, name, "expected a text");
    return v.get<std::string>();
}

std::vector<int32_t> readInts(const std::filesystem::path& file, const json& object, const char* name) {
    const json& v = member(file, object, name);
    if (!v.is_array()) fail(file, name, "expected a list of integers");
    std::vector<int32_t> out;
    for (const json& e : v) {
        if (!e.is_number_integer()) fail(file, name, "expected a list of integers");
        out.push_back(e.get<int32_t>());
    }
    return out;
}

Curve readCurve(const std::filesystem::path& file, const json& curves, const char* name) {
    const json& v = member(file, curves, name);
    // The size is tested before the elements, because indexing a const array past its end is
    // undefined. [10, 50] and [10, 50, 2] both pass; the first gets shape 1.
    if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number() ||
        (v.size() == 3 && !v[2].is_number()))
        fail(file, std::string("curve.") + name, "expected [start, end] or [start, end, shape]");
    Curve c;
    c.start = v[0].get<double>();
    c.end = v[1].get<double>();
    c.shape = v.size() == 3 ? v[2].get<double>() : 1.0;
    // Curve::at raises 0 to this power at level 1. A shape of 0 would give 1 there, so the curve
    // would begin at its end value, and a negative one would give infinity.
    if (c.shape <= 0) fail(file, std::string("curve.") + name, "shape must be above 0");
    return c;
}

}  // namespace

// Level 1 has t = 0 and gives `start`, level `count` has t = 1 and gives `end`. With start 10, end
// 50 and shape 2, level 3 of 5 has t = 0.5, so 10 + 40 * 0.25 = 20, where a straight line would
// give 30. A single level would divide by zero, so it takes `start`.
int64_t Curve::at(int32_t num, int32_t count) const {
    double t = count > 1 ? double(num - 1) / double(count - 1) : 0.0;
    return std::llround(start + (end - start) * std::pow(t, shape));
}

namespace {

json readDocument(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("{}: cannot open the city description", file.string()));
    try {
        return json::parse(in);
    } catch (const json::exception& e) {  // a parse error, or a number too large ("1e400")
        // The JSON library's exceptions are not runtime_errors; rethrowing as one gives callers a
        // single type to catch and adds the file name.
        throw std::runtime_error(fmt::format("{}: {}", file.string(), e.what()));
    }
}

// The level map's picture and the grid the walk is laid on.
void readMap(const std::filesystem::path& file, const json& map, CityDescription& d) {
    d.width = readInt(file, map, "width");
    d.height = readInt(file, map, "height");
    d.cols = readInt(file, map, "cols");
    d.rows = readInt(file, map, "rows");
    d.cellWidth = readInt(file, map, "cellWidth");
    d.cellHeight = readInt(file, map, "cellHeight");
    d.originX = readInt(file, map, "originX");
    d.originY = readInt(file, map, "originY");
    d.startCol = readInt(file, map, "startCol", 0);
    d.startRow = readInt(file, map, "startRow", 0);
    // Tests the right and bottom edges: an origin of 20 with 10 columns of 60 needs a width of at
    // least 620.
    if (d.originX + d.cols * d.cellWidth > d.width || d.originY + d.rows * d.cellHeight > d.height)
        fail(file, "map", "the grid does not fit inside the map");
}

void readBranches(const std::filesystem::path& file, const json& doc, CityDescription& d) {
    // A city without side paths may leave the member out. That `from` lies on the main path is
    // checked by layoutCity, once the path has been walked.
    if (!doc.contains("branches")) return;
    for (const json& b : member(file, doc, "branches")) {
        Branch br;
        std::vector<int32_t> from = readInts(file, b, "from");
        if (from.size() != 2) fail(file, "branches.from", "expected [column, row]");
        br.fromCol = from[0];
        br.fromRow = from[1];
        br.path = readText(file, b, "path");
        d.branches.push_back(br);
    }
}

void readCells(const std::filesystem::path& file, const json& cells, CityDescription& d) {
    d.eliteEvery = readInt(file, cells, "eliteEvery");
    d.bossLevels = readInts(file, cells, "bossLevels");
    d.eventPercent = readInt(file, cells, "eventPercent");
    d.ordinaryMin = readInt(file, cells, "ordinaryMin");
    d.ordinaryMax = readInt(file, cells, "ordinaryMax");
    if (d.ordinaryMin < 1 || d.ordinaryMax < d.ordinaryMin || d.ordinaryMax > 5)
        fail(file, "cells", "ordinary counts must satisfy 1 <= ordinaryMin <= ordinaryMax <= 5");
    // When absent, the default from CityDescription stands.
    if (cells.contains("lordRanked")) {
        if (!cells["lordRanked"].is_boolean()) fail(file, "lordRanked", "expected true or false");
        d.lordRanked = cells["lordRanked"].get<bool>();
    }
}

// The bands of levels that share a place, monsters and drops, in rising
// order up to the last level.
void readBands(const std::filesystem::path& file, const json& bands, CityDescription& d) {
    for (const json& b : bands) {
        Band band;
        band.to = readInt(file, b, "to");
        band.place = readText(file, b, "place");
        band.monsters = readText(file, b, "monsters");
        band.elites = readText(file, b, "elites");
        band.bosses = readText(file, b, "bosses");
        band.drops = readText(file, b, "drops");
        band.special = readText(file, b, "special");
        band.bossSpecial = readText(file, b, "bossSpecial");
        band.maps = readInts(file, b, "maps");
        if (band.maps.empty()) fail(file, "bands.maps", "at least one board picture per band");
        // A band stores only its last level and begins right after the band before it: ends 10, 25
        // and 40 cover 1-10, 11-25 and 26-40. A strict rise keeps every later band from being
        // empty.
        if (!d.bands.empty() && band.to <= d.bands.back().to)
            fail(file, "bands.to", "bands must be in rising order");
        d.bands.push_back(band);
    }
    // Together with the rising order this leaves no level after the last band and no band past the
    // last level.
    if (d.bands.empty() || d.bands.back().to != d.levelCount)
        fail(file, "bands", "the last band must end at levelCount");
}

}  // namespace

CityDescription readCityDescription(const std::filesystem::path& file) {
    const json doc = readDocument(file);
    CityDescription d;
    d.source = file;
    d.cityId = readInt(file, doc, "cityId");
    d.name = readText(file, doc, "name");
    d.unlock = readText(file, doc, "unlock");
    d.levelCount = readInt(file, doc, "levelCount");
    readMap(file, member(file, doc, "map"), d);
    d.path = readText(file, doc, "path");
    readBranches(file, doc, d);
    readCells(file, member(file, doc, "cells"), d);
    // Refers into `doc`, which lives until the end of this function.
    const json& curve = member(file, doc, "curve");
    d.atk = readCurve(file, curve, "atk");
    d.def = readCurve(file, curve, "def");
    d.hp = readCurve(file, curve, "hp");
    d.gold = readCurve(file, curve, "gold");
    readBands(file, member(file, doc, "bands"), d);
    return d;
}

}  // namespace tv::contentgen
