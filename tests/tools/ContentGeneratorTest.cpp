// The content generator: the committed city and level tables and level-map
// markers are exactly what the city descriptions produce, the maps are
// readable, and a description that cannot be laid out says why.
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/contentgen/CityLayout.h"
#include "tools/contentgen/ContentWriter.h"
#include "tools/contentgen/LevelRows.h"

namespace {

// Descriptions and committed files are both found from the source tree, so the tests do not depend
// on the working directory.
const std::filesystem::path kSource = TV_SOURCE_DIR;

// Binary mode keeps the bytes as they are on disk, line endings included, because callers compare
// whole files. A file that cannot be opened gives an empty string rather than an exception.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The smallest city that still has a bend and a nook. The path takes four cells (the start, two
// right, one down) and the branch one more, which is why levelCount is 5. A test that changes path
// or branches must keep that sum in step.
tv::contentgen::CityDescription smallCity() {
    tv::contentgen::CityDescription c;
    c.source = "small.json";
    c.cityId = 9;
    c.levelCount = 5;
    c.width = 300, c.height = 300, c.cols = 3, c.rows = 3, c.cellWidth = 100, c.cellHeight = 100;
    c.path = "R2 D1";
    // Leaves the path at column 1, row 0 and goes one cell down, to the free cell (1,1).
    c.branches = {{1, 0, "D1"}};
    // The row test below relies on these pictures: 4 on the first level, 6 on boss levels, 5 on
    // the nook.
    c.boards = {{4, 5, 6}, 4, 6, {5}};
    c.atk = {0, 8, 1}, c.def = {0, 8, 1}, c.hp = {0, 80, 1}, c.gold = {10, 20, 1};
    tv::contentgen::Band band;
    band.to = 5, band.place = "p", band.monsters = "200", band.elites = "203", band.bosses = "204";
    band.drops = "4001,1", band.special = "0", band.bossSpecial = "4021,1", band.maps = {4, 5};
    band.sideMonsters = "201", band.sideElites = "217";
    c.bands = {band};
    return c;
}

}  // namespace

TEST(ContentGenerator, CommittedFilesAreWhatTheDescriptionsProduce) {
    auto content = tv::contentgen::generateContent(kSource / "tools/contentgen/cities");
    // Run twice: the output depends on nothing but the descriptions.
    auto again = tv::contentgen::generateContent(kSource / "tools/contentgen/cities");
    EXPECT_EQ(content.levelTable, again.levelTable);
    EXPECT_EQ(content.markers, again.markers);
    // Compared as whole text, so a hand edit to a committed file fails just as a changed
    // description does.
    EXPECT_EQ(readAll(kSource / "resources" / tv::contentgen::kCityTablePath), content.cityTable)
        << "run tolvane-contentgen and commit the result";
    EXPECT_EQ(readAll(kSource / "resources" / tv::contentgen::kLevelTablePath), content.levelTable)
        << "run tolvane-contentgen and commit the result";
    EXPECT_EQ(readAll(kSource / "resources" / tv::contentgen::kMarkersPath), content.markers)
        << "run tolvane-contentgen and commit the result";
}

TEST(ContentGenerator, MarkersFitTheirMapAndStayApart) {
    auto doc = nlohmann::json::parse(readAll(kSource / "resources" / tv::contentgen::kMarkersPath));
    std::map<int, size_t> counts;
    for (const auto& city : doc.at("cities")) {
        const double w = city.at("width"), h = city.at("height");
        const auto& markers = city.at("markers");
        counts[city.at("cityId")] = markers.size();
        for (size_t i = 0; i < markers.size(); ++i) {
            const double x = markers[i].at("x"), y = markers[i].at("y");
            // Numbers follow the array order from 1, with no gap or repeat.
            EXPECT_EQ(markers[i].at("num"), int(i + 1));
            EXPECT_TRUE(x >= 28 && y >= 28 && x <= w - 28 && y <= h - 28)
                << "marker " << i + 1 << " at the edge";
            for (size_t j = 0; j < i; ++j) {
                const double dx = x - double(markers[j].at("x")), dy = y - double(markers[j].at("y"));
                // 56 is twice the edge margin of 28: circles of radius 28 around two markers may
                // touch but not overlap. The inner loop looks back only, so each pair is measured
                // once.
                EXPECT_GE(std::hypot(dx, dy), 56)
                    << "city " << city.at("cityId") << " markers " << j + 1 << " and " << i + 1;
            }
        }
    }
    // The same level counts are expected of the level table in ShippedContentTest.cpp, so a city
    // that gains levels needs both changed.
    EXPECT_EQ(counts, (std::map<int, size_t>{{1, 71}, {2, 92}, {3, 126}}));
}

