#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace tv::engine {

// The whole content of a file someone named, read so that no name can make
// the reader wait or fill memory: the file is opened once (never blocking, so
// a FIFO with no writer cannot hold the caller; never becoming the process's
// terminal), the open descriptor must be a regular file, and at most
// maxBytes + 1 bytes are ever read. Checking the size or the kind by the name
// before the read would not do: the name can be pointed elsewhere (a symlink
// switched to /dev/zero) between the check and the read. A file that grows
// while it is read is refused as soon as it passes maxBytes; one that
// changes within the limit is read as it was seen, and the caller's own
// checks of the content judge it.
//
// It says why a file was not read and leaves the wording to the caller.
struct BoundedRead {
    enum class Status {
        Read,        // `bytes` holds the whole file
        Missing,     // no such file (a dangling symlink included)
        NotRegular,  // a folder, a FIFO, a device, a socket
        TooLarge,    // more than maxBytes, by its size or by what the read found
        Failed,      // the system refused the open or the read: see `error`
    };
    Status status = Status::Failed;
    std::string bytes;
    int error = 0;  // errno for Failed
};
BoundedRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace tv::engine
