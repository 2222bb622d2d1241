#pragma once
#include <sys/resource.h>

#include <csignal>

// A full disk on demand: while it lives, this process may not write a file
// at any offset at or past `bytes` (0: not at all), as a file system with no
// room left refuses it, for root too. SIGXFSZ is ignored meanwhile, so a
// refused write fails with EFBIG instead of ending the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    // Room again, before the end of the scope.
    void lift() {
        if (lifted_) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
        lifted_ = true;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool lifted_ = false;
};
