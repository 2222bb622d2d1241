/*
 * Reads a process's /proc entries to report its graphics driver libraries, driver threads, thread
 * count and peak memory. Libraries and threads are recognised by name alone, and an entry that
 * cannot be opened leaves its fields at their defaults.
 */
#include "platform/sdl/driver_footprint.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace tv::sdl {
namespace {

bool isDriverLibrary(std::string_view file) {
    for (std::string_view part : {"libGL", "libEGL", "libgallium", "_dri.so", "libLLVM", "libvulkan", "libnvidia"}) {
        if (file.find(part) != std::string_view::npos) return true;
    }
    return false;
}

bool isDriverThread(std::string_view name) {
    return name.rfind("llvmpipe", 0) == 0 || name.rfind("lp:", 0) == 0 || name.find(":disk$") != std::string_view::npos ||
           name.find(":shlo") != std::string_view::npos || name.find("gallium") != std::string_view::npos;
}

}  // namespace

DriverFootprint driverFootprint(pid_t pid) {
    std::filesystem::path proc = pid > 0 ? std::filesystem::path("/proc") / std::to_string(pid) : "/proc/self";
    DriverFootprint footprint;
    std::ifstream maps(proc / "maps");
    for (std::string line; std::getline(maps, line);) {
        auto slash = line.rfind('/');
        // Mappings without a path, such as the heap, have no slash and are skipped. A library is
        // usually mapped in several pieces, hence the check for duplicates below.
        if (slash == std::string::npos) continue;
        std::string file = line.substr(slash + 1);
        if (isDriverLibrary(file) &&
            std::find(footprint.libraries.begin(), footprint.libraries.end(), file) == footprint.libraries.end())
            footprint.libraries.push_back(file);
    }
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", ec)) {
        // Counted before the name is tested, so the total includes threads that are not the
        // driver's.
        ++footprint.threadCount;
        std::string name;
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, name);
        if (isDriverThread(name)) footprint.threads.push_back(name);
    }
    std::ifstream status(proc / "status");
    for (std::string line; std::getline(status, line);) {
        // For "VmHWM: 5120 kB", stol skips the blanks after the colon and stops at the unit,
        // giving 5120.
        if (line.rfind("VmHWM:", 0) == 0) footprint.peakResidentKiB = std::stol(line.substr(6));
    }
    return footprint;
}

}  // namespace tv::sdl
