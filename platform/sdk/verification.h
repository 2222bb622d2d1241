#pragma once
#include <optional>
#include <string>

namespace tv::sdk {

// Stand-in for the distribution platform's player verification. A real SDK
// asks its own servers and calls back later on its own schedule; this one
// decides at once from its settings and delivers the answer on the main
// thread at the start of the next frame, the way the game would receive it.
// It succeeds unless a failure code is set.

struct VerifiedUser {
    std::string userId;
    std::string platformId;
};

class VerificationListener {
public:
    virtual ~VerificationListener() = default;
    virtual void onVerifySuccess(const VerifiedUser& user) = 0;
    virtual void onVerifyFailure(int code, const std::string& message) = 0;
};

struct VerificationSettings {
    std::string platformId = "tolvane.desktop";
    std::optional<int> failCode;  // answer every verification with this code
};

VerificationSettings& verificationSettings();

// The message the stand-in gives with a failure code, as a platform would.
std::string verificationMessage(int code);

// Starts a verification for the given platform id. The listener must outlive
// the answer (the start-up scene's behaviour does: the answer comes before the
// scene can change). An empty platform id is answered as failure 1001.
void initVerification(const std::string& platformId, VerificationListener& listener);

}  // namespace tv::sdk
