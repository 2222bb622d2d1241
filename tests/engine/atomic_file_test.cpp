#include "platform/engine/atomic_file.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tv::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A fresh folder per test, removed at its end.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("tolvane_atomic_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Every name in `folder`, hidden ones included, sorted.
    static std::vector<std::string> names(const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir;
};

// Makes every write past `bytes` fail with EFBIG, as a full disk fails it,
// for the life of the object; works for root too, which no permission does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(AtomicFileTest, WritesTheWholeFileCreatingFoldersAndReplacesAnOldOne) {
    const fs::path file = dir / "shots" / "day 1" / "camp.png";
    writeFileAtomically(file, std::string("first\0version", 13));
    EXPECT_EQ(contents(file), std::string("first\0version", 13));
    // A shorter second write leaves nothing of the first behind.
    writeFileAtomically(file, "v2");
    EXPECT_EQ(contents(file), "v2");
    EXPECT_THAT(names(file.parent_path()), ElementsAre("camp.png"));
    // A new file gets the permissions any new file gets, not a private 0600.
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// The whole message for each target that cannot be written, and the target
// left as it was: /dev/full in particular stays the device it is, even when
// the tests run as root and could rename over it.
TEST_F(AtomicFileTest, RefusesWhatItCannotWriteWithTheReason) {
    std::ofstream(dir / "afile") << "a file, not a folder";
    fs::create_directories(dir / "folder");
    const struct Case {
        fs::path target;
        std::string message;
    } cases[] = {
        {"/dev/full", "cannot write /dev/full: not a regular file"},
        {dir / "folder", "cannot write " + (dir / "folder").string() + ": not a regular file"},
        {dir / "afile" / "sub" / "x.png", "cannot write " + (dir / "afile/sub/x.png").string() +
                                              ": cannot create the folder " + (dir / "afile/sub").string() +
                                              ": Not a directory"},
        {dir / "folder" / "", "cannot write " + (dir / "folder/").string() + ": the path names no file"},
    };
    for (const auto& c : cases) {
        try {
            writeFileAtomically(c.target, "png bytes");
            ADD_FAILURE() << "wrote " << c.target;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    struct stat st {};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(contents(dir / "afile"), "a file, not a folder");
    EXPECT_THAT(names(dir), ElementsAre("afile", "folder"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(AtomicFileTest, AWriteThatRunsOutOfRoomKeepsTheOldFileAndLeavesNoTemporary) {
    const fs::path file = dir / "camp.png";
    writeFileAtomically(file, "the old picture");
    const std::string big(64 * 1024, 'x');
    {
        FileSizeLimit limit(4096);
        try {
            writeFileAtomically(file, big);
            ADD_FAILURE() << "a write past the size limit succeeded";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "cannot write " + file.string() + ": File too large");
        }
    }
    EXPECT_EQ(contents(file), "the old picture");
    EXPECT_THAT(names(dir), ElementsAre("camp.png"));
    // The same write succeeds once there is room.
    writeFileAtomically(file, big);
    EXPECT_EQ(contents(file), big);
}

}  // namespace
}  // namespace tv::engine
