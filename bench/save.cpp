// Writing and reading the save of a well-played player: 1,000 inventory
// entries, 300 opened levels, 15 signed days. cd() is one transaction; with
// Durability::Full its commit waits for the disk, with Fast it does not.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/dates.h"
#include "platform/engine/prefs_store.h"

namespace {

using tv::engine::PrefsStore;

std::deque<TolvaneItem> items;
std::deque<TolvaneHero> heroes;
std::deque<TolvaneSign> signs;
std::deque<TolvaneEffect> effects;

void fillTables() {
    if (!items.empty()) return;
    ClearStaticTables();
    for (int32_t id = 1; id <= 1000; ++id) {
        items.push_back({id, "道具" + std::to_string(id), 4, "", "", "0"});
        TolvaneItemUtils::Dict.insert_or_assign(id, &items.back());
    }
    for (int32_t id = 101; id <= 110; ++id) {
        heroes.push_back({id, "英雄", 1, "", 100, 10, 5});
        TolvaneHeroUtils::Dict.insert_or_assign(id, &heroes.back());
    }
    for (int32_t id = 1; id <= 15; ++id) {
        signs.push_back({id, "0", "0", "100"});
        TolvaneSignUtils::Dict.insert_or_assign(id, &signs.back());
    }
    for (int32_t id = 1; id <= 3; ++id) {
        effects.push_back({id, "效果", "1,5|3,10", "1,2", "3,5", ""});
        TolvaneEffectUtils::Dict.insert_or_assign(id, &effects.back());
    }
}

void makeLargePlayer() {
    fillTables();
    GameNetwork::Player = std::make_shared<Player>("1", 0, "");
    Player& p = *GameNetwork::Player;
    p.baseInfo.Gold = 123'456'789'012;
    p.baseInfo.signTime = "2026/12/22";
    p.baseInfo.rukouTime = "2026/12/22";
    for (const auto& row : items) {
        auto entry = std::make_shared<ItemEffect>(row);
        entry->count = row.id * 7;
        p.cityItemEffectMemory.Add(entry);
    }
    for (const auto& row : heroes) {
        std::string id = std::to_string(row.id);
        p.fightHeroMemory.Add(std::make_shared<Hero>(std::vector<std::string>{id, id, "0"}));
    }
    for (int32_t slot = 1; slot <= 3; ++slot) {
        p.cityEffectMemory.Add(std::make_shared<HeroEffect>(
            std::vector<std::string>{std::to_string(slot), std::to_string(slot)}));
    }
    for (int32_t day = 1; day <= 15; ++day) {
        p.signMemory.Add(
            std::make_shared<::Sign>(std::vector<std::string>{std::to_string(day), "1", "2026/12/22"}));
    }
    for (int32_t city = 1; city <= 10; ++city) {
        p.cityMemory.Add(std::make_shared<City>(std::vector<std::string>{std::to_string(city)}));
        for (int32_t level = 1; level <= 30; ++level)
            p.fightMapCityMemory.Add(city, level);
    }
}

std::filesystem::path storeFile(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("tolvane-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / name;
    std::filesystem::remove(file);
    return file;
}

void BM_SaveCd(benchmark::State& state) {
    auto durability = state.range(0) == 0 ? PrefsStore::Durability::Full : PrefsStore::Durability::Fast;
    auto file = storeFile(state.range(0) == 0 ? "full.db" : "fast.db");
    tv::engine::setPrefs(PrefsStore::openFile(file, durability));
    makeLargePlayer();
    // Each save changes what a tick changes (firewood and an inventory count):
    // the store does not rewrite a value that is unchanged.
    Player& p = *GameNetwork::Player;
    auto item = p.cityItemEffectMemory.GetAll().front();
    for (auto _ : state) {
        ++p.baseInfo.Gold;
        ++item->count;
        DBUtils::cd();
    }
    state.SetLabel(state.range(0) == 0 ? "Durability::Full" : "Durability::Fast");
    size_t bytes = 0;
    for (std::string_view key : DBUtils::PlayerKeys)
        bytes += DBUtils::Get(key).size();
    state.counters["save_bytes"] = static_cast<double>(bytes);
    tv::engine::setPrefs(PrefsStore::openInMemory());
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SaveCd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The tick's save (GameNetwork::SaveNow): cd() and, on the first save of a
// date, that date's backup in the same transaction. Arg 0: every save on one
// date (the backup exists, as on all but one tick of a day); arg 1: every save
// on a new date (the copy and the pruning of the oldest each time). Compare
// with BM_SaveCd/0, the bare save on the same durability.
void BM_SaveTick(benchmark::State& state) {
    auto file = storeFile(state.range(0) == 0 ? "tick.db" : "tick-new-date.db");
    tv::engine::setPrefs(PrefsStore::openFile(file, PrefsStore::Durability::Full));
    makeLargePlayer();
    Player& p = *GameNetwork::Player;
    auto item = p.cityItemEffectMemory.GetAll().front();
    int day = 0;
    for (auto _ : state) {
        if (state.range(0) == 1 || day == 0) {
            ++day;
            tv::engine::fixDate(fmt::format("{}/{}/{}", 2000 + day / 336, day / 28 % 12 + 1, day % 28 + 1));
        }
        ++p.baseInfo.Gold;
        ++item->count;
        GameNetwork::SaveNow();
    }
    state.SetLabel(state.range(0) == 0 ? "same date" : "a new date each save");
    tv::engine::fixDate(std::nullopt);
    tv::engine::setPrefs(PrefsStore::openInMemory());
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SaveTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveInit(benchmark::State& state) {
    auto file = storeFile("init.db");
    tv::engine::setPrefs(PrefsStore::openFile(file, PrefsStore::Durability::Full));
    makeLargePlayer();
    DBUtils::cd();
    for (auto _ : state) {
        DBUtils::init();
        benchmark::DoNotOptimize(GameNetwork::Player.get());
    }
    tv::engine::setPrefs(PrefsStore::openInMemory());
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_SaveInit)->Unit(benchmark::kMicrosecond);

}  // namespace
