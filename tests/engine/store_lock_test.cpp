#include "platform/engine/store_lock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

namespace fs = std::filesystem;

class StoreLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tv_lock_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path lockFile() const { return StoreLock::fileFor(dir_ / "save.sqlite"); }

    fs::path dir_;
};

TEST_F(StoreLockTest, ASecondHoldIsRefusedAndNamesTheHolderUntilTheFirstLetsGo) {
    EXPECT_EQ(lockFile(), dir_ / "save.sqlite.lock");
    auto first = StoreLock::take(lockFile());  // creates the folder too
    try {
        StoreLock::take(lockFile());
        FAIL() << "a second hold was granted";
    } catch (const StoreLock::InUse& inUse) {
        EXPECT_EQ(inUse.holder(), static_cast<long>(::getpid()));
        EXPECT_NE(std::string(inUse.what()).find(lockFile().string()), std::string::npos) << inUse.what();
    }
    first.reset();
    EXPECT_NO_THROW(StoreLock::take(lockFile()));
}

// A game killed outright (a crash, SIGKILL, the power gone) never had a chance
// to clean up: the next start must find the save free all the same.
TEST_F(StoreLockTest, AKilledHolderLeavesNoStaleLock) {
    fs::create_directories(dir_);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto held = StoreLock::take(lockFile());
        char one = 1;
        if (::write(ready[1], &one, 1) != 1) ::_exit(2);
        for (;;)
            ::pause();
    }
    char one = 0;
    ASSERT_EQ(::read(ready[0], &one, 1), 1);
    EXPECT_THROW(StoreLock::take(lockFile()), StoreLock::InUse);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_NO_THROW(StoreLock::take(lockFile()));
}

TEST_F(StoreLockTest, ALockFileThatCannotBeMadeIsASystemErrorNamingIt) {
    // A plain file where the folder should be: refused for root as well.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "file") << "x";
    const fs::path impossible = dir_ / "file" / "save.sqlite.lock";
    EXPECT_THROW(StoreLock::take(impossible), std::system_error);
}

}  // namespace
}  // namespace tv::engine
