#include "platform/engine/background_work.h"

#include <system_error>
#include <utility>

#if defined(__GLIBC__)
#include <sched.h>
#endif

// SDL forks while the start-up's workers run (dbus starting its session bus
// from SDL_Init, the renderer's probe). glibc's allocator is safe across a
// fork; AddressSanitizer's (clang 14) is not: a child forked while a worker
// allocates waits forever for the allocator's lock. Sanitized builds
// therefore begin no work on a thread: it is done in place (ThreadSanitizer's
// build runs the threaded path's tests).
#if defined(__SANITIZE_ADDRESS__)
#define TV_NO_BACKGROUND_THREADS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_NO_BACKGROUND_THREADS 1
#endif
#endif

namespace tv::engine {

BackgroundWork::BackgroundWork(std::function<void()> work) : work_(std::move(work)) {
#if defined(TV_NO_BACKGROUND_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
    // No threads here (see above, or a page without them): the caller does the work.
#elif defined(__GLIBC__)
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return;
    const int here = sched_getcpu();
    if (sched_getaffinity(0, sizeof anywhere_, &anywhere_) == 0 && here >= 0 && CPU_ISSET(here, &anywhere_) &&
        CPU_COUNT(&anywhere_) > 1) {
        cpu_set_t elsewhere = anywhere_;
        CPU_CLR(here, &elsewhere);
        // Refused, the thread only starts where the system puts it.
        placed_ = pthread_attr_setaffinity_np(&attr, sizeof elsewhere, &elsewhere) == 0;
    }
    auto entry = [](void* self) -> void* {
        static_cast<BackgroundWork*>(self)->run();
        return nullptr;
    };
    started_ = pthread_create(&thread_, &attr, entry, this) == 0;
    pthread_attr_destroy(&attr);
#else
    try {
        thread_ = std::thread([this] { run(); });
        started_ = true;
    } catch (const std::system_error&) {
        // No thread to be had: the caller does the work.
    }
#endif
}

BackgroundWork::~BackgroundWork() {
    abandon();
}

void BackgroundWork::run() noexcept {
#if defined(__GLIBC__)
    if (placed_) pthread_setaffinity_np(pthread_self(), sizeof anywhere_, &anywhere_);
#endif
    if (!claimed_.exchange(true)) doWork();
}

void BackgroundWork::doWork() noexcept {
    try {
        work_();
    } catch (...) {
        error_ = std::current_exception();
    }
}

void BackgroundWork::join() {
#if defined(__GLIBC__)
    pthread_join(thread_, nullptr);
#else
    thread_.join();
#endif
    started_ = false;
}

void BackgroundWork::finish() {
    if (!started_) return;
    // Not begun yet: done here at once, and the worker finds nothing to do.
    if (!claimed_.exchange(true)) doWork();
    join();
    if (auto error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
}

void BackgroundWork::abandon() {
    if (!started_) return;
    claimed_ = true;
    join();
    error_ = nullptr;
}

}  // namespace tv::engine
