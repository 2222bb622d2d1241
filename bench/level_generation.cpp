// Entering a city rolls every one of its levels at once, inside the tap on the
// city list, so it must fit well inside a frame: city 3 of the shipped tables,
// the largest (126 levels), with its monsters made and their values computed.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "game/adventure/LevelGeneration.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"

namespace {

void BM_GenerateCity3(benchmark::State& state) {
    tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
    LoadStaticTables();
    tv::engine::seedRandom(12);
    Player player("1", 0, "");
    for (auto _ : state) {
        if (!LevelGeneration::CreateCity(player, 3)) throw std::logic_error("city 3 has no levels");
        benchmark::DoNotOptimize(player.cityFightMemory.CityFights.size());
    }
    const std::vector<const TolvaneCityLv*>* levels = nullptr;
    TolvaneCityLvUtils::getCityLvList(3, levels);
    state.counters["levels"] = static_cast<double>(levels->size());
    size_t cells = 0;
    for (const auto& [num, list] : player.cityFightMemory.CityFights) cells += list.size();
    state.counters["cells"] = static_cast<double>(cells);
    tv::engine::seedRandom(std::nullopt);
}
BENCHMARK(BM_GenerateCity3)->Unit(benchmark::kMicrosecond);

}  // namespace
