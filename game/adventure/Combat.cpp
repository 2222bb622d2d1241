#include "game/adventure/Combat.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

std::string num(double value) {
    return tv::engine::shortestDecimal(value);
}

// The lower end of x's binade: every double in [floor, 2 * floor) lies on one grid.
// Subnormals and the lowest normal binade share the finest grid, so they count
// as one binade starting at 0.
double binadeFloor(double x) {
    if (x < 2 * DBL_MIN) return 0.0;
    int exponent = 0;
    std::frexp(x, &exponent);
    return std::ldexp(1.0, exponent - 1);
}

// One pool under repeated strikes of a > 0.
struct Run {
    int64_t steps = 0;     // strikes taken
    double value = 0;      // the pool after them
    double before = 0;     // the pool before the last strike, when emptied
    bool emptied = false;  // the last strike took the pool to 0 or below
};

// Strikes x (> 0, finite) with a (> 0) until the pool is 0 or below or `limit`
// strikes are taken, giving exactly the value that `limit` repeated subtractions
// in double precision give. Within one binade the result of x - a always lands on
// the same grid, so after two equal decrements every further strike that stays in
// the binade lowers the pool by the same amount and a whole run of them can be
// taken at once with exact arithmetic. Crossing into the next binade is done
// strike by strike. A strike that leaves the pool unchanged leaves it unchanged
// forever: the pool is never emptied.
Run strike(double x, double a, int64_t limit) {
    Run run;
    run.value = x;
    double lastDecrement = -1;
    while (run.steps < limit) {
        double y = x - a;
        ++run.steps;
        if (y <= 0) {
            run.value = y;
            run.before = x;
            run.emptied = true;
            return run;
        }
        double decrement = x - y;
        if (!(decrement > 0)) {  // stuck (or NaN): the same for every later strike
            run.steps = limit;
            run.value = x;
            return run;
        }
        double floor = binadeFloor(y);
        bool sameBinade = floor == binadeFloor(x);
        if (sameBinade && decrement == lastDecrement) {
            // Keep every jumped result at least one decrement above the binade's
            // floor, so each of them is a strike inside the binade.
            double room = std::floor((y - floor) / decrement) - 2;
            if (room > 0) {
                int64_t jump = std::min(static_cast<int64_t>(room), limit - run.steps);
                y -= static_cast<double>(jump) * decrement;
                run.steps += jump;
            }
        }
        lastDecrement = sameBinade ? decrement : -1;
        x = y;
    }
    run.value = x;
    return run;
}

struct Fight {
    double hA, mA;
    double heroPool, monsterPool;
    bool writeLog;
    FightReport report;

    // The newest exchange past the recorded ones: the record ends with it.
    std::array<FightStrike, 2> lastPair{};
    bool pastRecord = false;

    void exchange() {
        if (writeLog && report.exchanges < Combat::LoggedExchanges) {
            tv::engine::logf("怪物最初伤害:{},英雄的攻击:{}", num(monsterPool), num(hA));
            tv::engine::logf("英雄最初伤害:{},怪物的攻击:{}", num(heroPool), num(mA));
        }
        report.damageToMonster += std::min(hA, monsterPool);
        monsterPool -= hA;
        const FightStrike heroStrike{FightSide::Hero, hA, heroPool, monsterPool};
        report.damageToHero += std::min(mA, heroPool);
        heroPool -= mA;
        const FightStrike monsterStrike{FightSide::Monster, mA, heroPool, monsterPool};
        if (report.exchanges < Combat::RecordedExchanges) {
            report.record.strikes.push_back(heroStrike);
            report.record.strikes.push_back(monsterStrike);
        } else {
            lastPair = {heroStrike, monsterStrike};
            pastRecord = true;
        }
        ++report.exchanges;
    }

