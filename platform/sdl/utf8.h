#pragma once
#include <string_view>

#include "platform/engine/utf8.h"

namespace tv::sdl {

using engine::decodeUtf8;

// Code points that belong to the character before them: variation selectors,
// the zero-width joiner and skin-tone modifiers. (The joiner also glues the
// code point after it.) A line never breaks next to one of them.
inline bool isJoiner(char32_t cp) {
    return cp == 0xFE0F || cp == 0xFE0E || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

}  // namespace tv::sdl
