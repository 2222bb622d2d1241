/*
 * Reads one city description from JSON into a CityDescription, stopping at the first thing found
 * wrong with an error that names the file and, once the text has parsed, the member.
 * readCityDescription parses the document and hands its parts to small readers that fill the same
 * object in turn. Later readers lean on earlier ones: the bands are checked against the level
 * count and the city's own board pictures. Reward lists have their weights written out on the way
 * in, and Curve::at turns a curve into a whole number for one level.
 */
#include "tools/contentgen/CityDescription.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tv::contentgen {

namespace {

using nlohmann::json;

// Being [[noreturn]], it lets the readers use a value right after their check, and lets
// readRewards end in a catch block without a return.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& member,
                       const std::string& what) {
    throw std::runtime_error(fmt::format("{}: {}: {}", file.string(), member, what));
}

// The reference points into the parsed document, which has to outlive it. A value that is not an
// object has no members to find, so it is reported as "missing" too.
const json& member(const std::filesystem::path& file, const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) fail(file, name, "missing");
    return *it;
}

int32_t readInt(const std::filesystem::path& file, const json& object, const char* name) {
    const json& v = member(file, object, name);
    // Tests how the number is written and not just its value: 3 passes, 3.0 does not.
    if (!v.is_number_integer()) fail(file, name, "expected an integer");
    return v.get<int32_t>();
}

// The fallback covers an absent member only. One that is there with the wrong type still fails.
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
    if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number() ||
        (v.size() == 3 && !v[2].is_number()))
        fail(file, std::string("curve.") + name, "expected [start, end] or [start, end, shape]");
    Curve c;
    c.start = v[0].get<double>();
    c.end = v[1].get<double>();
    // Without a third number the shape is 1, a straight line from start to end.
    c.shape = v.size() == 3 ? v[2].get<double>() : 1.0;
    // At shape 0 the power in Curve::at would be 1 at the first level as well, so the curve would
    // never give its start; a negative shape would divide by zero there.
    if (c.shape <= 0) fail(file, std::string("curve.") + name, "shape must be above 0");
    return c;
}

}  // namespace

// Writes each weighted entry out as that many copies: "a*3|b" becomes "a|a|a|b". An entry without
// a star counts once. Throws std::invalid_argument on a bad weight and knows nothing of files, so
// readRewards adds the file and member.
std::string expandWeights(const std::string& list) {
    std::string out;
    size_t start = 0;
    // The <= lets the last entry through: `end` is then the list's size, and start = end + 1 steps
    // past it and ends the loop. An empty list gives one empty entry and so an empty text.
    while (start <= list.size()) {
        size_t end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        int64_t times = 1;
        if (size_t star = entry.find('*'); star != std::string::npos) {
            const std::string weight = entry.substr(star + 1);
            // The weight is copied out first, as this cuts it off the entry. The cut is at the
            // first star, so "a*2*3" has the weight "2*3" and is refused for its second star.
            entry.resize(star);
            times = 0;
            for (char c : weight) {
                // The limit is tested before each further digit, so `times` never passes 10009
                // however long the digits run. Any refusal leaves 0, which the range test below
                // turns into the error.
                if (c < '0' || c > '9' || times > 1000) {
                    times = 0;
                    break;
                }
                times = times * 10 + (c - '0');
            }
            if (weight.empty() || times < 1 || times > 1000)
                throw std::invalid_argument(
                    fmt::format("entry \"{}*{}\": a weight is a whole number from 1 to 1000", entry, weight));
        }
        for (int64_t k = 0; k < times; ++k)
            out += (out.empty() ? "" : "|") + entry;
        start = end + 1;
    }
    return out;
}

int64_t Curve::at(int32_t num, int32_t count) const {
    // Level 1 gives t = 0 and the last level t = 1, so both ends are met exactly before rounding.
    // From 10 to 110 with shape 2, level 6 of 11 has t = 0.5 and gives 10 + 100 * 0.25 = 35. A
    // shape above 1 holds the growth back to the later levels, one below 1 brings it forward. A
    // single level gets the start and avoids dividing by zero.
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
    // The far edge of the grid may touch the map's edge but not pass it: origin 10 with 5 columns
    // of 20 reaches 110, which fits a width of 110 and fails at 109.
    if (d.originX + d.cols * d.cellWidth > d.width || d.originY + d.rows * d.cellHeight > d.height)
        fail(file, "map", "the grid does not fit inside the map");
}

