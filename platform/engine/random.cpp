#include "platform/engine/random.h"

#include <random>

namespace tv::engine {

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

int32_t randomRange(int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    std::uniform_int_distribution<int32_t> dist(min, max - 1);
    return dist(generator());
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
