/*
 * Turns a city's path texts into numbered, positioned and linked levels. layoutCity runs three
 * stages: walkCity expands the moves into grid cells and refuses a path that leaves the grid or
 * meets a taken cell, numberLevels appends one level per cell, and linkLevels adds the exits
 * between neighbours. The stages share indices: a main step or branch has the same position in
 * Walk and in Numbers, and level n is stored at levels[n - 1]. Any broken rule throws with the
 * description's file name.
 */
#include "tools/contentgen/CityLayout.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace tv::contentgen {

namespace {

// One cell of movement, with the exit name for going that way and the one for coming back.
struct Step {
    int32_t dc = 0;
    int32_t dr = 0;
    const char* dir = "";
    const char* back = "";
};

// Rows grow downwards, so D adds 1 to the row. An unknown letter gives a step that moves nowhere,
// which parseMoves takes as the sign of an error.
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
        // The digits must follow the letter directly: "R", "R0" and "R 6" are all refused. Spaces
        // between moves are optional, since parsing resumes at the first character after the
        // digits, so "R6D2" reads like "R6 D2".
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

// `in` is kept because linkLevels later derives both the exit into this cell and the way back from
// it. The start cell was reached by no step, so its `in` is empty.
struct Cell {
    int32_t col = 0;
    int32_t row = 0;
    Step in;  // the step that reached this cell
};

[[noreturn]] void fail(const CityDescription& city, const std::string& what) {
    throw std::runtime_error(fmt::format("{}: {}", city.source.string(), what));
}

// The city's grid as the walk fills it: every cell inside, none taken twice.
class Grid {
public:
    // Keeps a reference, so the description must outlive the grid.
    explicit Grid(const CityDescription& city) : city_(city) {}
    void occupy(int32_t col, int32_t row, const std::string& by) {
        if (col < 0 || row < 0 || col >= city_.cols || row >= city_.rows)
            fail(city_, fmt::format("{} leaves the {}x{} grid at column {}, row {}", by, city_.cols,
                                    city_.rows, col, row));
        // emplace leaves an existing entry alone, so on a clash `it` still names who took the cell
        // first and the message can give both paths.
        auto [it, fresh] = taken_.emplace(std::make_pair(col, row), by);
        if (!fresh) fail(city_, fmt::format("{} crosses {} at column {}, row {}", by, it->second, col, row));
    }

private:
    const CityDescription& city_;
    std::map<std::pair<int32_t, int32_t>, std::string> taken_;
};

// The cells walked: the main path from the start, and each branch from the
// main cell it leaves.
struct Walk {
    std::vector<Cell> main;
    std::vector<std::vector<Cell>> branches;
    std::vector<int32_t> branchFrom;  // main step each branch leaves from
};

// One grid serves the main path and all branches, so a branch may cross neither the main path, nor
// another branch, nor itself.
Walk walkCity(const CityDescription& city) {
    Grid grid(city);
    Walk walk;
    walk.main.push_back(Cell{city.startCol, city.startRow, {}});
    grid.occupy(city.startCol, city.startRow, "the main path");
    for (const Step& s : parseMoves(city, city.path, "path")) {
        Cell next{walk.main.back().col + s.dc, walk.main.back().row + s.dr, s};
        grid.occupy(next.col, next.row, "the main path");
        walk.main.push_back(next);
    }
    for (size_t b = 0; b < city.branches.size(); ++b) {
        const Branch& br = city.branches[b];
        int32_t from = -1;
        // Stops short of the last main cell, so no branch can leave from the final level. Cells
        // are unique, so at most one step matches.
        for (size_t s = 0; s + 1 < walk.main.size(); ++s)
            if (walk.main[s].col == br.fromCol && walk.main[s].row == br.fromRow)
                from = static_cast<int32_t>(s);
        if (from < 0)
            fail(city,
                 fmt::format(
                     "branch {} leaves from column {}, row {}, which is not on the main path before its end",
                     b + 1, br.fromCol, br.fromRow));
        walk.branchFrom.push_back(from);
        std::vector<Cell> cells;
        // The branch starts from the main cell without adding it to its own cells; that cell is
        // already taken and belongs to the main path.
        Cell at = walk.main[from];
        std::string by = fmt::format("branch {}", b + 1);
        for (const Step& s : parseMoves(city, br.path, by)) {
            at = Cell{at.col + s.dc, at.row + s.dr, s};
            grid.occupy(at.col, at.row, by);
            cells.push_back(at);
        }
        walk.branches.push_back(cells);
    }
    return walk;
}

// The level numbers of the walk's cells.
struct Numbers {
    std::vector<int32_t> main;
    std::vector<std::vector<int32_t>> branches;
};

// Numbers in meeting order: a main level, then the branches that leave it.
Numbers numberLevels(const CityDescription& city, const Walk& walk, CityLayout& layout) {
    // Example: path "R2" with a branch "D2" leaving the second cell. The main cells get 1 and 2,
    // the nooks 3 and 4, and the last main cell 5. Its parent is 2, the main level before it, not
    // nook 4.
    Numbers nums{std::vector<int32_t>(walk.main.size()),
                 std::vector<std::vector<int32_t>>(walk.branches.size())};
    auto addLevel = [&](const Cell& c, bool nook, int32_t parent) {
        LevelNode n;
        // Numbers follow the order of appending, which is what makes levels[num - 1] valid in
        // linkLevels.
        n.num = static_cast<int32_t>(layout.levels.size()) + 1;
        n.col = c.col;
        n.row = c.row;
        // Centre of the cell: origin 20, column 2 and cell width 60 give 20 + 120 + 30 = 170. An
        // odd size loses its half pixel.
        n.x = city.originX + c.col * city.cellWidth + city.cellWidth / 2;
        n.y = city.originY + c.row * city.cellHeight + city.cellHeight / 2;
        n.nook = nook;
        n.parent = parent;
        layout.levels.push_back(n);
        return n.num;
    };
    for (size_t s = 0; s < walk.main.size(); ++s) {
        nums.main[s] = addLevel(walk.main[s], false, s == 0 ? 0 : nums.main[s - 1]);
        for (size_t b = 0; b < walk.branches.size(); ++b) {
            if (walk.branchFrom[b] != static_cast<int32_t>(s)) continue;
            int32_t parent = nums.main[s];
            for (const Cell& c : walk.branches[b]) {
                parent = addLevel(c, true, parent);
                nums.branches[b].push_back(parent);
            }
        }
    }
    return nums;
}

// Forward exits first, in walk order, then every level's way back.
void linkLevels(const CityDescription& city, const Walk& walk, const Numbers& nums, CityLayout& layout) {
    // A level has at most one exit in each direction. An exit leads to the adjoining cell on that
    // side and the grid gives each cell to one level, so a walk from walkCity keeps this rule.
    auto link = [&](int32_t from, int32_t to, const Step& s) {
        LevelNode& a = layout.levels[from - 1];
        for (const Exit& e : a.exits)
            if (e.dir == s.dir) fail(city, fmt::format("level {} needs two exits {}", from, s.dir));
        a.exits.push_back({s.dir, to});
    };
    const auto& main = walk.main;
    const auto& branches = walk.branches;
    for (size_t s = 0; s + 1 < main.size(); ++s) {
        // The main path's exit is added before those of the branches, so it comes first in the
        // level's list. Leaving out the last main cell loses no branch, because none can start
        // there.
        link(nums.main[s], nums.main[s + 1], main[s + 1].in);
        for (size_t b = 0; b < branches.size(); ++b)
            if (walk.branchFrom[b] == static_cast<int32_t>(s))
                link(nums.main[s], nums.branches[b][0], branches[b][0].in);
    }
    for (size_t b = 0; b < branches.size(); ++b)
        for (size_t j = 0; j + 1 < branches[b].size(); ++j)
            link(nums.branches[b][j], nums.branches[b][j + 1], branches[b][j + 1].in);
    auto linkBack = [&](int32_t from, int32_t to, const Step& in) {
        // Reverses the step that led into `from`: the offsets change sign and the two names swap,
        // so a cell entered by "mright" gets the exit "mleft".
        Step back{-in.dc, -in.dr, in.back, in.dir};
        link(from, to, back);
    };
    // Starts at 1 because level 1 has nothing before it.
    for (size_t s = 1; s < main.size(); ++s)
        linkBack(nums.main[s], nums.main[s - 1], main[s].in);
    // The first nook leads back to the main level its branch leaves, each later one to the nook
    // before it.
    for (size_t b = 0; b < branches.size(); ++b)
        for (size_t j = 0; j < branches[b].size(); ++j)
            linkBack(nums.branches[b][j], j == 0 ? nums.main[walk.branchFrom[b]] : nums.branches[b][j - 1],
                     branches[b][j].in);
}

}  // namespace

CityLayout layoutCity(const CityDescription& city) {
    const Walk walk = walkCity(city);
    CityLayout layout;
    const Numbers nums = numberLevels(city, walk, layout);
    // The start cell counts as well: "R6 D2 L6" makes 6 + 2 + 6 + 1 = 15 levels, plus the cells of
    // the branches. Checking before linking reports a wrong count as such.
    if (static_cast<int32_t>(layout.levels.size()) != city.levelCount)
        fail(city, fmt::format("the walk makes {} levels but levelCount is {}", layout.levels.size(),
                               city.levelCount));
    linkLevels(city, walk, nums, layout);
    return layout;
}

}  // namespace tv::contentgen
