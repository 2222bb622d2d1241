/*
 * Gives the ad tests a world stepped by hand and listeners that write down what they hear. Each
 * recorder appends event names to a Heard, and tests compare a copy of that list with the expected
 * order. AdTest installs a virtual clock and resets the toolkit and ad state, then frame() moves
 * time on and runs posted work. Recorders hold their Heard by reference, so it has to outlive
 * them.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/engine/random.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/sdk/ads.h"

// What a listener heard, and on which thread, in order. Listeners may be
// called from the worker thread, so the record is locked.
struct Heard {
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Both lists grow under one lock, so the same index in each belongs to the same call.
    void add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> copy() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<std::thread::id> threadCopy() {
        std::lock_guard lock(mutex);
        return threads;
    }
};

struct RewardLoadRecorder : tv::sdk::RewardVideoAdListener {
    explicit RewardLoadRecorder(Heard& h) : heard(h) {}
    Heard& heard;
    std::shared_ptr<tv::sdk::RewardVideoAd> ad;  // written before heard.add
    int errorCode = 0;
    void onError(int code, const std::string&) override {
        errorCode = code;
        heard.add("error");
    }
    void onRewardVideoAdLoad(std::shared_ptr<tv::sdk::RewardVideoAd> a) override {
        // Stored first, so the lock taken in add() and copy() makes the ad visible to a thread
        // that has seen "load".
        ad = std::move(a);
        heard.add("load");
    }
    void onRewardVideoCached() override { heard.add("cached"); }
};

struct RewardPlayRecorder : tv::sdk::RewardAdInteractionListener {
    RewardPlayRecorder(Heard& h, std::string p = "") : heard(h), prefix(std::move(p)) {}
    Heard& heard;
    std::string prefix;
    void onAdShow() override { heard.add(prefix + "show"); }
    void onAdVideoBarClick() override { heard.add(prefix + "bar"); }
    void onAdClose() override { heard.add(prefix + "close"); }
    void onVideoComplete() override { heard.add(prefix + "complete"); }
    void onVideoSkip() override { heard.add(prefix + "skip"); }
    void onVideoError() override { heard.add(prefix + "error"); }
    void onRewardVerify(bool, int, const std::string&, int, float) override { heard.add(prefix + "verify"); }
    void onRewardArrived(bool, int, const std::string&) override { heard.add(prefix + "arrived"); }
};

// A loop, a virtual clock, a seeded random and an empty root: frames of 1/60 s
// run the loop's posted work and the toolkit's timers on the same clock.
class AdTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto clock = std::make_unique<tv::engine::VirtualClock>();
        // The raw pointer is taken before ownership moves to the engine, and it is valid only
        // until another clock is installed.
        clock_ = clock.get();
        tv::engine::setClock(std::move(clock));
        tv::engine::seedRandom(7);
        tv::gui::Root::reset();
        tv::sdk::resetAds();
        tv::sdk::adSettings() = tv::sdk::AdSettings{};
    }
    void TearDown() override {
        tv::sdk::resetAds();
        tv::gui::Root::reset();
        tv::sdk::adSettings() = tv::sdk::AdSettings{};
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
        tv::engine::seedRandom(std::nullopt);
    }
    void frame() {
        // The clock moves first, so work run by the loop already sees the new time; the timers
        // then advance by the same 16667 microseconds.
        clock_->advance(16667);
        loop_.frame();
        tv::gui::Root::inst().advance(16667);
    }
    void runSeconds(double seconds) {
        // Rounds to the nearest frame: 0.1 s is 6 frames, 4.9 s is 294.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) frame();
    }
    // Initialises the network and lets its callback run.
    void initialise() {
        tv::sdk::initAds(nullptr);
        frame();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(tv::sdk::adsInitialised());
    }
    tv::sdk::AdSlot rewardSlot() const {
        tv::sdk::AdSlot slot;
        slot.codeId = tv::sdk::adSettings().expressRewardCode;
        slot.userId = tv::sdk::adSettings().userId;
        slot.mediaExtra = tv::sdk::adSettings().mediaExtra;
        return slot;
    }

    tv::engine::AppLoop loop_;
    tv::engine::VirtualClock* clock_ = nullptr;
};
