#pragma once
#include <string>
#include <string_view>

#include "platform/engine/prefs_store.h"

// Whether the player's progress is reaching the disk. The store refuses a
// write when the disk is full, the folder became read-only or the disk fails;
// the failed transaction is rolled back, so the last good save stays whole,
// but everything played since is only in memory. The player must know that:
// the first refusal puts up a warning that names the cause in plain words and
// says progress is not being saved, and it stays on screen while the refusals
// go on (the tick tries again every 20 seconds, and the quit once more). The
// first save of the player that lands again takes it down and says so.
//
// Any refused write counts (the ad point, a setting, a backup), as it tells
// the same story about the disk; only a landed save of the player's keys
// counts as saving again. Where the store's commits are copied to lasting
// storage afterwards (a web page's), a copy that failed counts as a refused
// write, and only a copy that landed as saving again.
class SaveHealth {
public:
    // Hears the store's refused writes from now on.
    static void Watch();
    static void WriteFailed(const tv::engine::StoreError& error);
    // The player's keys were written.
    static void PlayerSaved();
    // Where commits reach lasting storage later (tv::engine::commitsLandLater),
    // one did: it carries the player's last save, so saving works again.
    static void Landed();

    static bool Failing() { return failing_; }
    // The warning on screen while saves fail: "存档失败：<cause>\n…".
    static std::string Warning(tv::engine::StoreError::Cause cause);
    static std::string_view CauseText(tv::engine::StoreError::Cause cause);

    // Saving works, nobody listens: for tests.
    static void Reset();

    static constexpr std::string_view RecoveredNotice = "存档恢复正常，进度已保存";

private:
    static inline bool failing_ = false;
    static inline tv::engine::StoreError::Cause cause_ = tv::engine::StoreError::Cause::Other;
};
