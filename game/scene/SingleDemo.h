#pragma once
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/sdk/verification.h"

// The start-up scene's one behaviour: it hands the player to the platform's
// verification and loads the game scene when the player passes. Codes 2003 and
// 2005 end the application; any other failure leaves this scene on screen with
// the failure shown. The back key quits at any time.
class SingleDemo : public tv::engine::Behaviour, public tv::sdk::VerificationListener {
public:
    static constexpr const char* GameScene = "SampleScene";

    SingleDemo() : Behaviour("SingleDemo") {}

    void start() override;
    void update() override;

    void onVerifySuccess(const tv::sdk::VerifiedUser& user) override;
    void onVerifyFailure(int code, const std::string& message) override;
};