    // The last exchange of a fight the closed form settled. The hero's strike
    // leaves the hero's pool as n - 1 of the monster's strikes left it (the
    // run's pool before its emptying strike when that was the n-th).
    void recordClosedFormEnd(double heroStart, const Run& h, int64_t n) {
        const double heroBefore = h.emptied && h.steps == n ? h.before : after(heroStart, mA, n - 1);
        lastPair = {FightStrike{FightSide::Hero, hA, heroBefore, monsterPool},
                    FightStrike{FightSide::Monster, mA, heroPool, monsterPool}};
        pastRecord = true;
    }

    bool ended() const { return monsterPool <= 0 || heroPool <= 0; }

    // Pool after n strikes of a side that is not emptied within them.
    static double after(double pool, double attack, int64_t n) {
        if (attack > 0) return strike(pool, attack, n).value;
        return pool - static_cast<double>(n) * attack;  // never lower: only its sign matters
    }

    // Runs the rest of the fight without the loop. False when neither pool can
    // ever be emptied.
    bool closedForm() {
        report.closedForm = true;
        Run m = hA > 0 ? strike(monsterPool, hA, kNever) : Run{};
        Run h = mA > 0 ? strike(heroPool, mA, kNever) : Run{};
        if (!m.emptied && !h.emptied) return false;
        int64_t n = std::min(m.emptied ? m.steps : kNever, h.emptied ? h.steps : kNever);
        auto settleSide = [n](const Run& run, double& pool, double attack, double& damage) {
            if (run.emptied && run.steps == n) {
                damage += static_cast<double>(n - 1) * attack + std::min(attack, run.before);
                pool = run.value;
            } else {
                damage += static_cast<double>(n) * attack;
                pool = after(pool, attack, n);
            }
        };
        const double heroStart = heroPool;
        settleSide(m, monsterPool, hA, report.damageToMonster);
        settleSide(h, heroPool, mA, report.damageToHero);
        report.exchanges += n;
        recordClosedFormEnd(heroStart, h, n);
        return true;
    }

    void run(Combat::Method method) {
        exchange();
        if (!ended()) {
            if (!(hA > 0) && !(mA > 0)) {
                finish(FightOutcome::Stalemate);
                return;
            }
            double estimate =
                std::min(hA > 0 ? monsterPool / hA : INFINITY, mA > 0 ? heroPool / mA : INFINITY);
            bool jump = method == Combat::Method::ClosedForm ||
                        (method == Combat::Method::Auto && !(estimate <= Combat::LoopLimit));
            if (jump) {
                if (!closedForm()) {
                    finish(FightOutcome::Stalemate);
                    return;
                }
            } else {
                while (!ended()) {
                    if (method == Combat::Method::Auto && report.exchanges >= Combat::LoopLimit) {
                        if (!closedForm()) {
                            finish(FightOutcome::Stalemate);
                            return;
                        }
                        break;
                    }
                    exchange();
                }
            }
        }
        if (monsterPool < 0) {
            finish(FightOutcome::HeroWon);
        } else if (heroPool <= 0) {
            finish(FightOutcome::MonsterWon);
        } else {
            finish(FightOutcome::Undecided);
        }
    }

    void finish(FightOutcome outcome) {
        report.outcome = outcome;
        report.heroPool = heroPool;
        report.monsterPool = monsterPool;
        if (pastRecord) {
            report.record.strikes.push_back(lastPair[0]);
            report.record.strikes.push_back(lastPair[1]);
            const auto kept = static_cast<int64_t>(report.record.strikes.size() / 2);
            report.record.omittedExchanges = report.exchanges - kept;
        }
        if (!writeLog) return;
        if (report.closedForm) {
            tv::engine::logf("回合数过多，按公式结算：共{}回合，怪物剩余:{}，英雄剩余:{}", report.exchanges,
                             num(monsterPool), num(heroPool));
        } else if (report.exchanges > Combat::LoggedExchanges) {
            tv::engine::logf("共{}回合，只记录了前{}回合，怪物剩余:{}，英雄剩余:{}", report.exchanges,
                             Combat::LoggedExchanges, num(monsterPool), num(heroPool));
        }
        if (outcome == FightOutcome::Stalemate) {
            tv::engine::logf("双方的攻击都无法降低对方的数值，战斗在第{}回合后结束，判英雄失败",
                             report.exchanges);
        }
    }
};

}  // namespace

