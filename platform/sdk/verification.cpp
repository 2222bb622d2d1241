/*
 * Answers a player verification from local settings: the outcome is fixed while initVerification
 * runs, then posted to the engine's loop, so the listener hears it later and not from inside the
 * call.
 */
#include "platform/sdk/verification.h"

#include <fmt/format.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/log.h"

namespace tv::sdk {

VerificationSettings& verificationSettings() {
    static VerificationSettings settings;
    return settings;
}

std::string verificationMessage(int code) {
    switch (code) {
        case 1001:
            return "平台编号无效";
        case 2003:
            return "玩家取消了验证";
        case 2005:
            return "玩家未通过实名认证";
        default:
            return fmt::format("未能通过平台验证（错误码 {}）", code);
    }
}

void initVerification(const std::string& platformId, VerificationListener& listener) {
    const auto& settings = verificationSettings();
    // A configured failCode wins over the empty-id check: with failCode 2003 and an empty platform
    // id the answer is 2003, not 1001.
    std::optional<int> code = settings.failCode;
    if (!code && platformId.empty()) code = 1001;
    engine::logf("verification requested for platform {}", platformId);
    VerificationListener* target = &listener;
    if (code) {
        int failed = *code;
        // The code is captured by value because this runs after the function has returned; only
        // the listener is held by pointer.
        engine::AppLoop::current().post("verification failure callback", [target, failed] {
            target->onVerifyFailure(failed, verificationMessage(failed));
        });
    } else {
        VerifiedUser user{"local-player", platformId};
        engine::AppLoop::current().post("verification success callback",
                                        [target, user] { target->onVerifySuccess(user); });
    }
}

}  // namespace tv::sdk
