#pragma once
#include <cstdint>
#include <optional>
#include <vector>

class Hero;
class Monster;

// How a fight ended. Undecided is the rare end where the monster's pool is
// exactly 0 while the hero still stands: nothing is changed and, since the hero
// keeps its hit points, callers count it as won. Stalemate is a fight neither
// side could ever end; it counts as lost.
enum class FightOutcome { HeroWon, MonsterWon, Undecided, Stalemate };

enum class FightSide { Hero, Monster };

// One strike of a fight as the rule made it: who struck, the attack taken off
// the other side's pool (the full attack, even past 0), and both pools after it.
struct FightStrike {
    FightSide striker = FightSide::Hero;
    double damage = 0;
    double heroPool = 0;
    double monsterPool = 0;
};

// The fight's own account of its exchanges, so a screen can play it back
// without deciding anything. The first RecordedExchanges exchanges are kept
// strike by strike (hero first, then the monster); a longer fight leaves out
// `omittedExchanges` after them and keeps its last exchange, so the last
// strike always holds the pools the fight ended on.
struct FightRecord {
    double heroAtk = 0;
    double monsterAtk = 0;
    double heroPool = 0;     // before the first exchange
    double monsterPool = 0;  // before the first exchange
    std::vector<FightStrike> strikes;
    int64_t omittedExchanges = 0;
};

struct FightReport {
    FightOutcome outcome = FightOutcome::Undecided;
    int64_t exchanges = 0;
    double heroPool = 0;     // after the last exchange
    double monsterPool = 0;  // after the last exchange
    // Damage summed over the exchanges, for the log only.
    double damageToHero = 0;
    double damageToMonster = 0;
    bool closedForm = false;  // settled by ClosedForm rather than blow by blow
    FightRecord record;
};

// The fight rule: the hero and the monster exchange blows until one pool
// (defence plus hit points) is empty, at least once however small the pools are.
// Each exchange the hero strikes first and the monster strikes back even from an
// emptied pool. Nothing is random.
//
// Two guards keep a fight from hanging the game. When neither attack is above 0
// after the first exchange, the fight can never end and stops at once as a
// Stalemate. When a fight would take more than LoopLimit exchanges, the rest is
// computed by jumping along runs of identical floating-point steps, which gives
// the very pools the blow-by-blow loop would reach, in microseconds even for
// 10^15 hit points against an attack of 1. The limit is low enough that the
// longest fight the loop runs costs tens of microseconds, well inside a frame.
class Combat {
public:
    static constexpr int64_t LoopLimit = 10'000;
    static constexpr int64_t LoggedExchanges = 100;
    static constexpr int64_t RecordedExchanges = 100;

    enum class Method {
        Auto,        // the loop up to LoopLimit exchanges, the closed form beyond
        Loop,        // blow by blow however long it takes (tests compare the two)
        ClosedForm,  // the closed form after the first exchange
    };

    // The pure rule over attacks and pools; writes the exchange lines to the log
    // when asked.
    static FightReport Settle(double heroAtk, double heroPool, double monsterAtk, double monsterPool,
                              Method method = Method::Auto, bool writeLog = false);

    // Settles a fight between the hero in play and a monster, writes the
    // diagnostic lines and sets the loser's HP_add to 0: the monster's when the
    // hero won, the hero's when the monster won or the fight was a stalemate.
    static FightReport ShangHai(Hero& hero, Monster& monster);

    // Whether the hero would win this fight, read as the board reads a fight
    // (the hero's HP_add above 0 afterwards): the same rule run on copies of
    // both sides' values, quietly. The fight has no chance in it, so the
    // answer is the fight's result. Nothing of either side changes.
    static bool Foresee(const Hero& hero, const Monster& monster);

    // After a lost fight: how many more of the hero's strikes the monster's
    // pool would have taken before it emptied, counted by the same repeated
    // subtraction. None when the hero's strikes cannot lower it, or when the
    // monster's pool was emptied after all.
    static std::optional<int64_t> StrikesShort(const FightReport& report);
};
