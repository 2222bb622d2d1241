#include "platform/engine/random.h"

#include <random>

namespace tv::engine {

namespace {
// mt19937_64's output is fixed by the standard, the same on every target.
std::mt19937_64& generator() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// A roll in [0, range) from the 64-bit generator by Lemire's nearly
// divisionless method. Not std::uniform_int_distribution: the standard leaves
// its algorithm to each C++ library, and a seed must roll the same game on
// every target (the web's library is not the desktop's). This is the method
// the desktop's library uses for this generator, so its rolls are unchanged.
uint64_t rollBelow(uint64_t range) {
    auto& g = generator();
    unsigned __int128 product = static_cast<unsigned __int128>(g()) * range;
    auto low = static_cast<uint64_t>(product);
    if (low < range) {
        const uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(g()) * range;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

}  // namespace

int32_t randomRange(int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    const auto range = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(rollBelow(range)));
}

void seedRandom(std::optional<uint64_t> seed) {
    if (seed) {
        generator().seed(*seed);
    } else {
        std::random_device device;
        generator().seed((static_cast<uint64_t>(device()) << 32) ^ device());
    }
}

}  // namespace tv::engine
