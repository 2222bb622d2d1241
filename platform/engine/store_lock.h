#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace tv::engine {

// One game per save: an exclusive hold on a lock file beside the store, taken
// before the store is opened and kept for the life of the process. The kernel
// lets go of it when the process ends however it ends, so a crash or a kill
// never leaves a stale lock behind, and nothing has to be cleaned up by hand.
//
// It is an advisory lock (flock): it keeps our own second start away, not
// other programs. The page build has no such lock; the page takes the
// browser's own lock on the save instead.
class StoreLock {
public:
    // Another running game holds the lock. `holder` is the process id it
    // wrote into the lock file, 0 when it could not be read.
    class InUse : public std::runtime_error {
    public:
        InUse(const std::filesystem::path& lockFile, long holder);
        long holder() const { return holder_; }

    private:
        long holder_;
    };

    // Takes the lock on `lockFile` (created when missing, with its folder).
    // Throws InUse when another process holds it, std::system_error (naming
    // the file) when the file cannot be created or locked at all.
    static std::unique_ptr<StoreLock> take(const std::filesystem::path& lockFile);
    // The lock file of a store: "<store>.lock" beside it.
    static std::filesystem::path fileFor(const std::filesystem::path& store);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    [[maybe_unused]] int fd_;  // -1 in the page build, which has no file lock
};

}  // namespace tv::engine
