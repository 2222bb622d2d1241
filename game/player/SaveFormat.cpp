#include "game/player/SaveFormat.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"
#include "platform/engine/utf8.h"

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
        result.push_back(CommonUtil::Split(piece, SaveFormat::opt2));
    return result;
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

using Parts = std::vector<std::string>;

// An entry of any length: the city id, then every opened level of that city.
constexpr size_t kEveryPart = SIZE_MAX;

// Reads the entries of one collection value and records whatever of them the
// player will not hold afterwards, since the next save would not write it
// again: parts past those the game reads, the earlier of two entries under one
// collection key, and what the key's own reader leaves out (drop()).
class EntryReader {
public:
    EntryReader(std::string_view key, SaveDrops& dropped) : key_(key), dropped_(dropped) {}

    // Every entry of `text` ("0": none), split by `separators` in turn, with
    // at least `parts` "," parts and cut to that many, handed to `read`.
    template <typename Read>
    void each(const std::string& text, std::string_view separators, size_t parts, Read read) {
        if (text == "0") return;
        readKey(key_, [&] {
            for (auto& entry : entries(text, separators)) {
                entry_ = fmt::format("{}", fmt::join(entry, ","));
                if (parts != kEveryPart) {
                    needParts(entry, parts);
                    cut(entry, parts);
                }
                read(entry);
            }
        });
    }

    // Entries that `make` builds whole from their parts, each added to
    // `collection`, which keeps it under its `id`.
    template <typename Collection, typename Record, typename Make>
    void records(const std::string& text, std::string_view separators, size_t parts, Collection& collection,
                 int32_t Record::*id, std::string_view what, Make make) {
        each(text, separators, parts, [&](const Parts& entry) {
            std::shared_ptr<Record> record = make(entry);
            storedUnder((*record).*id, what);
            collection.Add(std::move(record));
        });
    }

    // The entry being read is left out of the player.
    void drop(std::string why) { dropped_.push_back({std::string(key_), entry_, std::move(why)}); }

    // The entry being read is stored under `id`, replacing any earlier entry
    // of this value under the same id: that one is left out.
    void storedUnder(int32_t id, std::string_view what) {
        auto [earlier, first] = seen_.try_emplace(id, entry_);
        if (first) return;
        dropped_.push_back(
            {std::string(key_), earlier->second,
             fmt::format("{} {} is listed again later, and only the last entry is kept", what, id)});
        earlier->second = entry_;
    }

private:
    void cut(Parts& entry, size_t parts) {
        if (entry.size() <= parts) return;
        std::vector<std::string> rest(entry.begin() + static_cast<std::ptrdiff_t>(parts), entry.end());
        drop(fmt::format("the parts past the first {} are not read: \"{}\"", parts, fmt::join(rest, ",")));
        entry.resize(parts);
    }

    std::string_view key_;
    SaveDrops& dropped_;
    std::string entry_;
    std::unordered_map<int32_t, std::string> seen_;
};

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

std::string recordText(const ::Player& p) {
    const BaseInfo& b = p.baseInfo;
    return SaveFormat::PlayerRecord(p.Id, p.type, p.Name, b.BaoZhu, b.Gold, b.ZuanShi, b.ZhaoMuNeedCount,
                                    b.ZhaoMuRemainTime, b.signId, b.signTime, p.taskId, b.guide, p.taskStatus,
                                    p.taskParam, b.BaoShi, b.heroId, b.rukouTime, p.zhandou, p.fangyu, p.hp);
}
std::string itemsText(const ::Player& p) {
    return joinEntries(p.cityItemEffectMemory.GetAll(), SaveFormat::_opt0, formatItem);
}
std::string heroesText(const ::Player& p) {
    return joinEntries(p.fightHeroMemory.GetAll(), SaveFormat::_opt1, formatHero);
}
std::string effectsText(const ::Player& p) {
    return joinEntries(p.cityEffectMemory.GetAll(), SaveFormat::_opt1, formatEffect);
}
std::string signsText(const ::Player& p) {
    return joinEntries(p.signMemory.GetAll(), SaveFormat::_opt1, formatSign);
}
std::string citiesText(const ::Player& p) {
    return joinEntries(p.cityMemory.GetAll(), SaveFormat::_opt1, formatCity);
}
std::string openedText(const ::Player& p) {
    std::string text;
    for (const auto& [cityId, levels] : p.fightMapCityMemory.FightCitys) {
        if (!text.empty()) text += SaveFormat::_opt1;
        text += fmt::format("{}", cityId);
        for (int32_t level : levels)
            text += fmt::format(",{}", level);
    }
    return text.empty() ? "0" : text;
}

