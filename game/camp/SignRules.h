#pragma once
#include <cstdint>
#include <string>

class Player;

// What a tap on a sign-in day comes to: either the day is now signed (its
// stamp shows and its firewood is paid) or the notice that refuses it.
struct SignInResult {
    bool signedIn = false;
    std::string notice;   // empty when signed
    int64_t granted = 0;  // firewood paid by this sign-in
};

// The daily sign-in of a player: fifteen days taken in order, one per
// calendar day, each paying its firewood once. Two sign-ins need two
// different date texts; the date is compared as text in the short date form
// ("2026/12/23"), so a change of that form counts as a new day. The cycle is
// played once: after day 15 nothing starts it again. Nothing is saved here;
// the periodic save stores the change.
class SignRules {
public:
    // Signs `day` in on the date `today`, or refuses it with a notice and
    // changes nothing. The refusals, in the order they are checked: the day
    // is signed already, the day is past the cycle, today has a sign-in
    // already, the day is not the next one (the notice names the next one, or
    // says it does not exist when the table lacks it).
    static SignInResult SignIn(Player& player, int32_t day, const std::string& today);
    // On the current player and the engine's date.
    static SignInResult SignIn(int32_t day);

    // Whether the player holds a signed entry for `day`.
    static bool IsSigned(const Player& player, int32_t day);
    // The day the sign-in marks as today's: the day signed on `today`, else
    // the next day to sign when there is one (in the cycle and in the table),
    // else 0 (the cycle is done). It only reads; the popup draws it.
    static int32_t TodaysDay(const Player& player, const std::string& today);
    // "签到第" + the day's numeral + "天".
    static std::string DayTitle(int32_t day);
};
