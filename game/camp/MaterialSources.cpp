/*
 * Searches the loaded tables for whatever yields an item, then words the hits for a popup. Of
 * scans city levels, events, idle rows and recipes in that order and returns bare ids; Lines calls
 * Of and looks the names up again from those ids. Lines groups a city's level runs by their being
 * neighbours in the result, so the scan must go on finishing one city before it starts the next.
 * Nothing is kept between calls.
 */
#include "game/camp/MaterialSources.h"

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

namespace {

// Whether an "id,count|id,count" list names the item. Entries that do not
// read are skipped: the data checker reports them, this only looks.
bool listNames(const std::string& list, int32_t itemId) {
    // A list that is just "0" counts as no list; without this test it would read as an entry for
    // item 0.
    if (list.empty() || list == "0") return false;
    for (const std::string& entry : CommonUtil::Split1(list)) {
        const auto parts = CommonUtil::Split2(entry);
        // Only the id before the comma matters here; the count is not looked at, so "12,5" and
        // "12,1" name item 12 alike.
        if (!parts.empty() && tv::engine::tryParseInt32(parts[0]) == itemId) return true;
    }
    return false;
}

// A find option's eventOpt is its kind "2" followed by the entries it draws from.
bool findGives(const std::string& eventOpt, int32_t itemId) {
    const auto fields = CommonUtil::Split1(eventOpt);
    if (fields.empty() || fields[0] != "2") return false;
    // Starts at 1 because field 0 is the kind: "2|31,5|40,1" gives items 31 and 40, and the
    // leading "2" is never taken for an item id.
    for (size_t i = 1; i < fields.size(); ++i) {
        const auto parts = CommonUtil::Split2(fields[i]);
        if (!parts.empty() && tv::engine::tryParseInt32(parts[0]) == itemId) return true;
    }
    return false;
}

std::string levelName(int32_t cityId, int32_t num) {
    const TolvaneCityLv* level = nullptr;
    // A level whose row is absent or has no name still gets a label from its number, such as
    // "第7层".
    if (TolvaneCityLvUtils::getCityLv(cityId, num, level) && level && !level->name.empty()) return level->name;
    return fmt::format("第{}层", num);
}

// "营地外围·第3层" -> "营地外围": the part of a level's name before its number.
std::string regionOf(const std::string& name) {
    const auto dot = name.find("·");
    // A name without the dot has no region; runText takes the empty answer to mean that both names
    // must be written whole.
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string cityName(int32_t cityId) {
    const TolvaneCity* city = nullptr;
    return TolvaneCityUtils::getCity(cityId, city) && city ? city->name : fmt::format("城市{}", cityId);
}

std::string runText(const MaterialSource& run) {
    const std::string first = levelName(run.cityId, run.firstNum);
    if (run.firstNum == run.lastNum) return first;
    const std::string last = levelName(run.cityId, run.lastNum);
    const std::string region = regionOf(first);
    // One region: its name once, "营地外围·第1层～第12层".
    if (!region.empty() && regionOf(last) == region) return first + "～" + last.substr(region.size() + 2);
    return first + "～" + last;
}

// A city whose drops are scattered over many runs gets one line of numbers.
constexpr size_t kRunsPerCityInFull = 3;
// Lines names one event beyond this when it is the last one, since a line saying that one more
// exists would take the same room.
constexpr size_t kEventsInFull = 4;

}  // namespace

std::vector<MaterialSource> MaterialSources::Of(int32_t itemId) {
    std::vector<MaterialSource> out;
    for (const TolvaneCity* city : TolvaneCityUtils::getList()) {
        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        if (!TolvaneCityLvUtils::getCityLvList(city->id, levels) || !levels) continue;
        for (const TolvaneCityLv* level : *levels) {
            // Being in either of the two drop columns is enough, and a level named in both still
            // counts once.
            if (!listNames(level->output_item, itemId) && !listNames(level->output_item_tt, itemId)) continue;
            // Extends the last run when this level follows it directly in the same city: levels 3,
            // 4, 5 and 8 become the runs 3-5 and 8. The merging needs the rows in ascending order
            // of num, and the city test keeps the last level of one city from joining the first of
            // the next.
            if (!out.empty() && out.back().kind == MaterialSource::Kind::Level && out.back().cityId == city->id &&
                out.back().lastNum + 1 == level->num) {
                out.back().lastNum = level->num;
                continue;
            }
            MaterialSource run;
            run.cityId = city->id;
            run.firstNum = run.lastNum = level->num;
            out.push_back(run);
        }
    }
    for (const TolvaneEventlist* event : TolvaneEventlistUtils::Getlist()) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(event->id, options) || !options) continue;
        for (const TolvaneEvent* option : *options) {
            // One source is made per matching option, so an event with two such options appears
            // twice.
            if (!findGives(option->eventOpt, itemId)) continue;
            MaterialSource source;
            source.kind = MaterialSource::Kind::Event;
            source.eventId = event->id;
            source.optionId = option->id;
            out.push_back(source);
        }
    }
    for (const TolvaneResource* row : TolvaneResourceUtils::getList()) {
        // This itemId is a list in the same "id,count" form despite its name, while the recipe's
        // itemId below is a single id.
        if (!listNames(row->itemId, itemId)) continue;
        MaterialSource source;
        source.kind = MaterialSource::Kind::Idle;
        source.rowId = row->id;
        out.push_back(source);
    }
    for (const TolvaneRongLianHuoGuo* recipe : TolvaneRongLianHuoGuoUtils::getList()) {
        if (recipe->itemId != itemId) continue;
        MaterialSource source;
        source.kind = MaterialSource::Kind::Smelting;
        source.rowId = recipe->id;
        out.push_back(source);
    }
    return out;
}

