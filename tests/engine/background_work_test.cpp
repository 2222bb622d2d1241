#include "platform/engine/background_work.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Many at once, so that some workers get no processor before finish() asks
// and the caller does their work: either way each work runs exactly once and
// its error comes out of finish() with its type and text.
TEST(BackgroundWork, EachWorkRunsOnceAndFinishRethrowsItsErrorWhereverItRan) {
    constexpr int kWorks = 48;
    std::vector<std::atomic<int>> runs(kWorks);
    std::vector<std::unique_ptr<tv::engine::BackgroundWork>> works;
    for (int i = 0; i < kWorks; ++i) {
        works.push_back(std::make_unique<tv::engine::BackgroundWork>([&runs, i] {
            ++runs[i];
            if (i % 2) throw TableError("data/tolvane_city: RECORDS[" + std::to_string(i) + "]");
        }));
    }
    if (!works[0]->started()) GTEST_SKIP() << "this build begins no work on a thread";
    for (int i = 0; i < kWorks; ++i) {
        ASSERT_TRUE(works[i]->started());
        if (i % 2) {
            try {
                works[i]->finish();
                ADD_FAILURE() << "work " << i << ": finish did not rethrow";
            } catch (const TableError& e) {
                EXPECT_EQ(std::string(e.what()), "data/tolvane_city: RECORDS[" + std::to_string(i) + "]");
            }
        } else {
            EXPECT_NO_THROW(works[i]->finish());
        }
        EXPECT_FALSE(works[i]->started());
        EXPECT_NO_THROW(works[i]->finish()) << "the error is handed out once";
    }
    works.clear();
    for (int i = 0; i < kWorks; ++i)
        EXPECT_EQ(runs[i].load(), 1) << "work " << i;
}

TEST(BackgroundWork, AnOwnerThatEndsWaitsForWorkUnderWayAndNothingRunsAfterIt) {
    if (!tv::engine::BackgroundWork([] {}).started()) GTEST_SKIP() << "this build begins no work on a thread";
    std::atomic<bool> begun = false;
    std::atomic<bool> done = false;
    {
        tv::engine::BackgroundWork work([&] {
            begun = true;
            std::this_thread::sleep_for(20ms);
            done = true;
            throw std::runtime_error("nobody asked");
        });
        while (!begun)
            std::this_thread::yield();
    }
    EXPECT_TRUE(done);

    // Abandoned at once: the work ran to its end or never, and not later.
    std::atomic<int> runs = 0;
    tv::engine::BackgroundWork work([&] {
        ++runs;
        throw std::runtime_error("nobody asked");
    });
    EXPECT_NO_THROW(work.abandon());
    EXPECT_FALSE(work.started());
    const int after = runs;
    std::this_thread::sleep_for(10ms);
    EXPECT_LE(after, 1);
    EXPECT_EQ(runs.load(), after);
    EXPECT_NO_THROW(work.finish());
}

}  // namespace
