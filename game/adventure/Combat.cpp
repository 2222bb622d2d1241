#include "game/adventure/Combat.h"

#include <algorithm>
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

    void exchange() {
        if (writeLog && report.exchanges < Combat::LoggedExchanges) {
            tv::engine::logf("怪物最初伤害:{},英雄的攻击:{}", num(monsterPool), num(hA));
            tv::engine::logf("英雄最初伤害:{},怪物的攻击:{}", num(heroPool), num(mA));
        }
        report.damageToMonster += std::min(hA, monsterPool);
        monsterPool -= hA;
        report.damageToHero += std::min(mA, heroPool);
        heroPool -= mA;
        ++report.exchanges;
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
        settleSide(m, monsterPool, hA, report.damageToMonster);
        settleSide(h, heroPool, mA, report.damageToHero);
        report.exchanges += n;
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
    fight.run(method);
    return fight.report;
}

FightReport Combat::ShangHai(Hero& hero, Monster& monster) {
    ::Attribute& h = hero.Attribute;
    ::Attribute& m = monster.Attribute;
    double hA = h.Get(AttributeType::ATK_add), hD = h.Get(AttributeType::DEF_add),
           hH = h.Get(AttributeType::HP_add);
    double mA = m.Get(AttributeType::ATK_add), mD = m.Get(AttributeType::DEF_add),
           mH = m.Get(AttributeType::HP_add);
    tv::engine::logf("战斗前英雄atk:{},def:{},HP:{}==怪物atk:{},def:{},HP:{}", num(hA), num(hD), num(hH),
                     num(mA), num(mD), num(mH));

    FightReport report = Settle(hA, hD + hH, mA, mD + mH, Method::Auto, true);
    switch (report.outcome) {
        case FightOutcome::HeroWon:
            m.Update(AttributeType::HP_add, 0);
            tv::engine::logf("英雄调节前伤害:{}", num(report.damageToHero));
            tv::engine::logf("怪物调节前伤害:{}", num(report.damageToMonster));
            tv::engine::logf("英雄调节后伤害:{}", num(report.damageToHero));
            tv::engine::logLine("英雄获胜");
            break;
        case FightOutcome::MonsterWon:
        case FightOutcome::Stalemate:
            h.Update(AttributeType::HP_add, 0);
            tv::engine::logLine("怪物获胜");
            break;
        case FightOutcome::Undecided:
            break;
    }
    tv::engine::logf("战斗后英雄atk:{},def:{},HPMAX:{},HP:{}==怪物atk:{},def{},HPMAX{},HP{}",
                     num(h.Get(AttributeType::ATK_add)), num(h.Get(AttributeType::DEF_add)),
                     num(h.Get(AttributeType::HP_add)), num(h.Get(AttributeType::HP_add)),
                     num(m.Get(AttributeType::ATK_add)), num(m.Get(AttributeType::DEF_add)),
                     num(m.Get(AttributeType::HP_add)), num(m.Get(AttributeType::HP_add)));
    return report;
}
