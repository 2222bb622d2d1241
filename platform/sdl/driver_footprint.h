#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

namespace tv::sdl {

// What a process (0: this one) holds of a graphics driver, read from /proc:
// the OpenGL and driver libraries it has mapped (libGL, libEGL, Mesa's DRI
// and gallium drivers, LLVM) and the threads the driver started (llvmpipe's
// rasterisers, its shader cache). The tests and benchmarks use it to check
// that nothing is loaded that does not draw.
struct DriverFootprint {
    std::vector<std::string> libraries;  // file names, each once
    std::vector<std::string> threads;    // thread names, one per thread
    int threadCount = 0;                 // every thread of the process
    long peakResidentKiB = 0;            // VmHWM
};

DriverFootprint driverFootprint(pid_t pid = 0);

}  // namespace tv::sdl
