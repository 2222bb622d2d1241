/*
 * Scans the text directly instead of parsing XML. Comments are cut from a copy, then the copy is
 * searched for each element name and after that each attribute name, so the feature reported is
 * the first in list order, not in the document.
 */
#include "platform/gui/svg_check.h"

#include <fmt/format.h>

namespace tv::gui {

std::string forbiddenSvgFeature(std::string_view svg) {
    // Element and attribute names are matched outside comments.
    std::string text(svg);
    for (size_t c = text.find("<!--"); c != std::string::npos; c = text.find("<!--", c)) {
        size_t end = text.find("-->", c);
        // The 3 covers the closing mark itself. An unclosed comment swallows the rest of the text.
        text.erase(c, end == std::string::npos ? std::string::npos : end + 3 - c);
    }
    auto hasElement = [&](std::string_view name) {
        for (size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
            std::string_view rest = std::string_view(text).substr(i + 1);
            size_t colon = rest.find_first_of(": \t\r\n/>");
            if (colon != std::string_view::npos && rest[colon] == ':')
                rest = rest.substr(colon + 1);  // svg:text
            // The name must end here, so <textPath> does not count as <text>.
            if (rest.starts_with(name) && rest.size() > name.size() &&
                std::string_view(" \t\r\n/>").find(rest[name.size()]) != std::string_view::npos)
                return true;
        }
        return false;
    };
    auto hasAttribute = [&](std::string_view name) {
        for (size_t i = text.find(name); i != std::string::npos; i = text.find(name, i + 1)) {
            // Needs a space or quote in front, so a longer name such as my-filter does not match.
            bool startOk =
                i > 0 && std::string_view(" \t\r\n\"'").find(text[i - 1]) != std::string_view::npos;
            size_t j = i + name.size();
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
                ++j;
            // An equals sign marks an attribute, a colon a declaration inside style="filter: ...".
            if (startOk && j < text.size() && (text[j] == '=' || text[j] == ':')) return true;
        }
        return false;
    };
    for (std::string_view el : {"text", "tspan", "use", "style", "filter", "clipPath", "mask"})
        if (hasElement(el)) return fmt::format("a <{}> element", el);
    for (std::string_view at : {"clip-path", "filter", "mask"})
        if (hasAttribute(at)) return fmt::format("the '{}' attribute", at);
    return {};
}

}  // namespace tv::gui
