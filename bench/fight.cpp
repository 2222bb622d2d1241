// Settling fights: an ordinary one (a handful of exchanges), one right at the
// limit the blow-by-blow loop is allowed to run (the longest the loop ever
// runs), one just past it and one far beyond it (10^15 hit points against an
// attack of 1), both finished by the closed form. A tap on a monster must
// never stall a frame, whatever the tables hold: the worst of these is the
// worst fight there is.
#include <benchmark/benchmark.h>

#include "game/adventure/Combat.h"

namespace {

void settle(benchmark::State& state, double heroAtk, double heroPool, double monsterAtk, double monsterPool) {
    for (auto _ : state) {
        FightReport report = Combat::Settle(heroAtk, heroPool, monsterAtk, monsterPool);
        benchmark::DoNotOptimize(report);
    }
}

void BM_OrdinaryFight(benchmark::State& state) {
    settle(state, 10, 25, 8, 21);
}
// The monster's pool lasts exactly the loop's limit of exchanges.
void BM_FightAtTheLoopLimit(benchmark::State& state) {
    settle(state, 1, 2e6, 1, double(Combat::LoopLimit));
}
void BM_FightJustPastTheLoopLimit(benchmark::State& state) {
    settle(state, 0.3, 2e6, 0.3, 0.3 * double(Combat::LoopLimit + 1) + 0.1);
}
void BM_HugeMonsterClosedForm(benchmark::State& state) {
    settle(state, 1, 1e16, 1, 1e15);
}

}  // namespace

BENCHMARK(BM_OrdinaryFight);
BENCHMARK(BM_FightAtTheLoopLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightJustPastTheLoopLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HugeMonsterClosedForm)->Unit(benchmark::kMicrosecond);