std::vector<std::string> MaterialSources::Lines(int32_t itemId) {
    const std::vector<MaterialSource> sources = Of(itemId);
    std::vector<std::string> lines;
    bool fights = false;
    // The loop has no step of its own: a level hit moves i past all runs of its city, any other
    // hit moves it by one.
    for (size_t i = 0; i < sources.size();) {
        const MaterialSource& s = sources[i];
        if (s.kind != MaterialSource::Kind::Level) {
            ++i;
            continue;
        }
        if (!fights) lines.emplace_back("【战斗掉落】");
        fights = true;
        size_t end = i;
        while (end < sources.size() && sources[end].kind == MaterialSource::Kind::Level &&
               sources[end].cityId == s.cityId)
            ++end;
        // Up to three runs get a line each. Four or more are joined behind the city's name, such
        // as "第1-3、5、8-9、12层", where a run of one level is written as a single number.
        if (end - i <= kRunsPerCityInFull) {
            for (size_t k = i; k < end; ++k) lines.push_back(runText(sources[k]));
        } else {
            std::string line = cityName(s.cityId) + "：第";
            for (size_t k = i; k < end; ++k) {
                if (k > i) line += "、";
                line += sources[k].firstNum == sources[k].lastNum
                            ? std::to_string(sources[k].firstNum)
                            : fmt::format("{}-{}", sources[k].firstNum, sources[k].lastNum);
            }
            lines.push_back(line + "层");
        }
        i = end;
    }
    size_t events = 0, eventCount = 0;
    // The total is needed before the loop below, which has to know at its fifth event whether more
    // follow.
    for (const MaterialSource& s : sources) eventCount += s.kind == MaterialSource::Kind::Event;
    for (const MaterialSource& s : sources) {
        if (s.kind != MaterialSource::Kind::Event) continue;
        if (events == 0) lines.emplace_back("【事件】（冒险中遇到）");
        // A common material is found in many events: name a few, count the
        // rest, so the list stays inside the popup on the smallest window.
        if (events++ == kEventsInFull && eventCount > kEventsInFull + 1) {
            // With 5 events all five are named, as 5 is not above 4 + 1; with 6, four are named
            // and this line counts the other 2.
            lines.push_back(fmt::format("……另有{}种事件也能找到", eventCount - kEventsInFull));
            break;
        }
        const TolvaneEventlist* event = nullptr;
        // The result is not tested because event starts as null, and a null event is shown by its
        // id.
        TolvaneEventlistUtils::Get(s.eventId, event);
        std::string option;
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (TolvaneEventUtils::GetEvent(s.eventId, options) && options)
            for (const TolvaneEvent* o : *options)
                if (o->id == s.optionId) option = o->info;
        lines.push_back("「" + (event ? event->eventName : std::to_string(s.eventId)) + "」选择：" + option);
    }
    // However many idle rows give the item, one line is enough, hence the break.
    for (const MaterialSource& s : sources)
        if (s.kind == MaterialSource::Kind::Idle) {
            lines.emplace_back("【营地】篝火旁每隔一会儿自动收获");
            break;
        }
    for (const MaterialSource& s : sources) {
        if (s.kind != MaterialSource::Kind::Smelting) continue;
        const TolvaneRongLianHuoGuo* recipe = nullptr;
        // The source carries only the recipe's id, so the row is searched for again; if none
        // matches, the line goes out without a name.
        for (const TolvaneRongLianHuoGuo* r : TolvaneRongLianHuoGuoUtils::getList())
            if (r->id == s.rowId) recipe = r;
        lines.push_back("【熔炼火锅】熔炼" + (recipe ? "「" + recipe->name + "」" : std::string()));
    }
    if (lines.empty()) lines.emplace_back("目前没有任何途径能获得它");
    return lines;
}
