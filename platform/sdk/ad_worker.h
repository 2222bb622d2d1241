#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tv::sdk {

// The stand-in's own thread, on which callbacks run when a load asked for
// them off the main thread, and the slot lookup always answers. One thread,
// first in first out, so the callbacks of one ad keep their order.
class AdWorker {
public:
    static AdWorker& inst();
    ~AdWorker();

    void post(std::string context, std::function<void()> fn);
    // Blocks until the queue is empty and nothing runs.
    void waitIdle();
    std::thread::id threadId();

private:
    AdWorker() = default;
    void start();
    void run();

    struct Job {
        std::string context;
        std::function<void()> fn;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool running_ = false;  // a job is executing
    bool stop_ = false;
    std::thread thread_;
};

// Runs fn on the main thread at the next frame (onMainThread) or on the worker.
void deliver(bool onMainThread, std::string context, std::function<void()> fn);

}  // namespace tv::sdk
