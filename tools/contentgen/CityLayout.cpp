#include "tools/contentgen/CityLayout.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace tv::contentgen {

namespace {

struct Step {
    int32_t dc = 0;
    int32_t dr = 0;
    const char* dir = "";
    const char* back = "";
};

Step stepFor(char letter) {
    switch (letter) {
        case 'R':
            return {1, 0, "mright", "mleft"};
        case 'L':
            return {-1, 0, "mleft", "mright"};
        case 'D':
            return {0, 1, "mdown", "mup"};
        case 'U':
            return {0, -1, "mup", "mdown"};
        default:
            return {};
    }
}

// "R6 D2 L6" -> one Step per cell walked.
std::vector<Step> parseMoves(const CityDescription& city, const std::string& text, const std::string& what) {
    std::vector<Step> steps;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        Step s = stepFor(text[i]);
        if (!s.dc && !s.dr)
            throw std::runtime_error(fmt::format("{}: {}: unknown move '{}' (use R, L, U or D)",
                                                 city.source.string(), what, text[i]));
        size_t j = i + 1;
        int32_t count = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            count = count * 10 + (text[j++] - '0');
        if (j == i + 1 || count < 1)
            throw std::runtime_error(
                fmt::format("{}: {}: move '{}' needs a cell count", city.source.string(), what, text[i]));
        for (int32_t k = 0; k < count; ++k)
            steps.push_back(s);
        i = j;
    }
    return steps;
}

struct Cell {
    int32_t col = 0;
    int32_t row = 0;
    Step in;  // the step that reached this cell
};

}  // namespace

CityLayout layoutCity(const CityDescription& city) {
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(fmt::format("{}: {}", city.source.string(), what));
    };
    std::map<std::pair<int32_t, int32_t>, std::string> taken;
    auto occupy = [&](int32_t col, int32_t row, const std::string& by) {
        if (col < 0 || row < 0 || col >= city.cols || row >= city.rows)
            fail(fmt::format("{} leaves the {}x{} grid at column {}, row {}", by, city.cols, city.rows, col,
                             row));
        auto [it, fresh] = taken.emplace(std::make_pair(col, row), by);
        if (!fresh) fail(fmt::format("{} crosses {} at column {}, row {}", by, it->second, col, row));
    };

    std::vector<Cell> main{{city.startCol, city.startRow, {}}};
    occupy(city.startCol, city.startRow, "the main path");
    for (const Step& s : parseMoves(city, city.path, "path")) {
        Cell next{main.back().col + s.dc, main.back().row + s.dr, s};
        occupy(next.col, next.row, "the main path");
        main.push_back(next);
    }

    std::vector<std::vector<Cell>> branches;
    std::vector<int32_t> branchFrom;  // main step each branch leaves from
    for (size_t b = 0; b < city.branches.size(); ++b) {
        const Branch& br = city.branches[b];
        int32_t from = -1;
        for (size_t s = 0; s + 1 < main.size(); ++s)
            if (main[s].col == br.fromCol && main[s].row == br.fromRow) from = static_cast<int32_t>(s);
        if (from < 0)
            fail(fmt::format(
                "branch {} leaves from column {}, row {}, which is not on the main path before its end",
                b + 1, br.fromCol, br.fromRow));
        branchFrom.push_back(from);
        std::vector<Cell> cells;
        Cell at = main[from];
        std::string by = fmt::format("branch {}", b + 1);
        for (const Step& s : parseMoves(city, br.path, by)) {
            at = Cell{at.col + s.dc, at.row + s.dr, s};
            occupy(at.col, at.row, by);
            cells.push_back(at);
        }
        branches.push_back(cells);
    }

    // Number in meeting order: a main level, then the branches that leave it.
    CityLayout layout;
    std::vector<int32_t> mainNum(main.size());
    std::vector<std::vector<int32_t>> branchNums(branches.size());
    auto addLevel = [&](const Cell& c, bool nook, int32_t parent) {
        LevelNode n;
        n.num = static_cast<int32_t>(layout.levels.size()) + 1;
        n.col = c.col;
        n.row = c.row;
        n.x = city.originX + c.col * city.cellWidth + city.cellWidth / 2;
        n.y = city.originY + c.row * city.cellHeight + city.cellHeight / 2;
        n.nook = nook;
        n.parent = parent;
        layout.levels.push_back(n);
        return n.num;
    };
    for (size_t s = 0; s < main.size(); ++s) {
        mainNum[s] = addLevel(main[s], false, s == 0 ? 0 : mainNum[s - 1]);
        for (size_t b = 0; b < branches.size(); ++b) {
            if (branchFrom[b] != static_cast<int32_t>(s)) continue;
            int32_t parent = mainNum[s];
            for (const Cell& c : branches[b]) {
                parent = addLevel(c, true, parent);
                branchNums[b].push_back(parent);
            }
        }
    }
    if (static_cast<int32_t>(layout.levels.size()) != city.levelCount)
        fail(fmt::format("the walk makes {} levels but levelCount is {}", layout.levels.size(),
                         city.levelCount));

    auto link = [&](int32_t from, int32_t to, const Step& s) {
        LevelNode& a = layout.levels[from - 1];
        for (const Exit& e : a.exits)
            if (e.dir == s.dir) fail(fmt::format("level {} needs two exits {}", from, s.dir));
        a.exits.push_back({s.dir, to});
    };
    // Forward exits first, in walk order, then every level's way back.
    for (size_t s = 0; s + 1 < main.size(); ++s) {
        link(mainNum[s], mainNum[s + 1], main[s + 1].in);
        for (size_t b = 0; b < branches.size(); ++b)
            if (branchFrom[b] == static_cast<int32_t>(s))
                link(mainNum[s], branchNums[b][0], branches[b][0].in);
    }
    for (size_t b = 0; b < branches.size(); ++b)
        for (size_t j = 0; j + 1 < branches[b].size(); ++j)
            link(branchNums[b][j], branchNums[b][j + 1], branches[b][j + 1].in);
    auto linkBack = [&](int32_t from, int32_t to, const Step& in) {
        Step back{-in.dc, -in.dr, in.back, in.dir};
        link(from, to, back);
    };
    for (size_t s = 1; s < main.size(); ++s)
        linkBack(mainNum[s], mainNum[s - 1], main[s].in);
    for (size_t b = 0; b < branches.size(); ++b)
        for (size_t j = 0; j < branches[b].size(); ++j)
            linkBack(branchNums[b][j], j == 0 ? mainNum[branchFrom[b]] : branchNums[b][j - 1],
                     branches[b][j].in);
    return layout;
}

}  // namespace tv::contentgen
