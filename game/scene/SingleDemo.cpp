/*
 * Registers itself for the verification result in start() and then waits for one of the two
 * callbacks. update() polls the back key independently, so the player can quit while the result is
 * pending.
 */
#include "game/scene/SingleDemo.h"

#include <fmt/format.h>

#include "platform/engine/app_loop.h"
#include "platform/engine/log.h"

void SingleDemo::start() {
    tv::sdk::initVerification(tv::sdk::verificationSettings().platformId, *this);
}

void SingleDemo::update() {
    if (tv::engine::AppLoop::current().getKeyDown(tv::engine::kBackKey))
        tv::engine::AppLoop::current().quit();
}

void SingleDemo::onVerifySuccess(const tv::sdk::VerifiedUser& user) {
    tv::engine::logf("verified user {}", user.userId);
    tv::engine::AppLoop::current().loadScene(GameScene);
}

void SingleDemo::onVerifyFailure(int code, const std::string& message) {
    tv::engine::logf("verification failed: {} {}", code, message);
    // Code 2003 is logged and quits without an error display; 2001, for example, falls through to
    // showError and the application keeps running.
    if (code == 2003 || code == 2005) {
        tv::engine::AppLoop::current().quit();
        return;
    }
    // The scene stays; the player sees why the game did not start.
    tv::engine::AppLoop::current().showError(message, fmt::format("verification failure code {}", code));
}
