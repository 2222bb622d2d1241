/*
 * Builds the list of problems found in the static tables. LoadAndCheck runs the load steps one
 * after another and turns what they throw into problems. When no step threw, it goes on to
 * CheckLoaded, whose rules report through one Sink into a single vector. The datacheck helpers
 * below record findings and test amount and item list texts; checkItemList looks items up in the
 * loaded item table, so loading has to come before the rules.
 */
#include "game/data/DataChecker.h"

#include <exception>
#include <functional>
#include <regex>
#include <utility>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/DataCheckRules.h"
#include "game/data/TableFaults.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

// A load failure with no known record prints as "tolvane_item, row -, load: ...", since row and
// field are shown just as stored.
std::string DataProblem::ToString() const {
    return fmt::format("{}{}, row {}, {}: {}", warning ? "warning: " : "", table, row, field, reason);
}

// False for an empty list and for one that holds nothing but warnings.
bool DataChecker::HasErrors(const std::vector<DataProblem>& problems) {
    for (const DataProblem& p : problems)
        if (!p.warning) return true;
    return false;
}

std::vector<DataProblem> DataChecker::LoadAndCheck(const DataCheckOptions& options) {
    std::vector<DataProblem> problems;
    ClearStaticTables();
    // The game's twelve load steps in their order, each on its own, so that one
    // broken table is reported without hiding the problems of the others.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"tolvane_item", [] { TolvaneItemUtils::Load(); }},
        {"tolvane_role", [] { TolvaneMonsterUtils::Init(); }},
        {"tolvane_city", [] { TolvaneCityUtils::Load(); }},
        {"tolvane_city_lv", [] { TolvaneCityLvUtils::Load(); }},
        {"tolvane_sign", [] { TolvaneSignUtils::Load(); }},
        {"tolvane_role", [] { TolvaneHeroUtils::Load(); }},
        {"tolvane_playername", [] { TolvanePlayernameUtils::Load(); }},
        {"tolvane_effect", [] { TolvaneEffectUtils::Load(); }},
        {"tolvane_eventlist", [] { TolvaneEventlistUtils::Load(); }},
        {"tolvane_event", [] { TolvaneEventUtils::Load(); }},
        {"tolvane_ronglianhuoguo", [] { TolvaneRongLianHuoGuoUtils::Load(); }},
        {"tolvane_resuorce", [] { TolvaneResourceUtils::Load(); }},
    };
    // Kept apart from problems.empty(), so a TableError that carries no faults still stops the
    // rules below.
    bool loaded = true;
    for (const auto& [table, load] : steps) {
        // The TableError handler must stay ahead of the general one, which would otherwise report
        // a single problem with the text of what() in place of one per fault.
        try {
            load();
        } catch (const TableError& e) {
            // Empty tables and repeated keys: the game's own rule, every fault on its line.
            for (const TableFault& f : e.Faults())
                problems.push_back({f.table, f.row, f.field, f.reason, false});
            loaded = false;
        } catch (const std::exception& e) {
            // The loader names the record as "RECORDS[i] (id n)"; use the id as the row.
            std::cmatch m;
            // "data/tolvane_item: RECORDS[3] (id 12): ..." gives row "12", while a message without
            // an id, such as one about invalid JSON, gives "-". The pattern follows the wording of
            // StaticDataReader::RecordContext, so the two must change together. The match points
            // into the text of e.what() and is copied out while the exception is still alive.
            static const std::regex recordId(R"(RECORDS\[\d+\] \(id (-?\d+)\))");
            std::string row = std::regex_search(e.what(), m, recordId) ? m[1].str() : "-";
            problems.push_back({table, row, "load", e.what(), false});
            loaded = false;
        }
    }
    if (!loaded) {
        // Rules over half-loaded tables would mostly repeat the load errors.
        return problems;
    }
    // Each handler clears loaded, so problems is still empty here and the result is exactly what
    // the rules find.
    auto rest = CheckLoaded(options);
    problems.insert(problems.end(), rest.begin(), rest.end());
    return problems;
}

std::vector<DataProblem> DataChecker::CheckLoaded(const DataCheckOptions& options) {
    std::vector<DataProblem> problems;
    // The sink writes into problems, so findings come back in the order of the checks below.
    datacheck::Sink sink(problems);
    datacheck::checkRoles(sink);
    datacheck::checkItemsAndEffects(sink);
    datacheck::checkCities(sink, options);
    datacheck::checkLevels(sink, options);
    datacheck::checkEvents(sink);
    datacheck::checkRecipes(sink, options);
    datacheck::checkSignAndResources(sink);
    datacheck::checkObtainable(sink);
    datacheck::checkIcons(sink, options);
    return problems;
}

namespace datacheck {

// Differs from warn just in the flag, which is what HasErrors looks at.
void Sink::error(std::string table, std::string row, std::string field, std::string reason) {
    out_.push_back({std::move(table), std::move(row), std::move(field), std::move(reason), false});
}

void Sink::warn(std::string table, std::string row, std::string field, std::string reason) {
    out_.push_back({std::move(table), std::move(row), std::move(field), std::move(reason), true});
}

// Shares LevelRowName with the loader's faults, so a level is named alike in both kinds of report.
std::string levelRow(const TolvaneCityLv& level) {
    return LevelRowName(level);
}

void checkAmount(Sink& sink, const char* table, const std::string& row, const char* field,
                 const std::string& text) {
    if (text == "0") return;
    // A number may parse and still be refused: "-5" reaches the second test and is reported.
    auto amount = tv::engine::tryParseInt32(text);
    if (!amount || *amount < 0)
        sink.error(table, row, field, fmt::format("\"{}\" must be \"0\" or a non-negative integer", text));
}

// Returns just the entries that passed, in text order, so a caller can go on with them after a bad
// one. An item listed twice stays as two pairs; counts are not added up.
std::vector<std::pair<int32_t, int32_t>> checkItemList(Sink& sink, const char* table, const std::string& row,
                                                       const char* field, const std::string& text,
                                                       bool noneAllowed) {
    std::vector<std::pair<int32_t, int32_t>> sound;
    if (text == "0") {
        if (!noneAllowed)
            sink.error(table, row, field,
                       "\"0\" here would be read as an item id; list itemId,count entries");
        return sound;
    }
    for (const std::string& entry : CommonUtil::Split1(text)) {
        auto parts = CommonUtil::Split2(entry);
        // Exactly two parts are needed before parts[0] and parts[1] may be read. The loop goes on,
        // so one malformed entry does not hide the next.
        if (parts.size() != 2) {
            sink.error(table, row, field, fmt::format("entry \"{}\" must be itemId,count", entry));
            continue;
        }
        auto id = tv::engine::tryParseInt32(parts[0]);
        auto count = tv::engine::tryParseInt32(parts[1]);
        // getItem needs somewhere to put its result; here its return value alone matters. The
        // chain reports the first failing test, so an unknown item with count 0 gives one problem,
        // about the item.
        const TolvaneItem* item = nullptr;
        if (!id || !count) {
            sink.error(table, row, field,
                       fmt::format("entry \"{}\" must be two integers itemId,count", entry));
        } else if (!TolvaneItemUtils::getItem(*id, item)) {
            sink.error(table, row, field, fmt::format("item {} is not in tolvane_item", *id));
        } else if (*count < 1) {
            sink.error(table, row, field, fmt::format("entry \"{}\" gives a count below 1", entry));
        } else {
            // With item 12 loaded, the parts 12 and 3 give the pair (12, 3), while 12 and 0 end in
            // the error above.
            sound.emplace_back(*id, *count);
        }
    }
    return sound;
}

}  // namespace datacheck
