#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/StaticDataReader.h"
#include "game/data/TolvaneTables.h"
#include "table_resources.h"

namespace {

using ::testing::HasSubstr;

std::string itemRow(int id, const std::string& name = "剑") {
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name +
           R"(","type":1,"info":"","icon":"i","effect_group":"0"})";
}

std::string messageOf(void (*load)()) {
    try {
        load();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(TablesErrors, EmptyTextsGiveEmptyTables) {
    for (const char* text : {"", R"({"RECORDS":[]})", "{}"}) {
        auto resources = TableResources::Temp();
        resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(1) + "]}");
        TolvaneItemUtils::Load();
        ASSERT_EQ(TolvaneItemUtils::Dict.size(), 1u);
        resources.Write("tolvane_item", text);
        TolvaneItemUtils::Load();  // replaces the table as a whole
        EXPECT_TRUE(TolvaneItemUtils::Dict.empty()) << '"' << text << '"';
        const TolvaneItem* item = nullptr;
        EXPECT_FALSE(TolvaneItemUtils::getItem(1, item));
    }
    auto resources = TableResources::Temp();
    resources.Write("tolvane_item", "");
    EXPECT_EQ(StaticDataReader::LoadJsonFromFile<TolvaneItem>("tolvane_item"), std::nullopt);
}

TEST(TablesErrors, RepeatedItemIdStopsAtTheSecondAndKeepsTheFirst) {
    auto resources = TableResources::Temp();
    resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(4) + "," + itemRow(5, "first") + "," +
                                        itemRow(5, "second") + "," + itemRow(6) + "]}");
    EXPECT_EQ(messageOf(&TolvaneItemUtils::Load),
              "data/tolvane_item: RECORDS[2] (id 5): record id 5 appears twice; ids must be unique");
    ASSERT_EQ(TolvaneItemUtils::Dict.size(), 2u);
    EXPECT_EQ(TolvaneItemUtils::Dict.at(5)->name, "first");
    EXPECT_FALSE(TolvaneItemUtils::Dict.contains(6));
}

TEST(TablesErrors, RepeatedHeroOrMonsterIdIsAnErrorButAHeroMayShareAMonstersId) {
    const std::string hero = R"({"id":7,"name":"h","roleType":1,"pic":"","hp":1,"atk":1,"def":1})";
    const std::string monster = R"({"id":7,"name":"m","roleType":2,"pic":"","hp":1,"atk":1,"def":1})";
    const std::string boss = R"({"id":7,"name":"b","roleType":3,"pic":"","hp":1,"atk":1,"def":1})";
    auto resources = TableResources::Temp();

    resources.Write("tolvane_role", "{\"RECORDS\":[" + hero + "," + monster + "]}");
    TolvaneMonsterUtils::Init();
    EXPECT_NO_THROW(TolvaneHeroUtils::Load());
    EXPECT_EQ(TolvaneHeroUtils::Dict.size(), 1u);
    EXPECT_EQ(TolvaneMonsterUtils::Dict.size(), 1u);

    resources.Write("tolvane_role", "{\"RECORDS\":[" + monster + "," + boss + "]}");
    TolvaneMonsterUtils::Init();
    EXPECT_EQ(messageOf(&TolvaneHeroUtils::Load),
              "data/tolvane_role: RECORDS[1] (id 7): monster id 7 appears twice; ids must be unique");

    resources.Write("tolvane_role", "{\"RECORDS\":[" + hero + "," + hero + "]}");
    TolvaneMonsterUtils::Init();
    EXPECT_THAT(messageOf(&TolvaneHeroUtils::Load), HasSubstr("RECORDS[1] (id 7): hero id 7 appears twice"));
}

