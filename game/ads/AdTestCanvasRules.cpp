/*
 * Reads the ad canvas's typed fields into numbers, sizes, intervals, codes and prices without
 * touching a screen or the SDK. The number readers trim the text, parse it strictly and put a
 * fallback in place of a failed parse; ReadCodeGroup alone keeps the failure visible. The three
 * size functions differ only in the step numbers they give to sized.
 */
#include "game/ads/AdTestCanvasRules.h"

#include <cmath>
#include <limits>

#include "platform/engine/number_text.h"

namespace AdTestCanvasRules {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

AdSize sized(int32_t widthField, int32_t heightField, int32_t screenWidth, int32_t step, int32_t stepHeight) {
    // With both fields 0 and a 1080-pixel screen, steps of 600 by 257 give 1080 / 600 = 1 step and
    // a height of 257; steps of 200 by 300 give 5 steps and 1500.
    AdSize size;
    size.width = widthField != 0 ? widthField : screenWidth;
    // Integer division first: a width under one step gives no height at all.
    size.height = heightField != 0 ? heightField : (size.width / step) * stepHeight;
    return size;
}

}  // namespace

int32_t ReadFieldInt(std::string_view text) {
    return tv::engine::tryParseInt32(trimmed(text)).value_or(0);
}

AdSize NativeBannerSize(int32_t widthField, int32_t heightField, int32_t screenWidth) {
    return sized(widthField, heightField, screenWidth, 600, 257);
}

AdSize ExpressBannerSize(int32_t widthField, int32_t heightField, int32_t screenWidth) {
    return sized(widthField, heightField, screenWidth, 600, 90);
}

AdSize ExpressInterstitialSize(int32_t widthField, int32_t heightField, int32_t screenWidth) {
    return sized(widthField, heightField, screenWidth, 200, 300);
}

int32_t BannerIntervalMs(int32_t intervalSeconds) {
    if (intervalSeconds <= 0) return DefaultBannerIntervalMs;
    // Multiplied in 64 bits so the limit can be tested before narrowing: 2147483 seconds still
    // fits, 2147484 is cut to the 32-bit maximum.
    const int64_t ms = static_cast<int64_t>(intervalSeconds) * 1000;
    return ms > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(ms);
}

std::string CodeByOrientation(int32_t orientation, const std::string& codeFor1, const std::string& other) {
    return orientation == 1 ? codeFor1 : other;
}

std::string CodeOrDefault(const std::string& typed, const std::string& defaultCode) {
    return typed.empty() ? defaultCode : typed;
}

double BiddingPrice(std::string_view text) {
    return tv::engine::tryParseDouble(trimmed(text)).value_or(std::numeric_limits<double>::quiet_NaN());
}

BiddingLoss ReadBiddingLoss(std::string_view text) {
    BiddingLoss loss;
    std::string_view rest = text;
    auto next = [&rest]() -> std::optional<std::string_view> {
        // A null data pointer marks the end of the list, which an empty last part does not have:
        // "5," gives price 5 and an empty reason, while "5" leaves the reason absent.
        if (rest.data() == nullptr) return std::nullopt;
        const size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        return part;
    };
    loss.price = BiddingPrice(next().value_or(""));
    if (auto reason = next()) loss.reason = std::string(*reason);
    if (auto bidder = next()) loss.bidder = std::string(*bidder);
    return loss;
}

std::optional<int32_t> ReadCodeGroup(std::string_view text) {
    return tv::engine::tryParseInt32(trimmed(text));
}

}  // namespace AdTestCanvasRules
