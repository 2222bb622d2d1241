#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tv::engine {

// The engine's bridge to the phone platform, as game code sees it: the display
// density, and void platform methods called by object, name and signature
// with arguments converted for the platform. A phone backend registers the
// methods its platform offers; the desktop registers none, so a call there
// fails with a message naming the method.

// Display density (pixels per density-independent pixel); 1 on a desktop.
float displayDensity();
void setDisplayDensity(float density);

// An argument as the platform receives it. Converted values are counted while
// alive, because on a phone each holds a platform reference that must be
// released; liveConvertedArgs() lets a test see that none leaks.
using PlatformValue = std::variant<bool, int32_t, int64_t, double, std::string>;
class ConvertedArg {
public:
    explicit ConvertedArg(const std::any& value);  // throws std::invalid_argument on a kind it cannot pass
    ~ConvertedArg();
    ConvertedArg(ConvertedArg&& other) noexcept;
    ConvertedArg(const ConvertedArg&) = delete;
    ConvertedArg& operator=(const ConvertedArg&) = delete;
    ConvertedArg& operator=(ConvertedArg&&) = delete;
    const PlatformValue& value() const { return value_; }

private:
    PlatformValue value_;
    bool owned_ = true;
};
int liveConvertedArgs();

using PlatformMethod = std::function<void(const std::vector<PlatformValue>& args)>;
void registerPlatformMethod(const std::string& object, const std::string& method, const std::string& signature,
                            PlatformMethod body);
void clearPlatformMethods();

// Calls the method with the arguments converted; the converted arguments are
// released afterwards, also when the call fails. A missing method throws
// std::out_of_range; a failing method's exception is passed on.
void callPlatformMethod(const std::string& object, const std::string& method, const std::string& signature,
                        const std::vector<std::any>& args);

}  // namespace tv::engine
