#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the ad test canvas's fields mean, apart from any screen: how a typed
// number is read, the ad sizes a load asks for, the banner's slide interval,
// the client-bidding prices and the code group of the slot lookup. The
// advertising controller and the canvas both use these, so a field means the
// same thing whether a tester types it or a script does.
namespace AdTestCanvasRules {

// The status-label texts the canvas's checks write.
inline constexpr const char* NotLoaded = "请先加载广告";
inline constexpr const char* BadCodeGroup = "请输入正确的code group id";

// The slide interval when the IntervalTime field is empty or not positive.
inline constexpr int32_t DefaultBannerIntervalMs = 30000;

// A number typed into a field, as a 32-bit integer. Blanks around it are
// ignored; an empty field, anything that is not a whole number and a number
// outside 32 bits all read as 0, which every caller treats as "use the default".
int32_t ReadFieldInt(std::string_view text);

struct AdSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const AdSize&) const = default;
};

// The Width and Height fields' numbers (0: not given) and the screen's width
// in pixels. A missing width is the screen's; a missing height is the width's
// whole number of 600-pixel (or, for the express interstitial, 200-pixel)
// steps times the format's step height, so a screen under 600 pixels gets 0.
AdSize NativeBannerSize(int32_t widthField, int32_t heightField, int32_t screenWidth);
AdSize ExpressBannerSize(int32_t widthField, int32_t heightField, int32_t screenWidth);
AdSize ExpressInterstitialSize(int32_t widthField, int32_t heightField, int32_t screenWidth);

// The express banner's slide interval in milliseconds for the IntervalTime
// field's number of seconds: the default for 0 or less, and never more than a
// 32-bit millisecond count holds (a huge number of seconds does not wrap into
// a negative interval).
int32_t BannerIntervalMs(int32_t intervalSeconds);

// Of the two codes of a format, the one the screenOrientation field selects:
// the first for 1, the second for anything else.
std::string CodeByOrientation(int32_t orientation, const std::string& codeFor1, const std::string& other);
// A code typed into a field wins over the default when it is not empty.
std::string CodeOrDefault(const std::string& typed, const std::string& defaultCode);

// A bidding price: NaN for an empty text or one that is not a number.
double BiddingPrice(std::string_view text);

// The loss field: "price,reason,bidder"; the reason and bidder are absent
// when the list is shorter.
struct BiddingLoss {
    double price = 0;
    std::optional<std::string> reason;
    std::optional<std::string> bidder;
};
BiddingLoss ReadBiddingLoss(std::string_view text);

// The codeGroup field as a code group id; nullopt when it is not a whole
// number, so the canvas writes BadCodeGroup instead of asking the SDK.
std::optional<int32_t> ReadCodeGroup(std::string_view text);

}  // namespace AdTestCanvasRules