void readRecord(::Player& p, const std::string& text, SaveDrops& dropped) {
    std::vector<std::string> f = CommonUtil::Split(text, SaveFormat::opt2);
    if (f.size() < 20) {
        throw DataError(fmt::format("save {}: the player record has {} of 20 fields: \"{}\"",
                                    SaveFormat::playerMemory, f.size(), text));
    }
    auto i32 = [&](size_t at, const char* name) {
        return tv::engine::parseInt32(f[at],
                                      fmt::format("save {} field {} ({})", SaveFormat::playerMemory, at, name));
    };
    auto i64 = [&](size_t at, const char* name) {
        return tv::engine::parseInt64(f[at],
                                      fmt::format("save {} field {} ({})", SaveFormat::playerMemory, at, name));
    };
    BaseInfo& b = p.baseInfo;
    p.Id = f[0];
    p.type = i32(1, "type");
    p.Name = f[2];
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
    if (f.size() > 20) {
        std::vector<std::string> rest(f.begin() + 20, f.end());
        dropped.push_back(
            {std::string(SaveFormat::playerMemory), text,
             fmt::format("the fields past the twenty the game reads: \"{}\"", fmt::join(rest, ","))});
    }
}

void readItems(::Player& p, const std::string& text, SaveDrops& dropped) {
    EntryReader reader(SaveFormat::cityItemEffectMemory, dropped);
    reader.each(text, "$|", 2, [&](const Parts& parts) {
        int32_t itemId = tv::engine::parseInt32(parts[0], "item id");
        int32_t count = tv::engine::parseInt32(parts[1], "item count");
        const TolvaneItem* row = nullptr;
        // Content changes between versions: an item the table no longer has
        // cannot be held.
        if (!TolvaneItemUtils::getItem(itemId, row)) {
            return reader.drop(fmt::format("the item table has no item {}", itemId));
        }
        reader.storedUnder(itemId, "item");
        auto item = std::make_shared<ItemEffect>(*row);
        item->count = count;
        p.cityItemEffectMemory.Add(std::move(item));
    });
}

// The heroes are read before the effects, so their values leave the effects out
// until the start request recomputes the hero in play.
void readHeroes(::Player& p, const std::string& text, SaveDrops& dropped) {
    EntryReader(SaveFormat::fightHeroMemory, dropped)
        .records(text, "|", 2, p.fightHeroMemory, &Hero::id, "hero",
                 [&](const Parts& parts) { return std::make_shared<Hero>(parts, p); });
}

void readEffects(::Player& p, const std::string& text, SaveDrops& dropped) {
    EntryReader(SaveFormat::cityEffectMemory, dropped)
        .records(text, "$|", 2, p.cityEffectMemory, &HeroEffect::heroId, "effect slot",
                 [](const Parts& parts) { return std::make_shared<HeroEffect>(parts); });
}

void readSigns(::Player& p, const std::string& text, SaveDrops& dropped) {
    EntryReader(SaveFormat::signMemory, dropped)
        .records(text, "|", 3, p.signMemory, &::Sign::id, "signed day",
                 [](const Parts& parts) { return std::make_shared<::Sign>(parts); });
}

void readCities(::Player& p, const std::string& text, SaveDrops& dropped) {
    EntryReader(SaveFormat::cityMemory, dropped)
        .records(text, "|", 1, p.cityMemory, &City::id, "city",
                 [](const Parts& parts) { return std::make_shared<City>(parts); });
}

// "cityId,level,level,...": the city id, then every opened level of that city.
// A city listed twice has its levels merged in order, which loses nothing; a
// level listed twice for one city is kept once.
void readOpened(::Player& p, const std::string& text, SaveDrops& dropped) {
    EntryReader reader(SaveFormat::fightcityMemory, dropped);
    reader.each(text, "|", kEveryPart, [&](const Parts& parts) {
        int32_t cityId = tv::engine::parseInt32(parts[0], "opened levels: city id");
        if (parts.size() == 1) return reader.drop(fmt::format("city {} lists no opened level", cityId));
        std::vector<std::string> again;
        for (size_t i = 1; i < parts.size(); ++i) {
            int32_t level = tv::engine::parseInt32(parts[i], "opened levels: level");
            if (p.fightMapCityMemory.IsMap(cityId, level)) again.push_back(parts[i]);
            p.fightMapCityMemory.Add(cityId, level);
        }
        if (!again.empty()) {
            reader.drop(
                fmt::format("levels {} of city {} are listed already", fmt::join(again, ","), cityId));
        }
    });
}