TEST(ContentGenerator, NumbersBranchesRightAfterTheirMainLevel) {
    auto layout = tv::contentgen::layoutCity(smallCity());
    // Main path (0,0) (1,0) (2,0) (2,1); the nook below (1,0) is met after level 2.
    ASSERT_EQ(layout.levels.size(), 5u);
    // The levels vector is indexed from 0, while an exit's target is a level number counted from
    // 1: levels[2] is level 3.
    EXPECT_EQ(layout.levels[2].col, 1);
    EXPECT_EQ(layout.levels[2].row, 1);
    EXPECT_TRUE(layout.levels[2].nook);
    EXPECT_EQ(layout.levels[4].col, 2);
    EXPECT_EQ(layout.levels[4].row, 1);
    // Level 2: forward right, the nook down, back left; the nook leads back up.
    ASSERT_EQ(layout.levels[1].exits.size(), 3u);
    EXPECT_EQ(layout.levels[1].exits[0].dir, "mright");
    // Forward from level 2 leads to 4, not 3, because the nook took number 3 before the main path
    // went on.
    EXPECT_EQ(layout.levels[1].exits[0].to, 4);
    EXPECT_EQ(layout.levels[1].exits[1].dir, "mdown");
    EXPECT_EQ(layout.levels[1].exits[1].to, 3);
    EXPECT_EQ(layout.levels[1].exits[2].dir, "mleft");
    ASSERT_EQ(layout.levels[2].exits.size(), 1u);
    EXPECT_EQ(layout.levels[2].exits[0].dir, "mup");
    EXPECT_EQ(layout.levels[2].exits[0].to, 2);
}

