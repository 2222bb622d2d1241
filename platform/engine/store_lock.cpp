#include "platform/engine/store_lock.h"

#include <cerrno>
#include <charconv>
#include <system_error>

#include <fmt/format.h>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tv::engine {

StoreLock::InUse::InUse(const std::filesystem::path& lockFile, long holder)
    : std::runtime_error(holder > 0 ? fmt::format("{} is held by another running game (process {})",
                                                  lockFile.string(), holder)
                                    : fmt::format("{} is held by another running game", lockFile.string())),
      holder_(holder) {}

std::filesystem::path StoreLock::fileFor(const std::filesystem::path& store) {
    std::filesystem::path lock = store;
    lock += ".lock";
    return lock;
}

#ifdef __EMSCRIPTEN__

std::unique_ptr<StoreLock> StoreLock::take(const std::filesystem::path&) {
    return std::unique_ptr<StoreLock>(new StoreLock(-1));
}

StoreLock::~StoreLock() = default;

#else

namespace {

[[noreturn]] void failWith(int error, const std::filesystem::path& file, std::string_view what) {
    throw std::system_error(error, std::generic_category(), fmt::format("cannot {} {}", what, file.string()));
}

// The process id the holder wrote; 0 when the file says nothing readable.
long holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    if (n > 0) std::from_chars(text, text + n, pid);
    return pid;
}

}  // namespace

std::unique_ptr<StoreLock> StoreLock::take(const std::filesystem::path& lockFile) {
    if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path());
    // Close-on-exec: a child the game starts (the renderer probe) must not
    // carry the hold on past the game's own end.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) failWith(errno, lockFile, "create the lock file");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const long holder = holderOf(fd);
            ::close(fd);
            throw InUse(lockFile, holder);
        }
        ::close(fd);
        failWith(error, lockFile, "lock");
    }
    // Only for the message a second start shows; the lock itself is the
    // kernel's, whatever the file says.
    const std::string pid = fmt::format("{}\n", static_cast<long>(::getpid()));
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // A full disk must not keep the player out: the hold is taken all the same.
    }
    return std::unique_ptr<StoreLock>(new StoreLock(fd));
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

#endif

}  // namespace tv::engine