// One saved key: the text cd stores for a player, and how init rebuilds the
// player from it.
struct SavedKey {
    std::string_view key;
    std::string (*write)(const ::Player&);
    void (*read)(::Player&, const std::string&, SaveDrops&);
};

constexpr SavedKey kSavedKeys[] = {
    {SaveFormat::playerMemory, recordText, readRecord},        // the twenty scalar fields
    {SaveFormat::cityItemEffectMemory, itemsText, readItems},  // itemId,count $ ...
    {SaveFormat::fightHeroMemory, heroesText, readHeroes},     // id,heroId | ...
    {SaveFormat::cityEffectMemory, effectsText, readEffects},  // slot,effect id | ...
    {SaveFormat::signMemory, signsText, readSigns},            // day,status,date | ...
    {SaveFormat::cityMemory, citiesText, readCities},          // city id | ...
    {SaveFormat::fightcityMemory, openedText, readOpened},     // cityId,level,level... | ...
};

constexpr bool inKeyOrder() {
    for (size_t i = 0; i < std::size(kSavedKeys); ++i) {
        if (kSavedKeys[i].key != SaveFormat::PlayerKeys[i]) return false;
    }
    return std::size(kSavedKeys) == std::size(SaveFormat::PlayerKeys);
}
static_assert(inKeyOrder(), "the saved keys are written and read in the order of PlayerKeys");

const SavedKey& savedKey(std::string_view key) {
    for (const SavedKey& saved : kSavedKeys) {
        if (saved.key == key) return saved;
    }
    throw std::invalid_argument(fmt::format("\"{}\" is not one of the seven player keys", key));
}

}  // namespace

SaveFormat::SaveTexts SaveFormat::Texts(const ::Player& player) {
    SaveTexts texts;
    for (size_t i = 0; i < std::size(kSavedKeys); ++i)
        texts[i] = kSavedKeys[i].write(player);
    return texts;
}

SaveDrops SaveFormat::ReadTexts(::Player& player, const SaveTexts& texts) {
    // The game writes the seven keys in one transaction, so a save that holds
    // some of them and not the others did not come from the game: reading the
    // absent ones as empty would play on, and then save, a player without them.
    std::vector<std::string_view> missing;
    for (size_t i = 0; i < std::size(kSavedKeys); ++i) {
        if (!texts[i]) missing.push_back(kSavedKeys[i].key);
    }
    if (!missing.empty()) {
        throw DataError(fmt::format("save: {} of the seven keys missing ({}); the game writes them together",
                                    missing.size(), fmt::join(missing, ", ")));
    }
    SaveDrops dropped;
    for (size_t i = 0; i < std::size(kSavedKeys); ++i) {
        SaveDrops more = Read(player, kSavedKeys[i].key, *texts[i]);
        dropped.insert(dropped.end(), more.begin(), more.end());
    }
    return dropped;
}

SaveDrops SaveFormat::Read(::Player& player, std::string_view key, const std::string& text) {
    const SavedKey& saved = savedKey(key);
    // Stored texts become the player's own (its name, the dates) and go out
    // again as JSON and on screen, which take only valid text.
    if (auto at = tv::engine::firstInvalidUtf8(text)) {
        throw DataError(fmt::format("save {}: not valid UTF-8 text at byte {}", key, *at));
    }
    SaveDrops dropped;
    saved.read(player, text, dropped);
    return dropped;
}

std::string SaveFormat::PlayerRecord(const std::string& Id, int32_t type, const std::string& name,
                                     int64_t baozhu, int64_t gold, int64_t rmb, int32_t freeHeroCount,
                                     int64_t recruitTime, int32_t signId, const std::string& signTime,
                                     int32_t taskId, int32_t guide, int32_t taskStatus, int32_t taskParam,
                                     int64_t baoshi, int32_t heroId, const std::string& rukouTime,
                                     int32_t zhandou, int32_t fangyu, int32_t hp) {
    return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}", Id, type, name, baozhu,
                       gold, rmb, freeHeroCount, recruitTime, signId, signTime, taskId, guide, taskStatus,
                       taskParam, baoshi, heroId, rukouTime, zhandou, fangyu, hp);
}

std::string SaveFormat::Write(const ::Player& player, std::string_view key) {
    return savedKey(key).write(player);
}
