/*
 * Checks, against a store in memory and files in a temporary folder, how a save is copied into
 * backups, restored, exported and imported. Most tests put a player in play, write it with
 * GameNetwork::SaveNow, then run SaveChanges or SaveFile and compare the player in memory, the
 * stored keys and the backups with what was there before. A change that succeeds must leave the
 * replaced save behind as a backup; one that is refused must leave keys, backups and the player
 * object as they were. The date is fixed throughout because the names of daily backups are built
 * from it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/SaveChanges.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/player/PlayerJson.h"
#include "game/player/SaveBackups.h"
#include "game/player/SaveFile.h"
#include "game/player/SaveRecovery.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/dates.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"
#include "support/player_builder.h"
#include "support/temp_data_home.h"
#include "support/test_tables.h"

namespace {

namespace fs = std::filesystem;
namespace settings = tv::engine::settings;

using Stored = std::map<std::string, std::string>;

// Every player key and every backup entry, as stored now: "nothing changed"
// means both are equal before and after.
Stored everything() {
    // An absent key gets a marker text of its own, so a key that was deleted and one that was
    // stored empty compare as different. The "key " and "backup " prefixes keep the two groups
    // from overwriting each other in the one map.
    Stored all;
    for (std::string_view key : DBUtils::PlayerKeys)
        all["key " + std::string(key)] = tv::engine::prefs().get(key).value_or("<absent>");
    for (const auto& entry : tv::engine::prefs().backups())
        all["backup " + entry.name] = tv::engine::prefs().backup(entry.name).value_or("");
    return all;
}

// Keeps the order of SaveBackups::List, which is newest first; tests that read front() as the
// latest backup depend on that.
std::vector<std::string> namesOf(SaveBackups::Kind kind) {
    std::vector<std::string> names;
    for (const auto& backup : SaveBackups::List()) {
        if (backup.kind == kind) names.push_back(backup.name);
    }
    return names;
}

class SaveBackupsTest : public ::testing::Test {
protected:
    // These are the table rows that the player made by play() refers to, so they have to be in
    // place before it is built, saved or read back.
    void SetUp() override {
        tables.hero(101, 10, 5, 20);
        tables.item(12, 1);
        tables.sign(1);
        tables.city(1);
        // The export's folder: a temporary data folder, never the player's.
        home.emplace("tv_backups");
        // The base folder: the game's own files go in its "tolvane" subfolder, so a file put
        // directly here lies outside the folder that relative paths may reach.
        dataHome = home->path();
        tv::engine::fixDate("2026/12/1");
    }
    // The fixed date is shared by the whole process, so it is given up here rather than left to
    // the next test.
    void TearDown() override {
        tv::engine::fixDate(std::nullopt);
        home.reset();
    }

    // The current player: firewood `gold`, one item, day 1 signed, city 1.
    Player& play(int64_t gold) {
        // Calling this again puts a different player in play, which tests use to make sure that a
        // later match comes from the import and not from what was there already. Nothing is
        // written to the store until a save follows.
        Player& p = PlayerBuilder("7").hero(101).item(12, 3).sign(1, "2026/12/1").cleared(1).makeCurrent();
        p.baseInfo.Gold = gold;
        p.baseInfo.heroId = 101;
        p.baseInfo.signTime = "2026/12/1";
        p.baseInfo.rukouTime = "0";
        return p;
    }
    // Reads the texts through DBUtils::ReadTexts into a blank player instead of searching them for
    // a number, so the check does not depend on where the field stands in the record.
    static int64_t goldIn(const DBUtils::SaveTexts& texts) {
        Player p("", 0, "");
        DBUtils::ReadTexts(p, texts);
        return p.baseInfo.Gold;
    }
    // The stream is a temporary, so it is flushed and closed by the end of the statement and the
    // file can be read on the next one. Opening it also empties the file, which lets one name be
    // reused for many cases.
    void write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The temporary folder is an optional so that SetUp can make it and TearDown can drop it at a
    // chosen moment; dataHome is a copy of its path.
    TestTables tables;
    fs::path dataHome;
    std::optional<TempDataHome> home;
};

// Nine dates with seven kept leaves days 3 to 9. The two saves of a day differ by one firewood, so
// the amount in a backup tells which of them it was taken from.
TEST_F(SaveBackupsTest, TheFirstSaveOfEachDateIsKeptForTheLastSevenDates) {
    Player& p = play(0);
    for (int day = 1; day <= 9; ++day) {
        tv::engine::fixDate("2026/12/" + std::to_string(day));
        p.baseInfo.Gold = day * 100;
        GameNetwork::SaveNow();
        // A later save of the same date writes the keys but not the backup.
        p.baseInfo.Gold = day * 100 + 1;
        // The keys must now hold the second amount, 901 on day 9, while that day's backup still
        // holds 900.
        GameNetwork::SaveNow();
        EXPECT_EQ(goldIn(DBUtils::StoredTexts()), day * 100 + 1);
    }
    const auto dailies = namesOf(SaveBackups::Kind::Daily);
    ASSERT_EQ(dailies.size(), SaveBackups::DailyKept);
    EXPECT_EQ(dailies.front(), "korvu-daily-20261209");  // newest first
    EXPECT_EQ(dailies.back(), "korvu-daily-20261203");   // days 1 and 2 dropped
    // 501 here would mean that the later save of day 5 had replaced the first one's copy.
    EXPECT_EQ(goldIn(SaveBackups::Texts("korvu-daily-20261205")), 500);
    // Looks for an entry of the dropped backup by its full name, so a backup merely hidden from
    // the list would still be caught.
    EXPECT_FALSE(tv::engine::prefs().backup("korvu-daily-20261202/korvuplayerMemory"));
    EXPECT_EQ(SaveBackups::Label(SaveBackups::List().front()), "2026/12/9 每日");

    // While a stored save waits for its own backup, nothing is written at all.
    tv::engine::fixDate("2026/12/10");
    // The date has just moved to one without a daily, so a save that got through would add
    // korvu-daily-20261210 and change the front of the list.
    DBUtils::HoldWrites(true);
    GameNetwork::SaveNow();
    EXPECT_EQ(namesOf(SaveBackups::Kind::Daily).front(), "korvu-daily-20261209");
}

// The dailies kept are the last written, whatever date their names hold: one
// of a far date (the clock set wrong once) goes like any other, and so does
// one an older game named after a day that does not exist, which the list
// never shows. A day that does not exist takes no daily at all.
TEST_F(SaveBackupsTest, DailiesGoInTheOrderTheyWereWritten) {
    const struct {
        std::string date;  // the date the first daily is saved on; empty: `name` stored as is
        std::string name;
    } cases[] = {
        {"9999/12/31", "korvu-daily-99991231"},
        {"2099/12/31", "korvu-daily-20991231"},
        {"", "korvu-daily-20260230"},
    };
    Player& p = play(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, or the dailies of the case before would take up places and
        // change which one is dropped.
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        if (c.date.empty()) {
            // cd writes the player's keys without leaving a daily in the list, which gives
            // CopyStoredSaveAs a stored save to copy under the odd name.
            DBUtils::cd(p);
            SaveRecovery::CopyStoredSaveAs(c.name, "an older game's daily");
            EXPECT_TRUE(namesOf(SaveBackups::Kind::Daily).empty());
        } else {
            tv::engine::fixDate(c.date);
            GameNetwork::SaveNow();
            EXPECT_EQ(namesOf(SaveBackups::Kind::Daily), std::vector<std::string>{c.name});
        }
        std::vector<std::string> written;
        // With the first daily this makes one more than may be kept, so exactly one has to go.
        // Dropping by name would keep 99991231 and lose 20261201; dropping by order of writing
        // loses the odd one.
        for (size_t day = 1; day <= SaveBackups::DailyKept; ++day) {
            tv::engine::fixDate("2026/12/" + std::to_string(day));
            GameNetwork::SaveNow();
            // Inserting at the front builds the expected list newest first, and the padding turns
            // day 1 into 01 as in the stored names.
            written.insert(written.begin(), "korvu-daily-202612" + fmt::format("{:02}", day));
        }
        EXPECT_EQ(namesOf(SaveBackups::Kind::Daily), written);
        // The list never shows 20260230, so the comparison above cannot prove that it is gone;
        // asking for its reason entry can.
        EXPECT_FALSE(tv::engine::prefs().backup(c.name + "/reason"));
    }

    // Runs on the store of the last case, where the backup of this name was already pushed out, so
    // finding one afterwards would mean this save had made it. The player keys must still be
    // written, hence the check for 31.
    tv::engine::fixDate("2026/2/30");
    p.baseInfo.Gold = 31;
    GameNetwork::SaveNow();
    EXPECT_EQ(goldIn(DBUtils::StoredTexts()), 31);
    EXPECT_EQ(namesOf(SaveBackups::Kind::Daily).front(), "korvu-daily-20261207");
    EXPECT_FALSE(tv::engine::prefs().backup("korvu-daily-20260230/reason"));
}

TEST_F(SaveBackupsTest, ARestoreBacksUpTheSaveInPlayThenLoadsTheRestoredPlayer) {
    Player& first = play(100);
    GameNetwork::SaveNow();     // the daily backup of 2026/12/1 holds 100
    first.baseInfo.Gold = 777;  // played on since the last tick
    // Taken before the restore, which puts another Player object in play; afterwards only the
    // address of the old one is used.
    const nlohmann::ordered_json leaving = PlayerJson::Of(first);

    const SaveOutcome outcome = SaveChanges::Restore("korvu-daily-20261201");
    ASSERT_TRUE(outcome.done) << outcome.notice;
    EXPECT_EQ(outcome.notice, SaveBackups::RestoredNotice);
    ASSERT_TRUE(GameNetwork::Player);
    EXPECT_NE(GameNetwork::Player.get(), &first);
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 100);
    // The restored texts must be in the player keys as well as in memory, or the next start would
    // load the save that was replaced.
    EXPECT_EQ(DBUtils::StoredTexts(), SaveBackups::Texts("korvu-daily-20261201"));
    // The save it replaced, with what was played since the tick, is a backup now.
    const auto before = namesOf(SaveBackups::Kind::Restore);
    // Comparing the whole player shows that the 777 reached the backup, though before the restore
    // it was only in memory and the store held 100.
    ASSERT_EQ(before.size(), 1u);
    Player kept("", 0, "");
    DBUtils::ReadTexts(kept, SaveBackups::Texts(before[0]));
    EXPECT_EQ(PlayerJson::Of(kept), leaving);

    // Restoring again and again keeps only the newest saves it replaced.
    for (size_t i = 0; i < SaveBackups::ReplacedKept + 2; ++i)
        ASSERT_TRUE(SaveChanges::Restore("korvu-daily-20261201").done);
    // The restore above and the loop make ReplacedKept + 3 restores, so three of their backups
    // must have been dropped. The daily has to survive them all, as each round reads it again.
    EXPECT_EQ(namesOf(SaveBackups::Kind::Restore).size(), SaveBackups::ReplacedKept);
}

TEST_F(SaveBackupsTest, ADamagedOrMissingBackupIsRefusedWithNothingChanged) {
    play(100);
    GameNetwork::SaveNow();
    // Damages the stored record directly and leaves the player in memory whole, so the backup
    // taken next holds a text that the save readers cannot read.
    tv::engine::prefs().set(DBUtils::playerMemory, "7,0,,0,35o");
    ASSERT_TRUE(SaveRecovery::KeepDamagedSave("a bad number"));
    // Noted at once, because the name answered is that of the latest backup taken.
    const std::string damaged = SaveRecovery::LastBackupName();
    GameNetwork::SaveNow();  // the game plays on and saves over the damaged keys
    const Player* inPlay = GameNetwork::Player.get();
    const Stored before = everything();

    // One backup exists but cannot be read, the other has a well-formed name that is not in the
    // store; each has a notice of its own, so the player learns which it is.
    for (const auto& [name, notice] :
         {std::pair{damaged, SaveBackups::DamagedBackupNotice},
          std::pair{std::string("korvu-daily-20200101"), SaveBackups::MissingBackupNotice}}) {
        const SaveOutcome outcome = SaveChanges::Restore(name);
        EXPECT_FALSE(outcome.done) << name;
        EXPECT_EQ(outcome.notice, notice) << name;
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(GameNetwork::Player.get(), inPlay);
    // A refused restore must not set aside the damaged texts a second time as if they were a newly
    // found damaged save.
    EXPECT_EQ(namesOf(SaveBackups::Kind::Damaged), std::vector<std::string>{damaged});
}

TEST_F(SaveBackupsTest, AnExportImportedBackGivesTheSamePlayer) {
    Player& exported = play(4242);
    // A name outside ASCII makes the round trip cover the encoding of the file too.
    exported.Name = "林中客";
    const nlohmann::ordered_json original = PlayerJson::Of(exported);
    const fs::path file = SaveFile::DefaultPath();
    EXPECT_EQ(file, dataHome / "tolvane" / "tolvane-save.json");
    // Export is handed the player itself, which has not been saved at this point, so the file must
    // come from memory and not from the store.
    const SaveOutcome out = SaveFile::Export(exported, file);
    ASSERT_TRUE(out.done) << out.notice;
    EXPECT_NE(out.notice.find(file.string()), std::string::npos) << out.notice;  // says where

    const auto document = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(document["game"], SaveFile::Marker);
    EXPECT_TRUE(document["version"].is_string());
    EXPECT_EQ(document["keys"].size(), std::size(DBUtils::PlayerKeys));

    play(1);  // another player in play, saved
    GameNetwork::SaveNow();
    // An empty typed path resolves to the default file, the one just exported.
    const SaveOutcome in = SaveChanges::Import(SaveFile::Resolve(""));
    ASSERT_TRUE(in.done) << in.notice;
    EXPECT_EQ(in.notice, SaveFile::ImportedNotice);
    // Checked twice, once for the player in play and once for what the next start would load.
    EXPECT_EQ(PlayerJson::Of(*GameNetwork::Player), original);
    EXPECT_EQ(PlayerJson::Of(*DBUtils::LoadPlayer()), original);
    const auto before = namesOf(SaveBackups::Kind::Import);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(goldIn(SaveBackups::Texts(before[0])), 1);

    // Blanks around a typed path are not part of it.
    EXPECT_EQ(SaveFile::Resolve("  other.json "), dataHome / "tolvane" / "other.json");
}

TEST_F(SaveBackupsTest, AnExportedCodeImportsBackAsItsFileDoesAndAnythingElseIsRefused) {
    Player& exported = play(4242);
    const nlohmann::ordered_json original = PlayerJson::Of(exported);
    const std::string document = SaveFile::ToJson(DBUtils::Texts(exported));
    const std::string code = SaveFile::ToCode(document);
    // The code may hold only letters, digits and the signs + / =, so it has no blanks or line
    // breaks of its own and those a paste adds can be dropped.
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // What a paste may bring: the code wrapped over lines, or the file's own text.
    std::string wrapped;
    // Each piece of 60 characters gets a blank in front and a Windows line end behind.
    for (size_t i = 0; i < code.size(); i += 60) wrapped += " " + code.substr(i, 60) + "\r\n";
    for (const std::string& pasted : {code, wrapped, "\n" + document}) {
        // Put in play and saved before every paste, so a match with the exported player cannot be
        // left over from the previous round.
        play(1);
        GameNetwork::SaveNow();
        const SaveOutcome in = SaveChanges::ImportCode(pasted);
        ASSERT_TRUE(in.done) << in.notice;
        EXPECT_EQ(in.notice, SaveFile::ImportedNotice);
        EXPECT_EQ(PlayerJson::Of(*DBUtils::LoadPlayer()), original);
    }

    GameNetwork::SaveNow();
    const Stored before = everything();
    // A character outside the alphabet is refused as no code, while a code cut in half still
    // decodes and fails as a damaged document. The last two are good saves padded with blanks,
    // which JSON allows, so only their length can be the reason; the limit holds for a code and
    // for plain text alike.
    const struct {
        std::string pasted;
        std::string notice;
    } refused[] = {
        {"", std::string(SaveFile::EmptyCodeNotice)},
        {" \n ", std::string(SaveFile::EmptyCodeNotice)},
        {"不是存档码", std::string(SaveFile::CodeNotice)},
        {code.substr(0, code.size() - 3) + "!", std::string(SaveFile::CodeNotice)},
        {code.substr(0, code.size() / 2), std::string(SaveFile::DamagedNotice)},  // cut short: half a document
        {SaveFile::ToCode(document + std::string(SaveFile::MaxBytes, ' ')), "这不是存档文件：粘贴的文字太长"},
        {document + std::string(SaveFile::MaxBytes, ' '), "这不是存档文件：粘贴的文字太长"},
    };
    for (const auto& [pasted, notice] : refused) {
        const SaveOutcome in = SaveChanges::ImportCode(pasted);
        EXPECT_FALSE(in.done) << pasted.substr(0, 40);
        EXPECT_EQ(in.notice, notice) << pasted.substr(0, 40);
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(SaveBackupsTest, ADamagedForeignOrLaterFileIsRefusedWithNothingChanged) {
    Player& p = play(300);
    const fs::path good = dataHome / "good.json";
    ASSERT_TRUE(SaveFile::Export(p, good).done);
    const std::string whole = contents(good);
    // Parses the good export anew for each call, so a case carries only its own change.
    auto edited = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json document = nlohmann::json::parse(whole);
        change(document);
        return document.dump();
    };
    const std::string game = nlohmann::json::parse(whole)["version"];
    // One more component makes a version later: 1.2 would become 1.2.1.
    const std::string later = game + ".1";
    EXPECT_EQ(SaveFile::NewerNotice(later),
              "存档来自新版本 " + later + "，本游戏是 " + game + "，请先更新游戏，当前存档未改动");
    std::string badUtf8 = whole;
    // Overwrites the four digits of the year with bytes that never occur in UTF-8. The length
    // stays the same and the structure around them stays whole, so the encoding is the only thing
    // wrong.
    badUtf8.replace(badUtf8.find("2026/12/1"), 4, "\xff\xfe\xfd\xfc");
    const struct {
        std::string bytes;
        std::string notice;
        bool byTheSaveReaders = false;  // so not found before the popup's question
    } cases[] = {
        {whole.substr(0, whole.size() / 2), std::string(SaveFile::DamagedNotice)},  // truncated
        {"", std::string(SaveFile::DamagedNotice)},
        {badUtf8, std::string(SaveFile::DamagedNotice)},
        {R"({"name": "another game", "keys": {}})", std::string(SaveFile::ForeignNotice)},
        {"[1, 2, 3]", std::string(SaveFile::ForeignNotice)},
        {edited([](auto& d) { d["game"] = "tolvane-save-2"; }), std::string(SaveFile::ForeignNotice)},
        {edited([](auto& d) { d["keys"].erase(std::string(DBUtils::signMemory)); }),
         std::string(SaveFile::IncompleteNotice)},
        {edited([](auto& d) { d["keys"][std::string(DBUtils::cityMemory)] = 1; }),
         std::string(SaveFile::IncompleteNotice)},
        // Later versions, whatever their keys: judged by the number, not by what this version reads.
        {edited([&](auto& d) { d["version"] = later; }), SaveFile::NewerNotice(later)},
        {edited([](auto& d) { d["version"] = "999"; }), SaveFile::NewerNotice("999")},
        {edited([&](auto& d) {
             // Both later and incomplete: the version notice must win, since a later version may
             // have changed its keys and updating is the useful advice.
             d["version"] = later;
             d["keys"].erase(std::string(DBUtils::playerMemory));
         }),
         SaveFile::NewerNotice(later)},
        // No version, or none that reads as a number: no version of the game wrote it.
        {edited([](auto& d) { d.erase("version"); }), std::string(SaveFile::IncompleteNotice)},
        {edited([](auto& d) { d["version"] = 0.1; }), std::string(SaveFile::DamagedNotice)},
        {edited([](auto& d) { d["version"] = "0.1-beta"; }), std::string(SaveFile::DamagedNotice)},
        // whole JSON of ours whose texts the save readers refuse
        {edited([](auto& d) { d["keys"][std::string(DBUtils::playerMemory)] = "7,0,,0,35o"; }),
         std::string(SaveFile::DamagedNotice), true},
    };
    GameNetwork::SaveNow();
    const Player* inPlay = GameNetwork::Player.get();
    const Stored before = everything();
    const fs::path file = dataHome / "import.json";
    for (const auto& [bytes, notice, byTheSaveReaders] : cases) {
        write(file, bytes);
        // WhyRefused is the check made before the question is asked and does not run the save
        // readers. For the case marked so it answers nullopt, and the refusal comes only from the
        // import itself.
        EXPECT_EQ(SaveFile::WhyRefused(file), byTheSaveReaders ? std::nullopt : std::optional(notice)) << bytes;
        const SaveOutcome outcome = SaveChanges::Import(file);
        EXPECT_FALSE(outcome.done) << bytes;
        EXPECT_EQ(outcome.notice, notice) << bytes;
        // The same document as a pasted code meets the same checks.
        if (bytes.empty()) continue;
        // The empty document is skipped above because an empty paste has a different notice.
        const SaveOutcome pasted = SaveChanges::ImportCode(SaveFile::ToCode(bytes));
        EXPECT_FALSE(pasted.done) << bytes;
        EXPECT_EQ(pasted.notice, notice) << bytes;
    }

    // Not a save file at all, whatever its name says; none of them is read
    // without end or waited on (the FIFO has no writer).
    write(dataHome / "big.json", whole + std::string(SaveFile::MaxBytes, ' '));  // a good save, padded
    // Opening a FIFO for reading normally blocks until a writer appears, so an import that did not
    // look at the kind of file first would hang the test here.
    ASSERT_EQ(::mkfifo((dataHome / "fifo.json").c_str(), 0600), 0);
    // A link whose target never ends: reading until the end of the file would not return, and the
    // link itself looks like an ordinary name.
    fs::create_symlink("/dev/zero", dataHome / "zero.json");
    for (const fs::path& notFile : {dataHome, dataHome / "big.json", dataHome / "fifo.json", dataHome / "zero.json"})
        EXPECT_EQ(SaveChanges::Import(notFile).notice, "这不是存档文件：" + notFile.string());
    EXPECT_EQ(SaveChanges::Import(dataHome / "missing.json").notice,
              "找不到存档文件：" + (dataHome / "missing.json").string());
    // Covers every refusal of this test at once, files and pasted codes together, including that
    // none of them took an import backup.
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(GameNetwork::Player.get(), inPlay);
}

TEST_F(SaveBackupsTest, AnExportOfThisOrAnEarlierVersionImportsWithWhatThisVersionDoesNotKnow) {
    Player& exported = play(4242);
    const nlohmann::ordered_json original = PlayerJson::Of(exported);
    const fs::path file = dataHome / "export.json";
    ASSERT_TRUE(SaveFile::Export(exported, file).done);
    const std::string game = nlohmann::json::parse(contents(file))["version"];
    // An earlier version, the same one, and the same one with a zero added: 1.2.0 must count as
    // 1.2 and not as later.
    for (const std::string& version : {std::string("0"), game, game + ".0"}) {
        nlohmann::json document = nlohmann::json::parse(contents(file));
        // The unknown field and the unknown key must be passed over: refusing them would fail the
        // import, and letting them in must not alter the player compared below.
        document["version"] = version;
        document["exportedBy"] = "a later tool";
        document["keys"]["korvuplayerNotes"] = "kept by another build";
        write(file, document.dump());
        play(1);
        const SaveOutcome outcome = SaveChanges::Import(file);
        ASSERT_TRUE(outcome.done) << version << ": " << outcome.notice;
        EXPECT_EQ(PlayerJson::Of(*GameNetwork::Player), original) << version;
    }
}

TEST_F(SaveBackupsTest, ARelativePathIsReadOnlyInsideTheDataFolder) {
    const fs::path folder = dataHome / "tolvane";
    Player& p = play(4242);
    ASSERT_TRUE(SaveFile::Export(p, SaveFile::DefaultPath()).done);
    fs::create_directories(folder / "sub");
    fs::copy_file(SaveFile::DefaultPath(), folder / "sub" / "inside.json");
    // One level above the folder, so it is a perfectly good save that only its place can rule out.
    fs::copy_file(SaveFile::DefaultPath(), dataHome / "outside.json");
    fs::create_symlink(dataHome / "outside.json", folder / "away.json");
    // A relative link is followed from the folder that holds it, so this one leads to the same
    // outside file as the absolute link.
    fs::create_symlink("../outside.json", folder / "relative-away.json");
    fs::create_symlink("sub/inside.json", folder / "near.json");
    // Makes "up/outside.json" leave the folder without any ".." in the typed text, so a check of
    // the text alone would let it through.
    fs::create_symlink(dataHome, folder / "up");

    // Accepted paths are expected as joined, not tidied: "sub/../sub/inside.json" keeps its dots.
    // Some refused ones name no existing file, so the refusal has to come from where the path
    // leads, not from a failed read.
    const struct {
        std::string typed;
        std::optional<fs::path> file;  // nullopt: refused as leaving the folder
    } cases[] = {
        {"", folder / "tolvane-save.json"},
        {"sub/inside.json", folder / "sub" / "inside.json"},
        {"sub/../sub/inside.json", folder / "sub/../sub/inside.json"},
        {"near.json", folder / "near.json"},  // a link that stays inside
        {"../outside.json", std::nullopt},
        {"../../outside.json", std::nullopt},
        {"sub/../../outside.json", std::nullopt},
        {"away.json", std::nullopt},           // a link out, absolute
        {"relative-away.json", std::nullopt},  // a link out, relative
        {"up/outside.json", std::nullopt},     // through a linked folder
        {"../tolvane-other/x.json", std::nullopt},  // a sibling whose name starts alike
        // A path typed whole is the player's choice.
        {(dataHome / "outside.json").string(), dataHome / "outside.json"},
        {"~/outside.json", fs::path(std::getenv("HOME")) / "outside.json"},
    };
    for (const auto& [typed, file] : cases) {
        if (!file) {
            try {
                SaveFile::Resolve(typed);
                // Reached only when Resolve returned without throwing.
                ADD_FAILURE() << typed << " was not refused";
            } catch (const SaveFile::Refused& refused) {
                EXPECT_EQ(refused.what(), SaveFile::OutsideNotice) << typed;
            }
            continue;
        }
        EXPECT_EQ(SaveFile::Resolve(typed), *file) << typed;
        // A path under the home folder is only resolved, as this test puts no file there to
        // import.
        if (!typed.starts_with("~")) {
            EXPECT_TRUE(SaveChanges::Import(*file).done) << typed;
        }
    }
}

TEST_F(SaveBackupsTest, SettingsStayApartFromThePlayerKeysAndOutOfDeleteaLLsReach) {
    play(5);
    // The values are the opposite of the fallbacks passed when they are read back below, so a lost
    // setting would show up as the fallback.
    settings::setFlag(settings::kSoundEffects, false);
    settings::setFlag(settings::kFullscreen, true);
    settings::setText(settings::kWindowSize, "480x852");
    GameNetwork::SaveNow();
    // A key that is not one of the player keys but goes through DBUtils, so DeleteaLL has to take
    // it as well.
    DBUtils::Save("GGKEY", "ShopGG");
    for (std::string_view name : {settings::kSoundEffects, settings::kFullscreen, settings::kWindowSize})
        EXPECT_FALSE(DBUtils::HasKey(name)) << name;  // not one of the store's keys
    DBUtils::DeleteaLL();
    EXPECT_FALSE(DBUtils::HasSave());
    EXPECT_FALSE(DBUtils::HasKey("GGKEY"));
    EXPECT_FALSE(settings::flag(settings::kSoundEffects, true));
    EXPECT_TRUE(settings::flag(settings::kFullscreen, false));
    EXPECT_EQ(settings::text(settings::kWindowSize), "480x852");
    EXPECT_EQ(namesOf(SaveBackups::Kind::Daily).size(), 1u);  // backups survive too
}

}  // namespace
