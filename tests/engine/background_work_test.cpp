#include "platform/engine/background_work.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TEST(BackgroundWork, FinishWaitsForTheWorkOnItsOwnThreadAndRethrowsItsErrorOnce) {
    std::thread::id ranOn;
    tv::engine::BackgroundWork work([&] {
        std::this_thread::sleep_for(20ms);
        ranOn = std::this_thread::get_id();
        throw TableError("data/tolvane_city: RECORDS[3] (id 4): field \"name\"");
    });
    ASSERT_TRUE(work.started());
    // The error keeps its type and text, as if the work had run here.
    try {
        work.finish();
        FAIL() << "finish did not rethrow";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "data/tolvane_city: RECORDS[3] (id 4): field \"name\"");
    }
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(work.started());
    EXPECT_NO_THROW(work.finish());
}

TEST(BackgroundWork, AnOwnerThatEndsWaitsForItsWorkAndDropsItsError) {
    std::atomic<bool> done = false;
    {
        tv::engine::BackgroundWork work([&] {
            std::this_thread::sleep_for(20ms);
            done = true;
            throw std::runtime_error("nobody asked");
        });
    }
    EXPECT_TRUE(done);

    std::atomic<bool> abandoned = false;
    tv::engine::BackgroundWork work([&] {
        std::this_thread::sleep_for(10ms);
        abandoned = true;
        throw std::runtime_error("nobody asked");
    });
    EXPECT_NO_THROW(work.abandon());
    EXPECT_TRUE(abandoned);
    EXPECT_FALSE(work.started());
}

}  // namespace