TEST(ContentGenerator, RefusesWalksThatCannotBeLaidOut) {
    struct Case {
        const char* what;
        std::string path;
        std::vector<tv::contentgen::Branch> branches;
        int32_t count;
        const char* expect;
    };
    // Each walk breaks in its own way. R3 from column 0 needs column 3, but the columns are 0 to
    // 2. R2 D1 L1 U1 comes back to (1,0), already walked. R2 D1 alone makes four levels, against
    // the 7 asked for.
    const Case cases[] = {
        {"leaves the grid", "R3", {}, 4, "leaves the 3x3 grid"},
        {"crosses itself", "R2 D1 L1 U1", {}, 5, "crosses the main path"},
        {"branch crosses the path", "R2 D1", {{1, 0, "R1"}}, 5, "branch 1 crosses the main path"},
        {"branch off the path", "R2 D1", {{0, 2, "R1"}}, 5, "not on the main path"},
        {"two branches one way", "R2 D1", {{1, 0, "D1"}, {1, 0, "D1"}}, 6, "crosses branch 1"},
        {"wrong count", "R2 D1", {}, 7, "the walk makes 4 levels but levelCount is 7"},
        {"bad move", "R2 X1", {}, 4, "unknown move 'X'"},
    };
    for (const Case& c : cases) {
        // A fresh city for each case, so no change carries over to the next.
        auto city = smallCity();
        city.path = c.path;
        city.branches = c.branches;
        city.levelCount = c.count;
        try {
            tv::contentgen::layoutCity(city);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": laid out";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// Level 2 is a boss milestone and level 5 the last: each holds its boss alone.
// The nook (level 3) is rank-scaled with the band's side groups; the main
// levels keep the flat curve and the band's own groups.
TEST(ContentGenerator, BossesStandAloneAndNooksScaleTheirElitesByRank) {
    auto city = smallCity();
    city.bossLevels = {2};
    city.sideElites = true;
    auto rows = tv::contentgen::makeLevelRows(city, tv::contentgen::layoutCity(city));
    ASSERT_EQ(rows.size(), 5u);
    // Only level 2 is listed in bossLevels; level 5 gets its boss by being the last.
    for (int n : {2, 5}) {
        // The first three counts are ordinary monsters, elites and bosses, so this is one boss and
        // nothing else.
        EXPECT_EQ(rows[n - 1].eventCount, "0,0,1,0") << "level " << n;
        EXPECT_EQ(rows[n - 1].mapNum, 6) << "level " << n;
        EXPECT_EQ(rows[n - 1].output_item_tt, "4021,1") << "level " << n;
    }
    EXPECT_EQ(rows[0].mapNum, 4) << "the entrance picture";
    const auto& nook = rows[2];
    // A leading 2 marks scaling by rank, a leading 1 the flat curve.
    EXPECT_EQ(nook.atk, "2,0");
    EXPECT_EQ(nook.def, "2,0");
    EXPECT_EQ(nook.hp, "2,0");
    EXPECT_EQ(nook.monster_group, "201");
    EXPECT_EQ(nook.elite_group, "217");
    EXPECT_EQ(nook.mapNum, 5);
    // Six characters cover the first three counts and leave the last one free.
    EXPECT_EQ(nook.eventCount.substr(0, 6), "0,1,0,") << "a nook holds an elite";
    EXPECT_EQ(rows[3].atk.substr(0, 2), "1,") << "a main level keeps the curve";
    EXPECT_EQ(rows[3].elite_group, "203");

    city.sideElites = false;
    // The layout is the same; only the flag differs, so the nook's change of scaling and elite
    // group comes from sideElites alone.
    rows = tv::contentgen::makeLevelRows(city, tv::contentgen::layoutCity(city));
    EXPECT_EQ(rows[2].atk.substr(0, 2), "1,") << "without sideElites a nook follows the curve";
    EXPECT_EQ(rows[2].elite_group, "203");
}

TEST(ContentGenerator, WeightedEntriesAreRepeated) {
    // A weight of 3 becomes three copies, so 4023 fills three of the four places; an entry without
    // a weight stays single.
    EXPECT_EQ(tv::contentgen::expandWeights("4023,1*3|4024,1"), "4023,1|4023,1|4023,1|4024,1");
    EXPECT_EQ(tv::contentgen::expandWeights("4001,2|4002,1*1"), "4001,2|4002,1");
    EXPECT_EQ(tv::contentgen::expandWeights("0"), "0");
    // The whole text after the star must be a positive integer: 2.5 is refused, not cut to 2.
    for (const char* bad : {"4001,1*0", "4001,1*", "4001,1*x", "4001,1*2.5", "4001,1*-2"})
        EXPECT_THROW(tv::contentgen::expandWeights(bad), std::invalid_argument) << bad;
}

// Each city shows its own board pictures: a picture claimed twice, or a band
// cycling a picture the city does not own, is refused with the file named.
TEST(ContentGenerator, RefusesBoardPicturesSharedOrNotOwned) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-cities-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in pattern, so dir may only be taken from
    // it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const auto source = kSource / "tools/contentgen/cities";
    // Generates from whatever descriptions dir holds at the time of the call, so each one must be
    // damaged first.
    auto expectRefusal = [&](const char* expect) {
        try {
            tv::contentgen::generateContent(dir);
            ADD_FAILURE() << "generated; expected: " << expect;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(expect), std::string::npos) << e.what();
        }
    };
    for (const char* name : {"city1.json", "city2.json"})
        std::filesystem::copy_file(source / name, dir / name);
    auto city2 = nlohmann::json::parse(readAll(source / "city2.json"));
    city2["boards"]["own"].push_back(0);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // generator reads it.
    std::ofstream(dir / "city2.json", std::ios::trunc) << city2.dump();
    expectRefusal("board picture 0 is city 1's already");

    // Read again from the source, so the first damage is gone and only the band's pictures are
    // wrong.
    city2 = nlohmann::json::parse(readAll(source / "city2.json"));
    // The refusal must name 3, not the 7 listed before it.
    city2["bands"][0]["maps"] = {7, 3};
    std::ofstream(dir / "city2.json", std::ios::trunc) << city2.dump();
    expectRefusal("bands.maps: 3 is not one of the city's own pictures");
    // Failures inside expectRefusal do not end the test, so the folder is still removed after one.
    std::filesystem::remove_all(dir);
}
