#include "game/player/DBUtils.h"

#include <memory>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/core/GameNetwork.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"

namespace {

using tv::engine::DataError;

// The entries of a collection value split by the given separators in turn, each
// entry then cut into its "," parts.
std::vector<std::vector<std::string>> entries(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces{std::string(text)};
    for (char separator : separators) {
        std::vector<std::string> next;
        for (const auto& piece : pieces) {
            for (auto& part : CommonUtil::Split(piece, separator))
                next.push_back(std::move(part));
        }
        pieces = std::move(next);
    }
    std::vector<std::vector<std::string>> result;
    result.reserve(pieces.size());
    for (const auto& piece : pieces)
        result.push_back(CommonUtil::Split(piece, DBUtils::opt2));
    return result;
}

::Player& current(std::string_view key) {
    if (!GameNetwork::Player) throw DataError(fmt::format("save {}: there is no current player", key));
    return *GameNetwork::Player;
}

void needParts(const std::vector<std::string>& parts, size_t count) {
    if (parts.size() < count) {
        throw DataError(
            fmt::format("entry \"{}\" has {} of {} parts", fmt::join(parts, ","), parts.size(), count));
    }
}

template <typename T>
std::string joinEntries(const std::vector<std::shared_ptr<T>>& list, std::string_view separator,
                        std::string (*format)(const T&)) {
    if (list.empty()) return "0";
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += separator;
        text += format(*list[i]);
    }
    return text;
}

// Re-raises any reading error as a data error that names the key it came from.
template <typename Body>
void readKey(std::string_view key, Body body) {
    try {
        body();
    } catch (const std::exception& error) {
        throw DataError(fmt::format("save {}: {}", key, error.what()));
    }
}

std::string formatItem(const ItemEffect& item) {
    return fmt::format("{},{}", item.itemId, item.count);
}
std::string formatHero(const Hero& hero) {
    return fmt::format("{},{}", hero.id, hero.heroId);
}
std::string formatEffect(const HeroEffect& effect) {
    return fmt::format("{},{}", effect.heroId, effect.id);
}
std::string formatSign(const Sign& sign) {
    return fmt::format("{},{},{}", sign.id, sign.status, sign.time);
}
std::string formatCity(const City& city) {
    return fmt::format("{}", city.id);
}

// The seven player keys are written only while writes are not held, whoever
// calls the writer.
void savePlayerKey(std::string_view key, const std::string& text) {
    if (!DBUtils::WritesHeld()) DBUtils::Save(key, text);
}

}  // namespace

void DBUtils::cd() {
    if (writesHeld_) {
        tv::engine::logLine("save skipped: the stored save failed to load and has no backup yet");
        return;
    }
    if (!GameNetwork::Player) return;
    // One transaction for the seven keys: the Saves inside commit together.
    tv::engine::prefs().batch([] {
        CDplayerMemory();
        CDCityItemEffectMemory();
        CDFightHeroMemory();
        CDCityEffectMemory();
        CDSignMemory();
        CDCityMemory();
        CDFightCityMemory();
    });
    tv::engine::prefs().flush();
}

void DBUtils::init() {
    try {
        InitplayerMemory(Get(playerMemory));
        InitCityItemEffectMemory(Get(cityItemEffectMemory));
        InitFightHeroMemory(Get(fightHeroMemory));
        InitCityEffectMemory(Get(cityEffectMemory));
        InitSignMemory(Get(signMemory));
        InitCityMemory(Get(cityMemory));
        InitFightCityMemory(Get(fightcityMemory));
    } catch (...) {
        // A half-built player must never become the one the tick saves.
        GameNetwork::Player.reset();
        throw;
    }
}

std::string DBUtils::PlayerMemoryAdd(const std::string& Id, int32_t type, const std::string& name,
                                     int64_t baozhu, int64_t gold, int64_t rmb, int32_t freeHeroCount,
                                     int64_t recruitTime, int32_t signId, const std::string& signTime,
                                     int32_t taskId, int32_t guide, int32_t taskStatus, int32_t taskParam,
                                     int64_t baoshi, int32_t heroId, const std::string& rukouTime,
                                     int32_t zhandou, int32_t fangyu, int32_t hp) {
    return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}", Id, type, name, baozhu,
                       gold, rmb, freeHeroCount, recruitTime, signId, signTime, taskId, guide, taskStatus,
                       taskParam, baoshi, heroId, rukouTime, zhandou, fangyu, hp);
}

