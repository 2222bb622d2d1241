#include "game/core/SaveHealth.h"

#include <fmt/format.h>

#include "game/core/ScreenHooks.h"
#include "platform/engine/host_services.h"
#include "platform/engine/log.h"

using Cause = tv::engine::StoreError::Cause;

void SaveHealth::Watch() {
    tv::engine::setWriteFailed(&SaveHealth::WriteFailed);
    tv::engine::setCommitLanded(&SaveHealth::Landed);
}

std::string_view SaveHealth::CauseText(Cause cause) {
    switch (cause) {
        case Cause::DiskFull:
            return "磁盘空间已满";
        case Cause::ReadOnly:
            return "存档文件夹不能写入";
        case Cause::Io:
            return "磁盘读写出错";
        case Cause::Busy:
            return "存档正被其他程序占用";
        case Cause::Other:
            break;
    }
    return "存档无法写入";
}

std::string SaveHealth::Warning(Cause cause) {
    // Where the save can leave the device (a page hands the player a file),
    // the warning is the way to a copy that does not depend on the storage
    // that fails.
    if (tv::engine::host::canHandOverFiles())
        return fmt::format("存档失败：{}\n正在重试，点这里导出存档", CauseText(cause));
    return fmt::format("存档失败：{}\n进度暂未保存，正在重试", CauseText(cause));
}

void SaveHealth::WriteFailed(const tv::engine::StoreError& error) {
    tv::engine::logf("the store refused a write, progress is not saved: {}", error.what());
    // A warning already up changes only when the cause does.
    if (failing_ && cause_ == error.cause()) return;
    failing_ = true;
    cause_ = error.cause();
    ScreenHooks::SaveWarning(Warning(cause_));
}

void SaveHealth::PlayerSaved() {
    // Where commits land later, the landing says the save is safe again.
    if (tv::engine::commitsLandLater()) return;
    Landed();
}

void SaveHealth::Landed() {
    if (!failing_) return;
    failing_ = false;
    tv::engine::logLine("the save was written again");
    ScreenHooks::SaveWarning("");
    ScreenHooks::Notice(std::string(RecoveredNotice));
}

void SaveHealth::Reset() {
    failing_ = false;
    cause_ = Cause::Other;
    tv::engine::setWriteFailed(nullptr);
    tv::engine::setCommitLanded(nullptr);
}
