// Rules over the tables that are not levels: roles, items and their effects,
// events and their options, recipes, sign-in days, idle resources, and the
// icons the UI package must hold.
#include <cctype>
#include <map>
#include <set>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/DataCheckRules.h"
#include "game/data/StaticDataReader.h"
#include "game/data/TolvaneTables.h"
#include "platform/engine/number_text.h"

namespace datacheck {

namespace {

// checkRoles demands this row with an attack above 0; other heroes are only checked for negative
// figures.
constexpr int32_t kHeroInPlay = 101;
constexpr int32_t kSignDays = 15;
// A minimum, not an exact number: an event with more options passes.
constexpr size_t kEventOptions = 3;
// The label word of an option that calls up the hardest fight an option can.
constexpr const char* kPerilous = "（凶险）";

// An effect text: "0" or entries code,value with code 1 (an integer) or 3 (a
// percentage). Returns how many entries the hero and the description read.
int checkEffectText(Sink& sink, const TolvaneEffect& e, const char* field, const std::string& text) {
    // "0" is the one way to write no bonus. An empty text is not the same: it splits into a single
    // empty entry, which is reported as malformed.
    if (text == "0") return 0;
    // Only entries whose value parses are counted: "1,10|3,5" returns 2, while "1,10|3,x" returns
    // 1 and reports the second entry. checkItemsAndEffects adds up the results for atk, def and hp
    // to find effects that give nothing.
    int read = 0;
    const std::string row = std::to_string(e.id);
    for (const std::string& entry : CommonUtil::Split1(text)) {
        auto parts = CommonUtil::Split2(entry);
        // A code exists only when the entry has exactly two parts, so the branches below can read
        // parts[1] without checking the size again.
        auto code = parts.size() == 2 ? tv::engine::tryParseInt32(parts[0]) : std::nullopt;
        if (!code) {
            sink.error("tolvane_effect", row, field, fmt::format("entry \"{}\" must be kind,value", entry));
        } else if (*code == 1) {
            if (tv::engine::tryParseInt32(parts[1]))
                ++read;
            else
                sink.error("tolvane_effect", row, field,
                           fmt::format("entry \"{}\": a flat bonus needs an integer", entry));
        } else if (*code == 3) {
            // A percentage may have a fraction, such as "3,2.5"; the same value under kind 1 is an
            // error.
            if (tv::engine::tryParseDouble(parts[1]))
                ++read;
            else
                sink.error("tolvane_effect", row, field,
                           fmt::format("entry \"{}\": a percentage needs a number", entry));
        } else {
            sink.error("tolvane_effect", row, field,
                       fmt::format("entry \"{}\": kind {} is ignored by the game (1 flat, 3 percentage)",
                                   entry, *code));
        }
    }
    return read;
}

// A picture name: letters, digits, "_" and "-". The game reads no role's
// picture, but a separator or a blank there is a slip of the pen (a list
// pasted into the wrong column) that a later reader would trip on.
bool isPictureName(const std::string& name) {
    // An empty name passes, as there is no character to refuse. The cast matters because isalnum
    // is undefined for negative values, which the bytes of non-ASCII text become where char is
    // signed.
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// The role rows as written, since the monster map keeps no picture name. A
// table that cannot be read is the load's to report.
void checkPictures(Sink& sink) {
    // Declared outside the try so the rows outlive it. A load that throws and a load that yields
    // nothing both end the check without a report.
    std::optional<std::vector<TolvaneHero>> rows;
    try {
        rows = StaticDataReader::LoadJsonFromFile<TolvaneHero>("tolvane_role");
    } catch (const std::exception&) {
        return;
    }
    if (!rows) return;
    for (const TolvaneHero& role : *rows)
        if (!isPictureName(role.pic))
            sink.error("tolvane_role", std::to_string(role.id), "pic",
                       fmt::format("\"{}\" is not a picture name (letters, digits, _ and - only)", role.pic));
}

}  // namespace

void checkRoles(Sink& sink) {
    checkPictures(sink);
    const TolvaneHero* hero = nullptr;
    // hero is read only in the branch where the lookup succeeded; when the row is missing, the
    // general checks further down still run.
    if (!TolvaneHeroUtils::Get(kHeroInPlay, hero)) {
        sink.error("tolvane_role", "-", "id",
                   fmt::format("hero {} (roleType 1), the hero in play, is missing", kHeroInPlay));
    } else if (hero->atk <= 0) {
        sink.error("tolvane_role", std::to_string(hero->id), "atk",
                   "the hero needs an attack above 0 to end a fight");
    }
    // Zero is accepted here for every figure, so a monster may have no attack or defence. The
    // stricter rule, an attack above 0, applies to the hero in play alone.
    auto sane = [&](int32_t id, const char* field, int32_t value) {
        if (value < 0)
            sink.error("tolvane_role", std::to_string(id), field, fmt::format("{} is negative", value));
    };
    for (const auto& [id, h] : TolvaneHeroUtils::Dict)
        sane(id, "hp", h->hp), sane(id, "atk", h->atk), sane(id, "def", h->def);
    for (const auto& [id, m] : TolvaneMonsterUtils::Dict)
        sane(id, "hp", m->hp), sane(id, "atk", m->atk), sane(id, "def", m->def);
}

void checkItemsAndEffects(Sink& sink) {
    for (const auto& [id, e] : TolvaneEffectUtils::Dict) {
        // The effect is judged on the sum of its three fields, so one sound entry is enough: atk
        // "1,10" with def and hp "0" gives 1. A row whose entries are all malformed gets an error
        // for each of them and the one below as well.
        int read = checkEffectText(sink, *e, "atk", e->atk) + checkEffectText(sink, *e, "def", e->def) +
                   checkEffectText(sink, *e, "hp", e->hp);
        if (read == 0)
            sink.error("tolvane_effect", std::to_string(id), "atk",
                       "the effect gives no bonus at all (atk, def and hp say nothing)");
    }
    for (const auto& [id, item] : TolvaneItemUtils::Dict) {
        const std::string row = std::to_string(id);
        if (item->type < 1 || item->type > 4) {
            sink.error(
                "tolvane_item", row, "type",
                fmt::format("{} is not an item type (1 weapon, 2 shield, 3 ring, 4 material)", item->type));
            // The checks that follow depend on whether the item is worn or a material, so a row of
            // unknown type stops here with this one error.
            continue;
        }
        if (item->icon.empty())
            sink.error("tolvane_item", row, "icon", "is empty; the inventory shows no picture");
        std::vector<int32_t> effects;
        // "0" means no effect and must not reach the id lookup, which would report effect 0 as
        // missing from the table.
        if (item->effect_group != "0") {
            for (const std::string& part : CommonUtil::Split2(item->effect_group)) {
                auto effect = tv::engine::tryParseInt32(part);
                const TolvaneEffect* row_ = nullptr;
                if (!effect)
                    sink.error("tolvane_item", row, "effect_group",
                               fmt::format("\"{}\" is not an effect id", part));
                else if (!TolvaneEffectUtils::getEffect(*effect, row_))
                    sink.error("tolvane_item", row, "effect_group",
                               fmt::format("effect {} is not in tolvane_effect", *effect));
                else
                    effects.push_back(*effect);
            }
        }
        // Types 1 to 3 are worn and need exactly one effect: "7" passes, while "0" and "7,8" are
        // errors. The parts are counted whether or not they were sound above, so "7,x" is reported
        // both for the bad id and for the count. A material with an effect only gets a warning.
        if (item->type == 4) {
            if (item->effect_group != "0")
                sink.warn("tolvane_item", row, "effect_group",
                          "materials cannot be worn, so their effects never apply");
        } else if (item->effect_group == "0" || CommonUtil::Split2(item->effect_group).size() != 1) {
            sink.error(
                "tolvane_item", row, "effect_group",
                fmt::format(
                    "\"{}\": a wearable item needs exactly one effect, since its slot keeps only the last; "
                    "put several bonuses into one effect row",
                    item->effect_group));
        }
    }
}

// Checks the link between events and options from both sides: first each option row, its event and
// its eventOpt text, then each listed event for having enough options.
void checkEvents(Sink& sink) {
    for (const auto& [eventId, options] : TolvaneEventUtils::Dict) {
        const TolvaneEventlist* event = nullptr;
        for (const TolvaneEvent* o : options) {
            const std::string row = std::to_string(o->id);
            // Asked for every option, so an event missing from the list is reported once for each
            // of its rows. Only the result counts; event itself is not read.
            if (!TolvaneEventlistUtils::Get(eventId, event))
                sink.error("tolvane_event", row, "eventId",
                           fmt::format("event {} is not in tolvane_eventlist", eventId));
            // The split yields at least one part even for an empty text, so f[0] can be read
            // without a size check; f[1] cannot.
            auto f = CommonUtil::Split1(o->eventOpt);
            const bool perilous = o->info.find(kPerilous) != std::string::npos;
            if (f[0] == "1") {
                // The branches lean on their order: a missing or out-of-range rank is caught
                // first, so the later ones can dereference it. For an option with the perilous
                // label, "1|3" passes, "1|2" is a warning and "1|1" an error.
                auto rank = f.size() >= 2 ? tv::engine::tryParseInt32(f[1]) : std::nullopt;
                if (!rank || *rank < 1 || *rank > 3)
                    sink.error("tolvane_event", row, "eventOpt",
                               fmt::format("\"{}\": a fight is 1|1, 1|2 or 1|3 (ordinary, elite, boss)",
                                           o->eventOpt));
                else if (perilous && *rank == 2)
                    sink.warn("tolvane_event", row, "eventOpt",
                              fmt::format("\"{}\" is labelled {} but fights an elite; the perilous fight is 1|3",
                                          o->eventOpt, kPerilous));
                else if (perilous && *rank != 3)
                    sink.error("tolvane_event", row, "eventOpt",
                               fmt::format("\"{}\" is labelled {} but fights an ordinary monster; the perilous "
                                           "fight is 1|3",
                                           o->eventOpt, kPerilous));
            } else if (perilous) {
                // The label promises a fight, so a labelled find or leave option is wrong even
                // when its own text is well formed.
                sink.error("tolvane_event", row, "eventOpt",
                           fmt::format("\"{}\" is labelled {} but is no fight; the perilous option is 1|3",
                                       o->eventOpt, kPerilous));
            }
            // Starts a new if rather than continuing the chain above, so a find that wrongly
            // carries the label still has its item list checked.
            if (f[0] == "2") {
                if (f.size() < 2) {
                    sink.error("tolvane_event", row, "eventOpt",
                               fmt::format("\"{}\": a find needs at least one itemId,count", o->eventOpt));
                } else {
                    // With f[0] equal to "2" and a second part present, the text must begin with
                    // "2|". Cutting those two characters from "2|501,3|502,1" leaves the list
                    // "501,3|502,1", whose own separators stay intact.
                    std::string entries = o->eventOpt.substr(2);
                    // The false refuses "0" as a list: a find has to give something.
                    checkItemList(sink, "tolvane_event", row, "eventOpt", entries, false);
                }
            } else if (f[0] != "1" && f[0] != "3") {
                // "1" is excluded because a bad fight was already reported above; this is left for
                // kinds that are none of the three.
                sink.error("tolvane_event", row, "eventOpt",
                           fmt::format("\"{}\": kind {} does nothing when tapped (1 fight, 2 find, 3 leave)",
                                       o->eventOpt, f[0]));
            }
        }
    }
    // The reverse of the loop above: an event that no option row names appears only here. Having
    // no options and having too few are separate errors, and options is dereferenced only once the
    // lookup has succeeded.
    for (const auto& [id, event] : TolvaneEventlistUtils::Dict) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        if (!TolvaneEventUtils::GetEvent(id, options) || options->empty())
            sink.error("tolvane_eventlist", std::to_string(id), "id",
                       "the event has no options in tolvane_event; only a tap outside would leave it");
        else if (options->size() < kEventOptions)
            sink.error("tolvane_eventlist", std::to_string(id), "id",
                       fmt::format("{} has {} options; an event offers at least {} choices", event->eventName,
                                   options->size(), kEventOptions));
    }
}

void checkRecipes(Sink& sink, const DataCheckOptions& options) {
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict) {
        const std::string row = std::to_string(id);
        const TolvaneItem* out = nullptr;
        // out is filled only when the lookup succeeds, so the type comparison has to stay in the
        // else branch.
        if (!TolvaneItemUtils::getItem(r->itemId, out)) {
            sink.error("tolvane_ronglianhuoguo", row, "itemId",
                       fmt::format("item {} is not in tolvane_item; the recipe is never listed", r->itemId));
        } else if (out->type != r->type) {
            sink.error("tolvane_ronglianhuoguo", row, "type",
                       fmt::format("{} lists the recipe on another page than its output {} (type {})",
                                   r->type, out->name, out->type));
        }
        if (r->price < 0)
            sink.error("tolvane_ronglianhuoguo", row, "price", fmt::format("{} is negative", r->price));
        // Counts the entries as written, malformed ones included; whether each names a real item
        // and a count is left to checkItemList below.
        auto entries = CommonUtil::Split1(r->inMelt);
        if (static_cast<int32_t>(entries.size()) > options.ingredientSlots)
            sink.error("tolvane_ronglianhuoguo", row, "inMelt",
                       fmt::format("{} ingredients, but the hotpot's recipe row has {} ingredient slots",
                                   entries.size(), options.ingredientSlots));
        checkItemList(sink, "tolvane_ronglianhuoguo", row, "inMelt", r->inMelt, false);
    }
}

