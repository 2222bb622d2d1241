#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#if defined(__GLIBC__)
#include <pthread.h>
#endif

namespace tv::engine {

// Work begun on a thread of its own while the caller goes on with something
// else, and awaited where its result is first needed: finish() waits and
// rethrows whatever the work threw, so an error surfaces there as if the work
// had run in place. The work runs once: a worker that has not begun it by
// then (the system gave it no processor yet) leaves it to finish(), which
// does it on the calling thread rather than wait. Where no thread can be
// started (or the platform has none, as a page without threads, or the build
// is AddressSanitizer's, whose allocator a fork can leave locked), nothing is
// begun and started() says so: the caller then does the work itself.
// abandon() and the destructor wait for work under way and skip work not
// begun, dropping any error, so no worker outlives its owner.
//
// With glibc the worker starts on another processor than the caller's: Linux
// often queues a process's first new thread behind its creator, where the two
// share time slices for milliseconds and the worker slows the very thread it
// was meant to relieve. Once running, the worker may go anywhere again (onto
// the caller's processor while the caller waits for it, say).
class BackgroundWork {
public:
    BackgroundWork() = default;
    explicit BackgroundWork(std::function<void()> work);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    bool started() const { return started_; }
    // Waits for the work and rethrows its error; afterwards started() is false.
    // Without work begun it does nothing.
    void finish();
    // Waits for work under way, skips work not begun, drops any error.
    void abandon();

private:
    void run() noexcept;
    void doWork() noexcept;
    void join();

    std::function<void()> work_;
    std::atomic<bool> claimed_ = false;
    std::exception_ptr error_;
    bool started_ = false;
#if defined(__GLIBC__)
    pthread_t thread_{};
    cpu_set_t anywhere_{};
    bool placed_ = false;
#else
    std::thread thread_;
#endif
};

}  // namespace tv::engine
