#include "platform/engine/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace tv::engine {
namespace {

std::string systemReason(int error) {
    return std::system_category().message(error);
}

// The temporary file's name: hidden, beside the target (a rename only stays
// atomic within one file system), and unique to this process and call.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name =
        fmt::format(".{}.{}-{}.tmp", file.filename().string(), ::getpid(), counter.fetch_add(1));
    return file.parent_path() / name;
}

// Every byte, or the errno of the write that stopped short.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, Flush flush) {
    auto failure = [&](const std::string& reason) {
        return std::runtime_error(fmt::format("cannot write {}: {}", file.string(), reason));
    };
    if (file.filename().empty()) throw failure("the path names no file");
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw failure("not a regular file");
    if (file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            throw failure(
                fmt::format("cannot create the folder {}: {}", file.parent_path().string(), error.message()));
        }
    }

    // 0666 leaves the permissions to the user's umask, as any new file's.
    const std::filesystem::path temporary = temporaryBeside(file);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw failure(systemReason(errno));
    int error = writeAll(fd, bytes);
    if (error == 0 && flush == Flush::ToDisk && ::fsync(fd) != 0) error = errno;
    // A close can report a write the kernel put off (NFS, quotas).
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw failure(systemReason(error));
    }
}

}  // namespace tv::engine
