#pragma once
#include <cstdint>
#include <optional>

namespace tv::engine {

// Uniform integer in [min, max). When max <= min the range is empty and min is
// returned (the standard distributions are undefined there).
int32_t randomRange(int32_t min, int32_t max);

// A fixed seed makes every later draw reproducible; nullopt reseeds from the OS.
void seedRandom(std::optional<uint64_t> seed);

}  // namespace tv::engine