void readBranches(const std::filesystem::path& file, const json& doc, CityDescription& d) {
    // Branches are optional; without them the list stays as it was.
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
    d.bossPay = readInt(file, cells, "bossPay", 1);
    if (d.bossPay < 1) fail(file, "bossPay", "must be at least 1");
    // An absent flag leaves the value the CityDescription was made with, so the default lives in
    // the struct and not here.
    auto flag = [&](const char* name, bool& into) {
        if (!cells.contains(name)) return;
        if (!cells[name].is_boolean()) fail(file, name, "expected true or false");
        into = cells[name].get<bool>();
    };
    flag("lordRanked", d.lordRanked);
    flag("sideElites", d.sideElites);
}

// The city's own board pictures and their roles; every picture named for a
// role must be one of the city's own.
void readBoards(const std::filesystem::path& file, const json& boards, CityDescription& d) {
    d.boards.own = readInts(file, boards, "own");
    d.boards.entrance = readInt(file, boards, "entrance");
    d.boards.boss = readInt(file, boards, "boss");
    d.boards.nooks = readInts(file, boards, "nooks");
    if (d.boards.own.empty() || d.boards.nooks.empty()) fail(file, "boards", "own and nooks need a picture each");
    // The entrance, boss and nook pictures are each looked up in `own`, so that list has to be
    // read before them.
    auto owned = [&](int32_t m) { return std::find(d.boards.own.begin(), d.boards.own.end(), m) != d.boards.own.end(); };
    for (int32_t m : d.boards.own)
        if (m < 0 || m > 9) fail(file, "boards.own", fmt::format("{} is not a board picture (0 to 9)", m));
    if (!owned(d.boards.entrance)) fail(file, "boards.entrance", "is not one of the city's own pictures");
    if (!owned(d.boards.boss)) fail(file, "boards.boss", "is not one of the city's own pictures");
    for (int32_t m : d.boards.nooks)
        if (!owned(m)) fail(file, "boards.nooks", fmt::format("{} is not one of the city's own pictures", m));
}

std::string readRewards(const std::filesystem::path& file, const json& band, const char* name) {
    try {
        return expandWeights(readText(file, band, name));
    } catch (const std::invalid_argument& e) {
        // Names the member as well, since the text of the exception only tells of the entry.
        fail(file, std::string("bands.") + name, e.what());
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
        band.drops = readRewards(file, b, "drops");
        band.special = readRewards(file, b, "special");
        band.bossSpecial = readRewards(file, b, "bossSpecial");
        band.maps = readInts(file, b, "maps");
        if (band.maps.empty()) fail(file, "bands.maps", "at least one board picture per band");
        // Needs d.boards filled already; with `own` still empty, every picture would be refused.
        for (int32_t m : band.maps)
            if (std::find(d.boards.own.begin(), d.boards.own.end(), m) == d.boards.own.end())
                fail(file, "bands.maps", fmt::format("{} is not one of the city's own pictures (boards.own)", m));
        // The side lists are optional as a pair: once "side" is there, both of its texts are
        // required.
        if (b.contains("side")) {
            const json& side = b["side"];
            band.sideMonsters = readText(file, side, "monsters");
            band.sideElites = readText(file, side, "elites");
        }
        // Strictly rising, so no band is left without levels of its own: ends 10, 20, 30 pass,
        // while 10, 10, 30 fail at the second.
        if (!d.bands.empty() && band.to <= d.bands.back().to)
            fail(file, "bands.to", "bands must be in rising order");
        d.bands.push_back(band);
    }
    // Together with the rising order this puts each level up to levelCount at or below some band's
    // end, with no band reaching past it.
    if (d.bands.empty() || d.bands.back().to != d.levelCount)
        fail(file, "bands", "the last band must end at levelCount");
}

}  // namespace

CityDescription readCityDescription(const std::filesystem::path& file) {
    // Kept for the whole function, because the parts passed to the readers are references into it.
    const json doc = readDocument(file);
    CityDescription d;
    d.source = file;
    d.cityId = readInt(file, doc, "cityId");
    d.name = readText(file, doc, "name");
    d.unlock = readText(file, doc, "unlock");
    // Read before the bands, which must end at exactly this number.
    d.levelCount = readInt(file, doc, "levelCount");
    readMap(file, member(file, doc, "map"), d);
    d.path = readText(file, doc, "path");
    readBranches(file, doc, d);
    readCells(file, member(file, doc, "cells"), d);
    readBoards(file, member(file, doc, "boards"), d);
    const json& curve = member(file, doc, "curve");
    d.atk = readCurve(file, curve, "atk");
    d.def = readCurve(file, curve, "def");
    d.hp = readCurve(file, curve, "hp");
    d.gold = readCurve(file, curve, "gold");
    readBands(file, member(file, doc, "bands"), d);
    return d;
}

}  // namespace tv::contentgen
