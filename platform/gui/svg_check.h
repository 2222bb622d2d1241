#pragma once
#include <string>
#include <string_view>

namespace tv::gui {

// Checks an SVG text against what our renderer draws: returns the first element
// or attribute it would silently drop (<text>, <use>, <style>, filters, clip
// paths, masks), or an empty string when the file is fine. Comments are ignored.
std::string forbiddenSvgFeature(std::string_view svg);

}  // namespace tv::gui