// What a broken table says: resource, record index, id and field.
TEST(TablesErrors, MessagesNameResourceRecordAndField) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"RECORDS":[{"id":1,"name":"a","type":1.5,"info":"","icon":"","effect_group":"0"}]})",
         R"(data/tolvane_item: RECORDS[0] (id 1): field "type": expected an integer, got 1.5)"},
        {R"({"RECORDS":[{"id":1,"name":"a","type":1,"info":"","icon":"","effect_group":0}]})",
         R"(data/tolvane_item: RECORDS[0] (id 1): field "effect_group": expected a string, got 0)"},
        {R"({"RECORDS":[{"id":1,"name":"a","type":1,"info":"","icon":""}]})",
         R"(data/tolvane_item: RECORDS[0] (id 1): field "effect_group" is missing)"},
        {R"({"RECORDS":[{"id":1,"name":"a","type":3000000000,"info":"","icon":"","effect_group":"0"}]})",
         R"(data/tolvane_item: RECORDS[0] (id 1): field "type": expected a 32-bit integer, got 3000000000)"},
        {R"({"RECORDS":[{"name":"a","type":1,"info":"","icon":"","effect_group":"0"}]})",
         R"(data/tolvane_item: RECORDS[0]: field "id" is missing)"},
        {R"({"RECORDS":[{"id":"1","name":"a","type":1,"info":"","icon":"","effect_group":"0"}]})",
         R"(data/tolvane_item: RECORDS[0]: field "id": expected an integer, got "1")"},
        {R"({"RECORDS":[{"id":1,"name":"a","type":1,"info":"","icon":"","effect_group":"0","efect":"1"}]})",
         R"(data/tolvane_item: RECORDS[0] (id 1): unknown field "efect" (misspelt? a tolvane_item record has no such field))"},
        {R"({"RECORDS":[7]})", R"(data/tolvane_item: RECORDS[0]: expected an object, got 7)"},
        {R"({"RECORDS":{}})", R"(data/tolvane_item: "RECORDS" must be an array, got {})"},
        {R"({"RECORD":[]})", R"(data/tolvane_item: unknown member "RECORD" (a table holds only "RECORDS"))"},
        {R"([])", R"(data/tolvane_item: expected an object {"RECORDS":[...]}, got [])"},
    };
    for (const auto& c : cases) {
        auto resources = TableResources::Temp();
        resources.Write("tolvane_item", c.text);
        EXPECT_EQ(messageOf(&TolvaneItemUtils::Load), c.message) << c.text;
        EXPECT_TRUE(TolvaneItemUtils::Dict.empty());
    }
}

TEST(TablesErrors, InvalidJsonNamesTheResourceAndThePosition) {
    auto resources = TableResources::Temp();
    resources.Write("tolvane_city", "{\"RECORDS\":[\n{\"id\":1,\"name\":\"a\",}\n]}");
    const std::string message = messageOf(&TolvaneCityUtils::Load);
    EXPECT_THAT(message, HasSubstr("data/tolvane_city: invalid JSON"));
    EXPECT_THAT(message, HasSubstr("line 2, column"));
}

TEST(TablesErrors, MissingResourceNamesThePathAndTheFile) {
    auto resources = TableResources::Temp();
    const std::string message = messageOf(&TolvaneSignUtils::Load);
    EXPECT_THAT(message, HasSubstr("data/tolvane_sign"));
    EXPECT_THAT(message, HasSubstr("tolvane_sign.json"));
}

// A failing table stops the load there: earlier tables stay, later ones are
// not read at all.
TEST(TablesErrors, LoadStaticTablesStopsAtTheFailingTable) {
    auto resources = TableResources::Temp();
    resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(1) + "]}");
    resources.Write("tolvane_city", R"({"RECORDS":[{"id":1,"name":"c","output_gold":"0","unlock":"0"}]})");
    resources.Write("tolvane_city_lv", "not json");
    resources.Write("tolvane_sign", R"({"RECORDS":[{"id":1,"itemId":"0","materialId":"0","item":"5"}]})");
    EXPECT_THAT(messageOf(&LoadStaticTables), HasSubstr("data/tolvane_city_lv: invalid JSON"));
    EXPECT_EQ(TolvaneItemUtils::Dict.size(), 1u);
    EXPECT_EQ(TolvaneCityUtils::Dict.size(), 1u);
    EXPECT_TRUE(TolvaneSignUtils::Dict.empty());
}

TEST(TablesErrors, ARecordThatFailsToReadLeavesThePreviousTableInPlace) {
    auto resources = TableResources::Temp();
    resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(1) + "]}");
    TolvaneItemUtils::Load();
    resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(2) + ",{\"id\":3}]}");
    EXPECT_THAT(messageOf(&TolvaneItemUtils::Load), HasSubstr("RECORDS[1] (id 3)"));
    EXPECT_TRUE(TolvaneItemUtils::Dict.contains(1));
    EXPECT_FALSE(TolvaneItemUtils::Dict.contains(2));
}

}  // namespace
