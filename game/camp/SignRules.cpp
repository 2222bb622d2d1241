/*
 * Decides whether a day can be signed and, if so, records it and pays its firewood. The state is
 * shared between signMemory, which holds the signed entries, and the player's signId and signTime,
 * which give the next day and the last date; SignIn moves them together, and TodaysDay relies on
 * that.
 */
#include "game/camp/SignRules.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/dates.h"
#include "platform/engine/number_text.h"

bool SignRules::IsSigned(const Player& player, int32_t day) {
    std::shared_ptr<::Sign> sign;
    return player.signMemory.TryGet(day, sign) && sign->status == 1;
}

int32_t SignRules::TodaysDay(const Player& player, const std::string& today) {
    // After day 5 is signed today signId is 6, so the answer is 5.
    const BaseInfo& base = player.baseInfo;
    // signId is the next day to sign, so the day signed today is the one before it.
    if (base.signTime == today) return base.signId - 1;
    const TolvaneSign* row = nullptr;
    if (base.signId > ConfigUtil::signCount || !TolvaneSignUtils::getSign(base.signId, row)) return 0;
    return base.signId;
}

std::string SignRules::DayTitle(int32_t day) {
    return "签到第" + CommonUtil::GetSign(day) + "天";
}

SignInResult SignRules::SignIn(Player& player, int32_t day, const std::string& today) {
    SignInResult result;
    std::shared_ptr<::Sign> held;
    // Any entry held for the day refuses it, whatever its status, whereas IsSigned also asks for
    // status 1.
    if (player.signMemory.TryGet(day, held)) {
        result.notice = "已经签过了";
        return result;
    }
    if (day > ConfigUtil::signCount) {
        result.notice = "签到ID超过循环最大值";
        return result;
    }
    BaseInfo& base = player.baseInfo;
    const int32_t next = base.signId;
    // Tested before the date: with day 5 signed today, a tap on day 7 names day 6 instead of
    // saying that today is done.
    if (day != next) {
        const TolvaneSign* nextRow = nullptr;
        result.notice = TolvaneSignUtils::getSign(next, nextRow)
                            ? "请签到<<第" + CommonUtil::GetSign(next) + "天>>"
                            : "签到ID不存在";
        return result;
    }
    if (base.signTime == today) {
        result.notice = "今天已经签到了，请明天继续";
        return result;
    }

    // Everything that can fail is read before anything changes, so a day
    // whose amount does not read leaves the player as it was.
    const TolvaneSign* row = nullptr;
    // Reached only for the next day within the cycle, so a lacking row is an error in the tables,
    // not a refusal.
    if (!TolvaneSignUtils::getSign(day, row))
        throw std::runtime_error("sign-in: day " + std::to_string(day) + " is not in tolvane_sign");
    const int64_t firewood =
        tv::engine::parseInt64(row->item, "tolvane_sign " + std::to_string(day) + " item");
    auto sign = std::make_shared<::Sign>(std::vector<std::string>{std::to_string(day), "1", today});

    player.signMemory.Add(std::move(sign));
    base.signId = next + 1;
    base.signTime = today;
    base.Gold += firewood;
    player.stats.CountSignIn(firewood);
    result.signedIn = true;
    result.granted = firewood;
    return result;
}

SignInResult SignRules::SignIn(int32_t day) {
    // Throws when no player is loaded, before anything is dereferenced.
    if (!GameNetwork::Player) throw std::logic_error("sign-in: there is no current player");
    return SignRules::SignIn(*GameNetwork::Player, day, tv::engine::todayShortDate());
}
