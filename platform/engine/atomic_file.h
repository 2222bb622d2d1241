#pragma once
#include <filesystem>
#include <string_view>

namespace tv::engine {

// Writes `bytes` as the whole content of `file`, or fails leaving whatever
// was there before: the bytes go to a new file beside it, are flushed to the
// disk, and only then renamed over the target. So a full disk, a size limit
// or a crash never leaves a truncated file behind. Missing folders are
// created. A target that exists and is not a regular file (a device such as
// /dev/full, a folder) is refused rather than replaced: renaming over a
// device node would remove it.
//
// Throws std::runtime_error "cannot write FILE: reason", the reason being the
// system's own (strerror) text for the step that failed.
//
// Flush::No leaves out the flush, which can stall for long on a busy disk:
// for files the program can make again and checks when it reads them (a
// cache). Other processes still see the old file or the new one, never a mix;
// only a crash of the whole system may leave the new file short or empty.
enum class Flush { ToDisk, No };
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         Flush flush = Flush::ToDisk);

}  // namespace tv::engine