void checkSignAndResources(Sink& sink) {
    // This loop finds gaps and the next one finds strays; together they hold the table to exactly
    // 1 to 15. A table with days 1 to 14 and 16 gets two errors, one for the missing 15 and one
    // for the 16.
    for (int32_t day = 1; day <= kSignDays; ++day) {
        const TolvaneSign* sign = nullptr;
        if (!TolvaneSignUtils::getSign(day, sign))
            sink.error("tolvane_sign", std::to_string(day), "id",
                       fmt::format("day {} is missing; the days are exactly 1 to {}", day, kSignDays));
    }
    for (const auto& [id, sign] : TolvaneSignUtils::Dict) {
        // The game reads only the firewood; an item reward is still written as
        // an item list, so a later reader finds sound rows.
        checkItemList(sink, "tolvane_sign", std::to_string(id), "itemId", sign->itemId, true);
        if (id < 1 || id > kSignDays)
            sink.error(
                "tolvane_sign", std::to_string(id), "id",
                fmt::format("day {} is outside 1 to {}; the panel has {} days", id, kSignDays, kSignDays));
        // The firewood amount is in item, while itemId holds the item list. "0" passes as no
        // reward; text that is not an integer and negative amounts do not.
        auto gold = tv::engine::tryParseInt32(sign->item);
        if (!gold || *gold < 0)
            sink.error("tolvane_sign", std::to_string(id), "item",
                       fmt::format("\"{}\" must be a firewood amount (\"0\" for none)", sign->item));
    }
    for (const auto& [id, res] : TolvaneResourceUtils::Dict) {
        checkItemList(sink, "tolvane_resuorce", std::to_string(id), "itemId", res->itemId, false);
        // checkItemList accepts any number of entries, so a list such as "501,1|502,1" passes
        // above and has to be refused here by its size.
        if (CommonUtil::Split1(res->itemId).size() != 1)
            sink.error("tolvane_resuorce", std::to_string(id), "itemId",
                       "must be one itemId,count; the grant reads no list");
    }
}

