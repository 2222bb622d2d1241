/*
 * Builds players with PlayerBuilder and compares what PlayerJson makes of them with exact JSON.
 * One test fixes the key order, the 64-bit gold and the order inside the collections. The other
 * feeds in control characters and broken UTF-8, then parses the dumped line back.
 * PlayerJson::Current reads the global current player, so makeCurrent has to run before there is
 * anything to list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/player/Player.h"
#include "game/player/PlayerJson.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

TEST(PlayerJson, ListsEverySavedFieldAndTheCollectionsInMapOrder) {
    TestTables tables;
    tables.hero(101, 10, 5, 20);
    tables.item(12);
    tables.item(31);
    // No player is current yet, and that gives a null value, not an error.
    EXPECT_TRUE(PlayerJson::Current().is_null());

    // Entries are added out of numeric order on purpose: item 31 before 12 and city 2 before 1, so
    // sorting by id anywhere would show up below.
    Player& p = PlayerBuilder()
                    .item(31)
                    .item(12, 4)
                    .hero(101)
                    .sign(1, "2026/12/22")
                    .opened(2, 3)
                    .opened(1, 2)
                    .opened(2, 1)
                    .makeCurrent();
    // Larger than a 32-bit integer can hold, so a narrowed gold field would change the number.
    p.baseInfo.Gold = 5'000'000'000;
    p.baseInfo.signTime = "2026/12/22";
    p.zhandou = 12;

    auto j = PlayerJson::Current();
    // The twenty record fields first, in record order, then the six collections.
    std::vector<std::string> keys;
    // Collecting the keys into a vector makes the comparison check their order as well as their
    // presence.
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    const std::vector<std::string> expected = {"Id",
                                               "type",
                                               "name",
                                               "baozhu",
                                               "gold",
                                               "rmb",
                                               "freeHeroCount",
                                               "recruitTime",
                                               "signId",
                                               "signTime",
                                               "taskId",
                                               "guide",
                                               "taskStatus",
                                               "taskParam",
                                               "baoshi",
                                               "heroId",
                                               "rukouTime",
                                               "zhandou",
                                               "fangyu",
                                               "hp",
                                               "cityItemEffectMemory",
                                               "fightHeroMemory",
                                               "cityEffectMemory",
                                               "signMemory",
                                               "cityMemory",
                                               "fightcityMemory"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(j["gold"], 5'000'000'000);
    EXPECT_EQ(j["signTime"], "2026/12/22");
    EXPECT_EQ(j["zhandou"], 12);
    // Comparing dumped text also fixes the field order inside an entry.
    EXPECT_EQ(j["cityItemEffectMemory"].dump(), R"([{"itemId":31,"count":1},{"itemId":12,"count":4}])");
    EXPECT_EQ(j["fightHeroMemory"].dump(), R"([{"id":101,"heroId":101}])");
    EXPECT_EQ(j["signMemory"].dump(), R"([{"id":1,"status":1,"time":"2026/12/22"}])");
    EXPECT_EQ(j["cityMemory"].dump(), "[]");
    // City 2 was opened first, with level 3 and then 1, so it leads and its levels stay [3,1];
    // reopening it adds to the existing entry.
    EXPECT_EQ(j["fightcityMemory"].dump(), R"([{"cityId":2,"levels":[3,1]},{"cityId":1,"levels":[2]}])");
}

// The console prints `PlayerJson::Current().dump()`: whatever the texts hold,
// that is one line of valid JSON that reads back as the texts (invalid bytes as
// U+FFFD).
TEST(PlayerJson, AnyTextPrintsAsOneLineOfValidJson) {
    TestTables tables;
    Player& p = PlayerBuilder("id\x7f", 0, "小\"明\\\x01\n\t").sign(1, "2026/12/\xff").makeCurrent();
    // The first two bytes of a three-byte UTF-8 character, with the last one cut off.
    p.baseInfo.signTime = "\xe5\xb0";
    p.baseInfo.rukouTime = "2026/12/22";

    std::string line;
    // By default nlohmann's dump throws on invalid UTF-8, so the texts must be repaired before
    // they reach it.
    ASSERT_NO_THROW(line = PlayerJson::Current().dump());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    auto back = nlohmann::json::parse(line);
    EXPECT_EQ(back["Id"], "id\x7f");
    EXPECT_EQ(back["name"], "小\"明\\\x01\n\t");
    // One replacement character for each of the two bytes, not one for the cut-off character.
    EXPECT_EQ(back["signTime"], "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(back["rukouTime"], "2026/12/22");
    EXPECT_EQ(back["signMemory"][0]["time"], "2026/12/\xEF\xBF\xBD");
}

}  // namespace