FightReport Combat::Settle(double heroAtk, double heroPool, double monsterAtk, double monsterPool,
                           Method method, bool writeLog) {
    Fight fight{heroAtk, monsterAtk, heroPool, monsterPool, writeLog, {}};
    fight.report.record = FightRecord{heroAtk, monsterAtk, heroPool, monsterPool, {}, 0};
    fight.run(method);
    return fight.report;
}

namespace {

// The fight between two sets of values, with the loser's HP_add set as the rule
// says; the board's fight and the foresight both go through here.
FightReport fightOn(::Attribute& h, ::Attribute& m, bool writeLog) {
    double hA = h.Get(AttributeType::ATK_add), hD = h.Get(AttributeType::DEF_add),
           hH = h.Get(AttributeType::HP_add);
    double mA = m.Get(AttributeType::ATK_add), mD = m.Get(AttributeType::DEF_add),
           mH = m.Get(AttributeType::HP_add);
    if (writeLog)
        tv::engine::logf("战斗前英雄atk:{},def:{},HP:{}==怪物atk:{},def:{},HP:{}", num(hA), num(hD), num(hH),
                         num(mA), num(mD), num(mH));

    FightReport report = Combat::Settle(hA, hD + hH, mA, mD + mH, Combat::Method::Auto, writeLog);
    switch (report.outcome) {
        case FightOutcome::HeroWon:
            m.Update(AttributeType::HP_add, 0);
            if (!writeLog) break;
            tv::engine::logf("英雄调节前伤害:{}", num(report.damageToHero));
            tv::engine::logf("怪物调节前伤害:{}", num(report.damageToMonster));
            tv::engine::logf("英雄调节后伤害:{}", num(report.damageToHero));
            tv::engine::logLine("英雄获胜");
            break;
        case FightOutcome::MonsterWon:
        case FightOutcome::Stalemate:
            h.Update(AttributeType::HP_add, 0);
            if (writeLog) tv::engine::logLine("怪物获胜");
            break;
        case FightOutcome::Undecided:
            break;
    }
    return report;
}

}  // namespace

FightReport Combat::ShangHai(Hero& hero, Monster& monster) {
    ::Attribute& h = hero.Attribute;
    ::Attribute& m = monster.Attribute;
    FightReport report = fightOn(h, m, true);
    tv::engine::logf("战斗后英雄atk:{},def:{},HPMAX:{},HP:{}==怪物atk:{},def{},HPMAX{},HP{}",
                     num(h.Get(AttributeType::ATK_add)), num(h.Get(AttributeType::DEF_add)),
                     num(h.Get(AttributeType::HP_add)), num(h.Get(AttributeType::HP_add)),
                     num(m.Get(AttributeType::ATK_add)), num(m.Get(AttributeType::DEF_add)),
                     num(m.Get(AttributeType::HP_add)), num(m.Get(AttributeType::HP_add)));
    return report;
}

bool Combat::Foresee(const Hero& hero, const Monster& monster) {
    ::Attribute h = hero.Attribute;
    ::Attribute m = monster.Attribute;
    fightOn(h, m, false);
    return h.Get(AttributeType::HP_add) > 0;
}

std::optional<int64_t> Combat::StrikesShort(const FightReport& report) {
    const double attack = report.record.heroAtk;
    if (report.monsterPool < 0 || !(attack > 0)) return std::nullopt;
    Run run = strike(report.monsterPool, attack, kNever);
    if (!run.emptied) return std::nullopt;
    // A pool of exactly 0 is not beaten: one more strike is still needed.
    if (run.value == 0) return run.steps + 1;
    return run.steps;
}