// Works in three steps: collect the ids given directly, add what recipes can make from them until
// nothing changes, then report what is left over. Each step needs the complete result of the one
// before, so their order matters.
void checkObtainable(Sink& sink) {
    // Items a player can come by: drops, finds and idle resources, then whatever
    // recipes make from those.
    std::set<int32_t> have;
    // Keeps only the ids and ignores the counts. Entries without a readable id are passed over
    // silently, since the list checks of the other rules report them.
    auto addList = [&](const std::string& text) {
        if (text == "0") return;
        for (const std::string& entry : CommonUtil::Split1(text))
            if (auto id = tv::engine::tryParseInt32(CommonUtil::Split2(entry)[0])) have.insert(*id);
    };
    // Drops of every level count, whether or not the player can reach that level.
    for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict)
        for (const TolvaneCityLv* l : levels)
            addList(l->output_item), addList(l->output_item_tt);
    // rfind with position 0 tests whether the text starts with "2|", and the size test leaves out
    // a bare "2|" with nothing after it.
    for (const auto& [eventId, options] : TolvaneEventUtils::Dict)
        for (const TolvaneEvent* o : options)
            if (o->eventOpt.size() > 2 && o->eventOpt.rfind("2|", 0) == 0) addList(o->eventOpt.substr(2));
    for (const auto& [id, res] : TolvaneResourceUtils::Dict)
        addList(res->itemId);
    // Passes repeat because a recipe may need the output of one that comes later. If 1 is dropped,
    // a first recipe makes 3 from 2 and a second makes 2 from 1, then pass one adds 2, pass two
    // adds 3, and pass three adds nothing and ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict) {
            if (have.contains(r->itemId)) continue;
            bool all = true;
            for (const std::string& entry : CommonUtil::Split1(r->inMelt)) {
                auto ing = tv::engine::tryParseInt32(CommonUtil::Split2(entry)[0]);
                // An unreadable ingredient counts as one the player lacks, so such a recipe never
                // makes its output obtainable. The same holds for recipes that need each other's
                // output with no other source.
                all = all && ing && have.contains(*ing);
            }
            // The output was not in the set when this recipe was looked at, so the insert succeeds
            // and grew can only turn true here. Every further pass has thus added an item, and the
            // loop must end.
            if (all) grew = have.insert(r->itemId).second;
        }
    }
    // A material a recipe asks for and nothing gives locks that recipe (and
    // whatever is made from it) for good: an error at each recipe that uses it.
    std::set<int32_t> lockedMaterials;
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
        for (const std::string& entry : CommonUtil::Split1(r->inMelt)) {
            auto ing = tv::engine::tryParseInt32(CommonUtil::Split2(entry)[0]);
            const TolvaneItem* item = nullptr;
            // Skips ingredients that are unreadable, obtainable, unknown to the item table or not
            // materials. The lookup must come before the type test, since it fills item.
            if (!ing || have.contains(*ing) || !TolvaneItemUtils::getItem(*ing, item) || item->type != 4) continue;
            // Remembered so the closing loop does not warn about the same material again. The
            // error itself is not held to one: two recipes that use the material each get theirs.
            lockedMaterials.insert(*ing);
            sink.error("tolvane_ronglianhuoguo", std::to_string(id), "inMelt",
                       fmt::format("material {} ({}) can never be obtained: no level drop, event find, idle "
                                   "grant or makeable recipe gives it",
                                   *ing, item->name));
        }
    // What remains are items no recipe error has named, such as a weapon without a source; that
    // locks no recipe through a material and is only a warning.
    for (const auto& [id, item] : TolvaneItemUtils::Dict)
        if (!have.contains(id) && !lockedMaterials.contains(id))
            sink.warn(
                "tolvane_item", std::to_string(id), "id",
                fmt::format(
                    "{} can never be obtained: no drop, find, idle resource or makeable recipe gives it",
                    item->name));
}