std::string DBUtils::CDplayerMemory() {
    const ::Player& p = current(playerMemory);
    const BaseInfo& b = p.baseInfo;
    std::string text =
        PlayerMemoryAdd(p.Id, p.type, p.Name, b.BaoZhu, b.Gold, b.ZuanShi, b.ZhaoMuNeedCount,
                        b.ZhaoMuRemainTime, b.signId, b.signTime, p.taskId, b.guide, p.taskStatus,
                        p.taskParam, b.BaoShi, b.heroId, b.rukouTime, p.zhandou, p.fangyu, p.hp);
    savePlayerKey(playerMemory, text);
    return text;
}

std::string DBUtils::CDCityItemEffectMemory() {
    std::string text =
        joinEntries(current(cityItemEffectMemory).cityItemEffectMemory.GetAll(), _opt0, formatItem);
    savePlayerKey(cityItemEffectMemory, text);
    return text;
}

std::string DBUtils::CDFightHeroMemory() {
    std::string text = joinEntries(current(fightHeroMemory).fightHeroMemory.GetAll(), _opt1, formatHero);
    savePlayerKey(fightHeroMemory, text);
    return text;
}

std::string DBUtils::CDCityEffectMemory() {
    std::string text = joinEntries(current(cityEffectMemory).cityEffectMemory.GetAll(), _opt1, formatEffect);
    savePlayerKey(cityEffectMemory, text);
    return text;
}

std::string DBUtils::CDSignMemory() {
    std::string text = joinEntries(current(signMemory).signMemory.GetAll(), _opt1, formatSign);
    savePlayerKey(signMemory, text);
    return text;
}

std::string DBUtils::CDCityMemory() {
    std::string text = joinEntries(current(cityMemory).cityMemory.GetAll(), _opt1, formatCity);
    savePlayerKey(cityMemory, text);
    return text;
}

std::string DBUtils::CDFightCityMemory() {
    const FightMapCityMemory& opened = current(fightcityMemory).fightMapCityMemory;
    std::string text;
    for (const auto& [cityId, levels] : opened.FightCitys) {
        if (!text.empty()) text += _opt1;
        text += fmt::format("{}", cityId);
        for (int32_t level : levels)
            text += fmt::format(",{}", level);
    }
    if (text.empty()) text = "0";
    savePlayerKey(fightcityMemory, text);
    return text;
}

void DBUtils::InitplayerMemory(const std::string& text) {
    std::vector<std::string> f = CommonUtil::Split(text, opt2);
    if (f.size() < 20) {
        throw DataError(fmt::format("save {}: the player record has {} of 20 fields: \"{}\"", playerMemory,
                                    f.size(), text));
    }
    auto i32 = [&](size_t at, const char* name) {
        return tv::engine::parseInt32(f[at], fmt::format("save {} field {} ({})", playerMemory, at, name));
    };
    auto i64 = [&](size_t at, const char* name) {
        return tv::engine::parseInt64(f[at], fmt::format("save {} field {} ({})", playerMemory, at, name));
    };
    GameNetwork::pid = f[0];
    GameNetwork::Player = std::make_shared<::Player>(f[0], i32(1, "type"), f[2]);
    ::Player& p = *GameNetwork::Player;
    BaseInfo& b = p.baseInfo;
    b.BaoZhu = i64(3, "baozhu");
    b.Gold = i64(4, "gold");
    b.ZuanShi = i64(5, "rmb");
    b.ZhaoMuNeedCount = i32(6, "freeHeroCount");
    b.ZhaoMuRemainTime = i64(7, "recruitTime");
    b.signId = i32(8, "signId");
    b.signTime = f[9];
    p.taskId = i32(10, "taskId");
    b.guide = i32(11, "guide");
    p.taskStatus = i32(12, "taskStatus");
    p.taskParam = i32(13, "taskParam");
    b.BaoShi = i64(14, "baoshi");
    b.heroId = i32(15, "heroId");
    b.rukouTime = f[16];
    p.zhandou = i32(17, "zhandou");
    p.fangyu = i32(18, "fangyu");
    p.hp = i32(19, "hp");
}

