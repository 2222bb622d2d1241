/*
 * Runs the static-table loaders on small JSON tables, most of them faulty, and checks both the
 * exception text and what the in-memory tables hold afterwards. A test writes its text through a
 * temporary TableResources and then calls a load function, usually by way of messageOf, which
 * turns the exception into a string to compare. The Dict members are static and shared by the
 * tests. What a failure leaves behind depends on its stage: a record that can't be read leaves the
 * loaded table as it was, while a repeated id leaves the rows that came before it.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/StaticDataReader.h"
#include "game/data/TableFaults.h"
#include "game/data/TolvaneTables.h"
#include "table_resources.h"

namespace {

using ::testing::HasSubstr;

// Builds one complete item record, so that only the id and name differ between rows and no other
// field can cause an error. The name goes into the JSON unescaped: a quote or backslash in it
// would make the text invalid.
std::string itemRow(int id, const std::string& name = "剑") {
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name +
           R"(","type":1,"info":"","icon":"i","effect_group":"0"})";
}

// Returns a fixed marker when the load succeeds, so an expected error that never comes shows up as
// a readable mismatch. Only exceptions derived from std::exception are caught; others go on to the
// test framework. The plain function pointer fits static members and free functions, but not a
// lambda with captures.
std::string messageOf(void (*load)()) {
    try {
        load();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// The reader finds no rows in all three; the holder refuses an empty table
// and is left empty, not holding the rows of an earlier load.
TEST(TablesErrors, EmptyTablesAreErrors) {
    for (const char* text : {"", R"({"RECORDS":[]})", "{}"}) {
        auto resources = TableResources::Temp();
        // A good row is loaded first so that the last check of the loop proves something: without
        // it, Dict might be empty merely because nothing had been loaded.
        resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(1) + "]}");
        TolvaneItemUtils::Load();
        ASSERT_EQ(TolvaneItemUtils::Dict.size(), 1u);
        resources.Write("tolvane_item", text);
        // The reader is also called directly, to show that the refusal comes from the holder. A
        // null result and an empty list both count as no rows, and the null test has to come first
        // because the second half dereferences the result.
        const auto rows = StaticDataReader::LoadJsonFromFile<TolvaneItem>("tolvane_item");
        EXPECT_TRUE(!rows || rows->empty());
        EXPECT_THAT(messageOf(&TolvaneItemUtils::Load),
                    HasSubstr("data/tolvane_item: RECORDS: the table has no rows"))
            << '"' << text << '"';
        EXPECT_TRUE(TolvaneItemUtils::Dict.empty()) << '"' << text << '"';
    }
}

TEST(TablesErrors, RepeatedItemIdStopsAtTheSecondAndKeepsTheFirst) {
    auto resources = TableResources::Temp();
    // Record indexes count from zero: ids 4, 5, 5, 6 put the first 5 at RECORDS[1] and its repeat
    // at RECORDS[2]. The names tell the two apart when checking which one was kept.
    resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(4) + "," + itemRow(5, "first") + "," +
                                        itemRow(5, "second") + "," + itemRow(6) + "]}");
    EXPECT_EQ(messageOf(&TolvaneItemUtils::Load),
              "data/tolvane_item: RECORDS[2] (id 5): field \"id\": id 5 appears twice (first at RECORDS[1]); "
              "ids must be unique");
    // Ids 4 and 5 were stored before the fault. Id 6 is good in itself but comes after the fault,
    // so it is not stored.
    ASSERT_EQ(TolvaneItemUtils::Dict.size(), 2u);
    EXPECT_EQ(TolvaneItemUtils::Dict.at(5)->name, "first");
    EXPECT_FALSE(TolvaneItemUtils::Dict.contains(6));
}

// What counts as one row twice in the grouped tables: a level is its city and
// number (and its row id), an event option its row id over the whole table.
TEST(TablesErrors, RepeatedKeysOfTheGroupedTables) {
    // Doubled braces are fmt's way to write a literal brace. Only the three fields that take part
    // in the uniqueness rules vary; the others are filled in because an absent field would raise a
    // different error.
    auto level = [](int id, int city, int num) {
        return fmt::format(
            R"({{"id":{},"cityId":{},"name":"","num":{},"mapBtn":"0","monster_group":"","elite_group":"",)"
            R"("boss_group":"","mapNum":0,"eventCount":"1,0,0,0","atk":"0","def":"0","hp":"0",)"
            R"("output_item":"0","output_item_tt":"0","output_gold":"0"}})",
            id, city, num);
    };
    auto option = [](int id, int event, int number) {
        return fmt::format(R"({{"id":{},"eventId":{},"option":{},"info":"","eventOpt":"3"}})", id, event,
                           number);
    };
    // A level number may recur in another city: level 1 of cities 1 and 2 passes, while level 1 of
    // city 1 in rows 0 and 2 does not. A row id may not recur even if the levels differ. Event
    // options 1 and 2 share both event and number and still pass, since only their row id counts.
    struct Case {
        const char* table;
        std::vector<std::string> rows;
        const char* fault;  // empty: the table is whole
    } cases[] = {
        {"tolvane_city_lv", {level(1, 1, 1), level(2, 2, 1), level(3, 1, 2)}, ""},
        {"tolvane_city_lv",
         {level(1, 1, 1), level(2, 2, 1), level(3, 1, 1)},
         "RECORDS[2] (id 3): field \"num\": city 1 has level 1 twice (first at RECORDS[0])"},
        {"tolvane_city_lv",
         {level(1, 1, 1), level(1, 1, 2)},
         "RECORDS[1] (id 1): field \"id\": id 1 appears twice (first at RECORDS[0])"},
        {"tolvane_event", {option(1, 1, 1), option(2, 1, 1), option(3, 2, 1)}, ""},
        {"tolvane_event",
         {option(1, 1, 1), option(2, 2, 1), option(1, 2, 2)},
         "RECORDS[2] (id 1): field \"id\": id 1 appears twice (first at RECORDS[0])"},
    };
    for (const auto& c : cases) {
        auto resources = TableResources::Temp();
        std::string rows;
        // Puts a comma before each row but the first. This works because a row is never empty
        // text, so the joined string is empty only on the first pass.
        for (const auto& row : c.rows)
            rows += (rows.empty() ? "" : ",") + row;
        resources.Write(c.table, "{\"RECORDS\":[" + rows + "]}");
        // Every table name other than tolvane_event is loaded as the city level table, so a case
        // for a third table needs its own branch here.
        const std::string message = messageOf(
            std::string(c.table) == "tolvane_event" ? &TolvaneEventUtils::Load : &TolvaneCityLvUtils::Load);
        if (*c.fault)
            EXPECT_THAT(message, HasSubstr(std::string("data/") + c.table + ": " + c.fault)) << rows;
        else
            EXPECT_EQ(message, "<no error>") << rows;
    }
}

// The error carries every fault, so the checker lists them all; the message
// shows the first and counts the rest.
TEST(TablesErrors, ATableErrorCarriesEveryFault) {
    auto resources = TableResources::Temp();
    // Ids 1, 1, 2, 2, 1 give three faults, at indexes 1, 3 and 4. Both later copies of id 1 are
    // reported, not just the first of them.
    resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(1) + "," + itemRow(1) + "," + itemRow(2) +
                                        "," + itemRow(2) + "," + itemRow(1) + "]}");
    try {
        TolvaneItemUtils::Load();
        FAIL() << "no error";
    } catch (const TableError& e) {
        // The row member of a fault holds the record's id, not its index, which is why the
        // expected list reads 1, 2, 1 and not 1, 3, 4.
        std::vector<std::string> rows;
        for (const TableFault& f : e.Faults())
            rows.push_back(fmt::format("{} {} {}", f.table, f.row, f.field));
        EXPECT_THAT(rows,
                    testing::ElementsAre("tolvane_item 1 id", "tolvane_item 2 id", "tolvane_item 1 id"));
        // The message uses the index and gives the id in brackets. Of the three faults one is
        // spelled out, which leaves the 2 counted in the closing phrase.
        EXPECT_THAT(e.what(), HasSubstr("RECORDS[1] (id 1)"));
        EXPECT_THAT(e.what(), HasSubstr("and 2 more faults in this table"));
    }
    // Id 2 first appears at index 2, after the fault at index 1, so it is not stored even though
    // checking went on to the end of the table.
    EXPECT_EQ(TolvaneItemUtils::Dict.size(), 1u);  // the rows before the first fault
}

TEST(TablesErrors, RepeatedHeroOrMonsterIdIsAnErrorButAHeroMayShareAMonstersId) {
    // The three rows share id 7 and are told apart by roleType: 1 goes to the heroes, 2 and 3 both
    // go to the monsters.
    const std::string hero = R"({"id":7,"name":"h","roleType":1,"pic":"","hp":1,"atk":1,"def":1})";
    const std::string monster = R"({"id":7,"name":"m","roleType":2,"pic":"","hp":1,"atk":1,"def":1})";
    const std::string boss = R"({"id":7,"name":"b","roleType":3,"pic":"","hp":1,"atk":1,"def":1})";
    auto resources = TableResources::Temp();

    resources.Write("tolvane_role", "{\"RECORDS\":[" + hero + "," + monster + "]}");
    // Loading the heroes fills the monster table as well, from the same rows, so the monster table
    // is initialised before each hero load in this test.
    TolvaneMonsterUtils::Init();
    EXPECT_NO_THROW(TolvaneHeroUtils::Load());
    EXPECT_EQ(TolvaneHeroUtils::Dict.size(), 1u);
    EXPECT_EQ(TolvaneMonsterUtils::Dict.size(), 1u);

    // An ordinary monster and a boss clash although their roleType differs, because both land in
    // the one monster table.
    resources.Write("tolvane_role", "{\"RECORDS\":[" + monster + "," + boss + "]}");
    TolvaneMonsterUtils::Init();
    EXPECT_EQ(messageOf(&TolvaneHeroUtils::Load),
              "data/tolvane_role: RECORDS[1] (id 7): field \"id\": monster id 7 appears twice (first at "
              "RECORDS[0]); monster ids must be unique");

    resources.Write("tolvane_role", "{\"RECORDS\":[" + hero + "," + hero + "]}");
    TolvaneMonsterUtils::Init();
    EXPECT_THAT(messageOf(&TolvaneHeroUtils::Load),
                HasSubstr("RECORDS[1] (id 7): field \"id\": hero id 7 appears twice"));
}

// What a broken table says: resource, record index, id and field.
TEST(TablesErrors, MessagesNameResourceRecordAndField) {
    // The expected messages are compared whole, so any change of wording in the reader has to be
    // made here too. The id appears in brackets only when it could be read: the rows with an
    // absent id or with the string "1" are named by index alone. 3000000000 is a valid JSON
    // integer but above 2147483647, the largest 32-bit one.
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
        // A failed read leaves the earlier table in place, so this holds only if Dict was already
        // empty when the load began.
        EXPECT_TRUE(TolvaneItemUtils::Dict.empty());
    }
}

TEST(TablesErrors, InvalidJsonNamesTheResourceAndThePosition) {
    auto resources = TableResources::Temp();
    // The line break after the opening bracket puts the stray trailing comma on the second line,
    // so the reported position can't be right by default. The column number is left open.
    resources.Write("tolvane_city", "{\"RECORDS\":[\n{\"id\":1,\"name\":\"a\",}\n]}");
    const std::string message = messageOf(&TolvaneCityUtils::Load);
    EXPECT_THAT(message, HasSubstr("data/tolvane_city: invalid JSON"));
    EXPECT_THAT(message, HasSubstr("line 2, column"));
}

// The JSON parser refuses a number too large for a double as out of range,
// not as a parse error: the reader still names the resource (and is a
// DataError, which the data checker and start-up report as a table fault).
TEST(TablesErrors, ANumberTooLargeForJsonNamesTheResource) {
    auto resources = TableResources::Temp();
    // A double ends near 1.8e308, so 1e400 is well-formed JSON that can't be represented.
    resources.Write("tolvane_city", R"({"RECORDS":[{"id":1e400,"name":"c","output_gold":"0","unlock":"0"}]})");
    // messageOf would hide the exception type, which matters here: an error that is not a
    // DataError passes this handler and fails the test.
    try {
        TolvaneCityUtils::Load();
        ADD_FAILURE() << "the table loaded";
    } catch (const tv::engine::DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("data/tolvane_city: invalid JSON"));
        EXPECT_THAT(e.what(), HasSubstr("1e400"));
    }
}

// Nothing is written after Temp, so there is no such table to open. The message must hold both the
// resource path and the name with its .json ending.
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
    // This table is valid on purpose: if it is empty at the end, that is because the load never
    // reached it and not because its own text was refused.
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
    // The row with id 2 is complete and the next one has nothing but an id, so reading fails at
    // index 1.
    resources.Write("tolvane_item", "{\"RECORDS\":[" + itemRow(2) + ",{\"id\":3}]}");
    EXPECT_THAT(messageOf(&TolvaneItemUtils::Load), HasSubstr("RECORDS[1] (id 3)"));
    // Records are all read before Dict is touched, so the good row 2 is not stored either. This
    // differs from a repeated id, which is found while the rows are being stored.
    EXPECT_TRUE(TolvaneItemUtils::Dict.contains(1));
    EXPECT_FALSE(TolvaneItemUtils::Dict.contains(2));
}

}  // namespace
