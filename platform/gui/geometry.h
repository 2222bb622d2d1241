#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv::gui {

// Design-space geometry: pixels of the 640 x 1136 design area, y down.
struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Rect intersect(const Rect& o) const;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

// "#rrggbb" or "#rrggbbaa" (alpha last, as in CSS); nothing else.
std::optional<Color> parseColor(std::string_view text);
std::string formatColor(Color c);

}  // namespace tv::gui
