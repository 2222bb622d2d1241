/*
 * Checks that a read with a byte limit gives either the whole of a regular file or a status saying
 * why not. Each test builds its files in a folder made afresh by the fixture and removed after it,
 * or points at system paths such as /proc and /dev. The limit is tested against ordinary files
 * first, then against one whose reported size is no guide. The rest covers paths that must be
 * refused without waiting and a file that cannot be opened.
 */
#include "platform/engine/bounded_read.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

namespace fs = std::filesystem;
using Status = BoundedRead::Status;

class BoundedReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders;
        // remove_all then clears what an aborted run with the same id left.
        dir = fs::path(::testing::TempDir()) / ("tolvane_bounded_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned. Opening truncates, which lets a test reuse one name.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }

    fs::path dir;
};

TEST_F(BoundedReadTest, AFileUpToTheLimitIsReadWholeAndOneBytePastItIsRefused) {
    const struct {
        std::string bytes;
        Status status;
    } cases[] = {
        {"", Status::Read},
        {std::string(10, 'x'), Status::Read},
        {std::string(11, 'x'), Status::TooLarge},
        {std::string(100000, 'x'), Status::TooLarge},
    };
    for (const auto& [bytes, status] : cases) {
        const BoundedRead read = readRegularFile(file("f", bytes), 10);
        EXPECT_EQ(read.status, status) << bytes.size();
        // A refused read hands over no bytes at all, not the first 10.
        EXPECT_EQ(read.bytes, status == Status::Read ? bytes : "") << bytes.size();
    }
    // A file of many reads' worth, within the limit, is read whole.
    const std::string large(3 << 20, 'y');
    EXPECT_EQ(readRegularFile(file("large", large), large.size()).bytes, large);
}

// A /proc file calls itself regular and empty yet holds more, as a file
// growing while it is read would: the read itself stops past the limit.
TEST_F(BoundedReadTest, TheReadStopsAtTheLimitWhateverTheSizeSaid) {
    const fs::path proc = "/proc/self/maps";
    struct stat st {};
    ASSERT_EQ(::stat(proc.c_str(), &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    // With a size of 0 a check of the size alone would pass the limit of 16, so TooLarge below can
    // only come from counting what was read.
    ASSERT_EQ(st.st_size, 0);
    EXPECT_EQ(readRegularFile(proc, 16).status, Status::TooLarge);
    const BoundedRead whole = readRegularFile(proc, 1 << 20);
    ASSERT_EQ(whole.status, Status::Read);
    EXPECT_GT(whole.bytes.size(), 16u);
}

TEST_F(BoundedReadTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "gone", dir / "dangling");
    // Serves as the parent in "plain/below": a lookup beneath a plain file fails with ENOTDIR, not
    // ENOENT, and must count as Missing too.
    file("plain", "{}");
    const struct {
        fs::path path;
        Status status;
    } cases[] = {
        {dir / "fifo", Status::NotRegular},  // no writer: an open that waited would never return
        {dir / "zero", Status::NotRegular},  // endless, behind a name that looks like a file
        {"/dev/null", Status::NotRegular},
        {dir, Status::NotRegular},
        {dir / "missing", Status::Missing},
        {dir / "dangling", Status::Missing},
        {dir / "plain" / "below", Status::Missing},
    };
    for (const auto& [path, status] : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(readRegularFile(path, 1 << 20).status, status) << path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
    }
}

TEST_F(BoundedReadTest, AFileTheSystemWillNotOpenSaysWhy) {
    const fs::path locked = file("locked", "{}");
    // The file exists and is regular, so only opening it can fail. TearDown can still delete it,
    // as that takes write permission on the folder, not on the file.
    fs::permissions(locked, fs::perms::none);
    if (::access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "root reads any file";
    const BoundedRead read = readRegularFile(locked, 1 << 20);
    EXPECT_EQ(read.status, Status::Failed);
    EXPECT_EQ(read.error, EACCES);
}

}  // namespace
}  // namespace tv::engine
