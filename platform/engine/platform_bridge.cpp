/*
 * Keeps a registry of callable bodies under object, method and signature, and runs one with
 * std::any arguments turned into PlatformValue variants. A call looks up the body under the lock,
 * then converts the arguments and invokes it with the lock released. The density and the count of
 * live arguments are atomics, independent of that lock.
 */
#include "platform/engine/platform_bridge.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace tv::engine {
namespace {

std::atomic<float> density{1.0f};
std::atomic<int> liveArgs{0};

using Key = std::tuple<std::string, std::string, std::string>;
// Guards the map behind methods(), which does not lock by itself: take this before calling it.
std::mutex methodsLock;
std::map<Key, PlatformMethod>& methods() {
    static std::map<Key, PlatformMethod> all;
    return all;
}

// any_cast matches the exact stored type and never converts, so an unsigned or a string_view ends
// in the throw. A float widens to double, and a C string is copied into a std::string.
PlatformValue convert(const std::any& value) {
    if (const auto* b = std::any_cast<bool>(&value)) return *b;
    if (const auto* i = std::any_cast<int32_t>(&value)) return *i;
    if (const auto* l = std::any_cast<int64_t>(&value)) return *l;
    if (const auto* d = std::any_cast<double>(&value)) return *d;
    if (const auto* f = std::any_cast<float>(&value)) return static_cast<double>(*f);
    if (const auto* s = std::any_cast<std::string>(&value)) return *s;
    if (const auto* c = std::any_cast<const char*>(&value)) return std::string(*c);
    throw std::invalid_argument(std::string("a platform call cannot pass an argument of type ") +
                                value.type().name());
}

}  // namespace

float displayDensity() { return density.load(); }
void setDisplayDensity(float d) { density = d > 0 ? d : 1.0f; }

// If convert() throws, the body is not reached and no destructor runs, so the count stays
// balanced.
ConvertedArg::ConvertedArg(const std::any& value) : value_(convert(value)) { ++liveArgs; }
ConvertedArg::~ConvertedArg() {
    if (owned_) --liveArgs;
}
// The count passes to the new object: the source stops owning, so the pair still counts as one.
ConvertedArg::ConvertedArg(ConvertedArg&& other) noexcept : value_(std::move(other.value_)) {
    other.owned_ = false;
}
int liveConvertedArgs() { return liveArgs.load(); }

void registerPlatformMethod(const std::string& object, const std::string& method, const std::string& signature,
                            PlatformMethod body) {
    std::lock_guard lock(methodsLock);
    methods()[{object, method, signature}] = std::move(body);
}

void clearPlatformMethods() {
    std::lock_guard lock(methodsLock);
    methods().clear();
}

void callPlatformMethod(const std::string& object, const std::string& method, const std::string& signature,
                        const std::vector<std::any>& args) {
    PlatformMethod body;
    {
        std::lock_guard lock(methodsLock);
        auto found = methods().find({object, method, signature});
        if (found == methods().end())
            throw std::out_of_range("no platform method " + object + "." + method + signature);
        // Copied so the body runs without the lock; it may then register or call platform methods
        // itself without deadlocking on the non-recursive mutex.
        body = found->second;
    }
    // Held here so that every converted argument is released on the way out,
    // whether the call returns or throws.
    std::vector<ConvertedArg> converted;
    converted.reserve(args.size());
    for (const auto& arg : args)
        converted.emplace_back(arg);
    std::vector<PlatformValue> values;
    values.reserve(converted.size());
    for (const auto& c : converted)
        values.push_back(c.value());
    body(values);
}

}  // namespace tv::engine
