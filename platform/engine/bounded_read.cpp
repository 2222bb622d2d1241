#include "platform/engine/bounded_read.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::engine {
namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

BoundedRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    using Status = BoundedRead::Status;
    BoundedRead result;
    const Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.fd < 0) {
        // ENOTDIR: a part of the path that should be a folder is a file.
        if (errno == ENOENT || errno == ENOTDIR) return {Status::Missing, {}, errno};
        return {Status::Failed, {}, errno};
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return {Status::Failed, {}, errno};
    if (!S_ISREG(st.st_mode)) return {Status::NotRegular, {}, 0};
    if (static_cast<std::size_t>(st.st_size) > maxBytes) return {Status::TooLarge, {}, 0};
    // A regular file never blocks; blocking reads again keeps a network file
    // system from answering EAGAIN.
    if (const int flags = ::fcntl(in.fd, F_GETFL); flags >= 0) ::fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK);

    // The size is only a hint (a /proc file says 0, a growing file says too
    // little): the read goes on to the end or one byte past the limit.
    result.bytes.resize(std::min(static_cast<std::size_t>(st.st_size), maxBytes) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > maxBytes) return {Status::TooLarge, {}, 0};
            result.bytes.resize(std::min(filled * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(in.fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {Status::Failed, {}, errno};
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    result.bytes.resize(filled);
    result.status = Status::Read;
    return result;
}

}  // namespace tv::engine
