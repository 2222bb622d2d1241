/*
 * Computes rectangle overlap and converts colours to and from hex text. For accepted input
 * formatColor undoes parseColor, except that digits come back in lower case and an opaque alpha is
 * dropped.
 */
#include "platform/gui/geometry.h"

#include <algorithm>

#include <fmt/format.h>

namespace tv::gui {

Rect Rect::intersect(const Rect& o) const {
    float left = std::max(x, o.x);
    float top = std::max(y, o.y);
    float right = std::min(x + width, o.x + o.width);
    float bottom = std::min(y + height, o.y + o.height);
    // Rectangles that do not meet give a negative difference here; clamping it to 0 makes the
    // result empty() instead of inside out.
    return Rect{left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> parseColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    uint8_t parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hexDigit(text[i + 1]);
        int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // i / 2 is the channel: in "#ff8000", i = 2 reads "80" and stores 128 as green. Seven
        // characters leave alpha at 255.
        parts[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::string formatColor(Color c) {
    if (c.a == 255) return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", c.r, c.g, c.b, c.a);
}

}  // namespace tv::gui
