#include "tools/contentgen/LevelRows.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace tv::contentgen {

namespace {

// A fixed mix of the city and level numbers: stable across runs and platforms,
// unlike std::hash or a seeded engine whose sequence depends on draw order.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

const Band& bandFor(const CityDescription& city, int32_t num) {
    for (const Band& b : city.bands)
        if (num <= b.to) return b;
    return city.bands.back();
}

std::string flat(int64_t value) {
    return fmt::format("1,{}", value);
}

}  // namespace

LevelKind levelKind(const CityDescription& city, const LevelNode& node) {
    if (node.nook) return LevelKind::Nook;
    if (node.num == city.levelCount) return LevelKind::Final;
    if (node.num == 1) return LevelKind::Entrance;
    if (std::find(city.bossLevels.begin(), city.bossLevels.end(), node.num) != city.bossLevels.end())
        return LevelKind::Boss;
    if (city.eliteEvery > 0 && node.num % city.eliteEvery == 0) return LevelKind::EliteMilestone;
    return LevelKind::Ordinary;
}

namespace {

// Bosses stand on the main path, before the last level.
void checkBossLevels(const CityDescription& city, const CityLayout& layout) {
    for (int32_t boss : city.bossLevels) {
        if (boss < 1 || boss >= city.levelCount)
            throw std::runtime_error(
                fmt::format("{}: boss level {} is not a level before the last", city.source.string(), boss));
        if (layout.levels[boss - 1].nook)
            throw std::runtime_error(
                fmt::format("{}: boss level {} lies on a side branch; milestones belong on the main path",
                            city.source.string(), boss));
    }
}

// What a level is generated with: its cells by kind (ordinary, elite, boss,
// event), its board picture and its special drop.
struct LevelCells {
    int32_t a = 0, b = 0, c = 0, d = 0;
    int32_t mapNum = 0;
    std::string special;
};

// `nookCount` counts the nooks met so far: they alternate two pictures.
LevelCells cellsFor(const CityDescription& city, const LevelNode& node, const Band& band,
                    int32_t& nookCount) {
    uint64_t h = mix(uint64_t(city.cityId) * 100003u + uint64_t(node.num));
    LevelCells cells;
    cells.mapNum = band.maps[((node.num - 1) / 3) % band.maps.size()];
    cells.special = band.special;
    auto& [a, b, c, d, mapNum, special] = cells;
    switch (levelKind(city, node)) {
        case LevelKind::Entrance:
            a = 1, d = 1, mapNum = city.boards.entrance;
            break;
        case LevelKind::Final:
        case LevelKind::Boss:
            // A boss stands alone on its level. On the last level the first cell
            // resolved clears the city; on a milestone a rebuilt board cannot be
            // counted off by its easier cells: the boss is the level.
            c = 1, mapNum = city.boards.boss, special = band.bossSpecial;
            break;
        case LevelKind::Nook:
            b = 1, d = 1 + int32_t(h % 2), special = band.bossSpecial;
            mapNum = city.boards.nooks[size_t(nookCount++) % city.boards.nooks.size()];
            break;
        case LevelKind::EliteMilestone:
        case LevelKind::Ordinary:
            a = city.ordinaryMin + int32_t(h % uint64_t(city.ordinaryMax - city.ordinaryMin + 1));
            b = levelKind(city, node) == LevelKind::EliteMilestone ? 1 : 0;
            d = int32_t((h >> 16) % 100) < city.eventPercent ? 1 : 0;
            break;
    }
    if (a + b + c + d < 1 || a + b + c + d > 8)
        throw std::runtime_error(
            fmt::format("{}: level {} would have {} cells", city.source.string(), node.num, a + b + c + d));
    return cells;
}

LevelRow rowFor(const CityDescription& city, const LevelNode& node, const Band& band,
                const LevelCells& cells) {
    // A nook plays like the level it hangs off, so its figures follow that level.
    int32_t figureNum = node.nook ? node.parent : node.num;
    LevelRow r;
    r.id = city.cityId * 1000 + node.num;
    r.cityId = city.cityId;
    r.name = fmt::format("{}·第{}层", band.place, node.num);
    r.num = node.num;
    for (const Exit& e : node.exits)
        r.mapBtn += fmt::format("{}{},{}", r.mapBtn.empty() ? "" : "|", e.dir, e.to);
    const bool sideRanked = city.sideElites && node.nook;
    r.monster_group = sideRanked && !band.sideMonsters.empty() ? band.sideMonsters : band.monsters;
    r.elite_group = sideRanked && !band.sideElites.empty() ? band.sideElites : band.elites;
    r.boss_group = band.bosses;
    r.mapNum = cells.mapNum;
    r.eventCount = fmt::format("{},{},{},{}", cells.a, cells.b, cells.c, cells.d);
    if ((city.lordRanked && levelKind(city, node) == LevelKind::Final) || sideRanked) {
        // Any code but the flat one lets the rank multiplier apply to the row
        // (and drops the flat bonus): the nook's elite is its own row x1.1.
        r.atk = r.def = r.hp = "2,0";
    } else {
        r.atk = flat(city.atk.at(figureNum, city.levelCount));
        r.def = flat(city.def.at(figureNum, city.levelCount));
        r.hp = flat(city.hp.at(figureNum, city.levelCount));
    }
    r.output_item = band.drops;
    r.output_item_tt = cells.special;
    const int64_t pay = levelKind(city, node) == LevelKind::Boss ? city.bossPay : 1;
    r.output_gold = fmt::format("{}", pay * city.gold.at(figureNum, city.levelCount));
    return r;
}

}  // namespace

std::vector<LevelRow> makeLevelRows(const CityDescription& city, const CityLayout& layout) {
    checkBossLevels(city, layout);
    std::vector<LevelRow> rows;
    int32_t nookCount = 0;
    for (const LevelNode& node : layout.levels) {
        const Band& band = bandFor(city, node.num);
        rows.push_back(rowFor(city, node, band, cellsFor(city, node, band, nookCount)));
    }
    return rows;
}

}  // namespace tv::contentgen