void checkIcons(Sink& sink, const DataCheckOptions& options) {
    // Each icon set is optional, and without it the checks that depend on it are left out rather
    // than reporting every picture as missing.
    if (options.cellIcons) {
        // Every monster of the role table, and every id a level's groups draw
        // (named at the first level that draws it), has its cell picture.
        std::set<int32_t> reported;
        // reported is shared with the level loop below, so a monster named here is not reported
        // again for each level that draws it.
        for (const auto& [id, m] : TolvaneMonsterUtils::Dict)
            if (!options.cellIcons->contains(std::to_string(id)) && reported.insert(id).second)
                sink.error(
                    "tolvane_role", std::to_string(id), "id",
                    fmt::format("the board's cell icon set has no picture \"{}\" for {}", id, m->name));
        for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict)
            for (const TolvaneCityLv* l : levels)
                for (const auto& [field, group] : {std::pair<const char*, const std::string*>{"monster_group", &l->monster_group},
                                                   {"elite_group", &l->elite_group},
                                                   {"boss_group", &l->boss_group}})
                    for (const std::string& part : CommonUtil::Split2(*group)) {
                        auto id = tv::engine::tryParseInt32(part);
                        // The order of the tests matters: id is dereferenced only once it is known
                        // to be set, and it enters reported only when its picture is missing. An
                        // empty group gives one empty part, which is no id and is skipped.
                        if (!id || options.cellIcons->contains(part) || !reported.insert(*id).second) continue;
                        sink.error("tolvane_city_lv", levelRow(*l), field,
                                   fmt::format("the board's cell icon set has no picture \"{}\"", part));
                    }
        // Every event, listed or named by an option row, has its picture.
        std::set<int32_t> events;
        // Collecting both sources in one set gives an event a single report even when it is listed
        // and also has several option rows.
        for (const auto& [id, e] : TolvaneEventlistUtils::Dict)
            events.insert(id);
        for (const auto& [id, options_] : TolvaneEventUtils::Dict)
            events.insert(id);
        for (int32_t id : events) {
            if (options.cellIcons->contains(std::to_string(id))) continue;
            const TolvaneEventlist* e = nullptr;
            // The error goes to the row that can be corrected: the event's own row when it is
            // listed, otherwise the option table under the event's id.
            if (TolvaneEventlistUtils::Get(id, e))
                sink.error("tolvane_eventlist", std::to_string(id), "id",
                           fmt::format("the board's cell icon set has no picture \"{}\" for {}", id, e->eventName));
            else
                sink.error("tolvane_event", fmt::format("- (event {})", id), "eventId",
                           fmt::format("the board's cell icon set has no picture \"{}\"", id));
        }
    }
    if (options.itemIcons) {
        // An empty icon is left out here because checkItemsAndEffects reports it.
        for (const auto& [id, item] : TolvaneItemUtils::Dict)
            if (!item->icon.empty() && !options.itemIcons->contains(item->icon))
                sink.error("tolvane_item", std::to_string(id), "icon",
                           fmt::format("the package's item icon set has no picture \"{}\"", item->icon));
    }
}

}  // namespace datacheck
