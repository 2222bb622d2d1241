#include "platform/sdk/ad_worker.h"

#include <exception>

#include "platform/engine/app_loop.h"
#include "platform/engine/log.h"

namespace tv::sdk {

AdWorker& AdWorker::inst() {
    static AdWorker worker;
    return worker;
}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AdWorker::start() {
    // Called with mutex_ held.
#ifndef __EMSCRIPTEN__
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
#endif
}

void AdWorker::post(std::string context, std::function<void()> fn) {
#ifdef __EMSCRIPTEN__
    // A page without cross-origin isolation has no threads: the callbacks
    // that would run on the stand-in's thread run at the start of the next
    // frame instead, still first in first out, still guarded.
    engine::AppLoop::current().post(std::move(context), std::move(fn));
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        start();
        jobs_.push_back({std::move(context), std::move(fn)});
    }
    wake_.notify_one();
}

void AdWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

std::thread::id AdWorker::threadId() {
    std::lock_guard lock(mutex_);
    start();
    return thread_.get_id();
}

void AdWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping with nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        // A listener that throws must not end the thread: the next callback
        // still has to arrive, as on the main thread's event boundary.
        try {
            job.fn();
        } catch (const std::exception& e) {
            engine::logf("ad worker: {} threw: {}", job.context, e.what());
        } catch (...) {
            engine::logf("ad worker: {} threw", job.context);
        }
        lock.lock();
        running_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void deliver(bool onMainThread, std::string context, std::function<void()> fn) {
    if (onMainThread) {
        engine::AppLoop::current().post(std::move(context), std::move(fn));
    } else {
        AdWorker::inst().post(std::move(context), std::move(fn));
    }
}

}  // namespace tv::sdk