void DBUtils::InitCityItemEffectMemory(const std::string& text) {
    if (text == "0") return;
    ::Player& p = current(cityItemEffectMemory);
    readKey(cityItemEffectMemory, [&] {
        for (const auto& parts : entries(text, "$|")) {
            needParts(parts, 2);
            int32_t itemId = tv::engine::parseInt32(parts[0], "item id");
            int32_t count = tv::engine::parseInt32(parts[1], "item count");
            const TolvaneItem* row = nullptr;
            if (!TolvaneItemUtils::getItem(itemId, row)) continue;  // items the table no longer has
            auto item = std::make_shared<ItemEffect>(*row);
            item->count = count;
            p.cityItemEffectMemory.Add(std::move(item));
        }
    });
}

void DBUtils::InitFightHeroMemory(const std::string& text) {
    if (text == "0") return;
    ::Player& p = current(fightHeroMemory);
    readKey(fightHeroMemory, [&] {
        for (const auto& parts : entries(text, "|")) {
            needParts(parts, 2);
            p.fightHeroMemory.Add(std::make_shared<Hero>(parts));
        }
    });
}

void DBUtils::InitCityEffectMemory(const std::string& text) {
    if (text == "0") return;
    ::Player& p = current(cityEffectMemory);
    readKey(cityEffectMemory, [&] {
        for (const auto& parts : entries(text, "$|")) {
            needParts(parts, 2);
            p.cityEffectMemory.Add(std::make_shared<HeroEffect>(parts));
        }
    });
}

void DBUtils::InitSignMemory(const std::string& text) {
    if (text == "0") return;
    ::Player& p = current(signMemory);
    readKey(signMemory, [&] {
        for (const auto& parts : entries(text, "|")) {
            needParts(parts, 3);
            p.signMemory.Add(std::make_shared<::Sign>(parts));
        }
    });
}

void DBUtils::InitCityMemory(const std::string& text) {
    if (text == "0") return;
    ::Player& p = current(cityMemory);
    readKey(cityMemory, [&] {
        for (const auto& parts : entries(text, "|"))
            p.cityMemory.Add(std::make_shared<City>(parts));
    });
}

void DBUtils::InitFightCityMemory(const std::string& text) {
    if (text == "0") return;
    ::Player& p = current(fightcityMemory);
    readKey(fightcityMemory, [&] {
        for (const auto& parts : entries(text, "|")) {
            int32_t cityId = tv::engine::parseInt32(parts[0], "opened levels: city id");
            for (size_t i = 1; i < parts.size(); ++i) {
                p.fightMapCityMemory.Add(cityId, tv::engine::parseInt32(parts[i], "opened levels: level"));
            }
        }
    });
}

std::string DBUtils::Get(std::string_view key) {
    return tv::engine::prefs().get(key).value_or("0");
}

void DBUtils::Save(std::string_view key, std::string_view value) {
    tv::engine::prefs().set(key, value);
    tv::engine::prefs().flush();
}

bool DBUtils::HasKey(std::string_view key) {
    return tv::engine::prefs().hasKey(key);
}

void DBUtils::DeleteKey(std::string_view key) {
    tv::engine::prefs().deleteKey(key);
}

void DBUtils::DeleteaLL() {
    auto& store = tv::engine::prefs();
    if (!writesHeld_) {
        store.deleteAll();
        return;
    }
    // A damaged save without a backup is the only copy there is: the wipe
    // leaves the seven player keys as they are.
    store.batch([&] {
        std::vector<std::pair<std::string_view, std::string>> kept;
        for (std::string_view key : PlayerKeys) {
            if (auto value = store.get(key)) kept.emplace_back(key, std::move(*value));
        }
        store.deleteAll();
        for (const auto& [key, value] : kept)
            store.set(key, value);
    });
    tv::engine::logLine("store wiped except the damaged save's keys, which have no backup yet");
}
