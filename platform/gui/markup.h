#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/geometry.h"

namespace tv::gui {

// A stretch of text drawn in one colour. Line breaks stay inside the text as '\n'.
struct TextRun {
    std::string text;
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits text with the inline markup "[color=#rrggbb]...[/color]" (nestable;
// "#rrggbbaa" also accepted) into runs; text outside any colour tag gets `base`.
// Anything else in square brackets (unknown tags, a bad colour, a closing tag
// with nothing open) stays in the text as written; an unclosed colour lasts to
// the end. Adjacent runs of one colour are merged; empty runs are dropped.
std::vector<TextRun> parseMarkup(std::string_view text, Color base);

// The text without its colour tags, as the player reads it.
std::string stripMarkup(std::string_view text);

// Replaces each template placeholder "{name=default}" or "{name}" (name: a
// letter or '_' then letters, digits, '_') by the variable's value, or by the
// default when the variable is unset. Braces around anything else ("{0}") stay.
std::string applyTemplate(std::string_view text, const std::map<std::string, std::string, std::less<>>& vars);

// Code points of UTF-8 text (invalid bytes count one each).
size_t codePointCount(std::string_view text);

}  // namespace tv::gui
